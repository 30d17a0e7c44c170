// Soak: 100,000 handle moves (in drags of varying length and angle, each ending in a
// release that shrinks the window back) and 1,000 drags of the whole ruler, in one
// process, with every repaint flushed. Prints the resident memory after the first
// 5,000 moves and at the end; fails when the ruler's state ever stops being finite or
// the window stops holding the handle.
#include "program.h"
#include "unit1.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void send(TForm1* f, QEvent::Type type, QPointF global, Qt::MouseButton b, Qt::MouseButtons held) {
    const QPointF local = f->mapFromGlobal(global);
    QMouseEvent e(type, local, local, global, b, held, Qt::NoModifier);
    QApplication::sendEvent(f, &e);
    QCoreApplication::processEvents();
}

QPointF onScreen(TForm1* f, QPointF formPoint) {
    return formPoint + QPointF(f->Left(), f->Top());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QM_SOAK_SCREEN);
    QApplication app(argc, argv);
    const long moves = argc > 1 ? std::stol(argv[1]) : 100000;
    const long barDrags = argc > 2 ? std::stol(argv[2]) : 1000;
    auto program = qm::createWindows();
    TForm1* f = Form1;
    f->show();
    QCoreApplication::processEvents();

    long done = 0, rssAt5000 = -1, failures = 0;
    const long movesPerDrag = 50;
    const long drags = moves / movesPerDrag;
    const long barEvery = drags / std::max(1L, barDrags);
    long barDone = 0;
    for (long d = 0; d < drags; ++d) {
        // The handle's centre, then a path out and round: lengths 50 to 2000.
        const QPointF pivot(f->Rectangle1.X, f->Rectangle1.Y);
        const QPointF start(f->Selection1.X + f->Selection1.Width / 2,
                            f->Selection1.Y + f->Selection1.Height / 2);
        send(f, QEvent::MouseButtonPress, onScreen(f, start), Qt::LeftButton, Qt::LeftButton);
        const double length = 50 + double((d * 37) % 1950);
        for (long i = 1; i <= movesPerDrag; ++i) {
            const double a = (d * 13 + i * 7) * M_PI / 180;
            const QPointF to = pivot + QPointF(length * std::cos(a), length * std::sin(a));
            send(f, QEvent::MouseMove, onScreen(f, to), Qt::NoButton, Qt::LeftButton);
            if (++done == 5000) rssAt5000 = residentKiB();
        }
        send(f, QEvent::MouseButtonRelease,
             onScreen(f, {f->Selection1.X + 25.0, f->Selection1.Y + 25.0}), Qt::LeftButton,
             Qt::NoButton);
        const QRect window = f->geometry();
        const QPointF handle = onScreen(f, {f->Selection1.X + 25.0, f->Selection1.Y + 25.0});
        if (!std::isfinite(rulerState.kakudo) || !std::isfinite(f->Rectangle1.Width) ||
            (QRect(f->Left(), f->Top(), f->ClientWidth(), f->ClientHeight())
                 .contains(handle.toPoint()) &&
             !window.contains(handle.toPoint())))
            ++failures;
        if (barEvery > 0 && d % barEvery == 0 && barDone < barDrags) {
            // Move the whole ruler by its bar, there and back, in a few steps.
            const double a = f->Rectangle1.RotationAngle * M_PI / 180;
            const QPointF on(f->Rectangle1.X + 20 * std::cos(a) - 25 * std::sin(a),
                             f->Rectangle1.Y + 20 * std::sin(a) + 25 * std::cos(a));
            const QPointF g = onScreen(f, on);
            const QPointF by((barDone % 7) * 10 - 30, (barDone % 5) * 10 - 20);
            send(f, QEvent::MouseButtonPress, g, Qt::LeftButton, Qt::LeftButton);
            for (int i = 1; i <= 4; ++i)
                send(f, QEvent::MouseMove, g + by * i / 4, Qt::NoButton, Qt::LeftButton);
            send(f, QEvent::MouseButtonRelease, g + by, Qt::LeftButton, Qt::NoButton);
            ++barDone;
        }
    }
    const long rssEnd = residentKiB();
    std::printf("soak: %ld handle moves, %ld bar drags, %ld failures; resident after 5000 moves "
                "%ld KiB, at the end %ld KiB, growth %ld KiB\n",
                done, barDone, failures, rssAt5000, rssEnd, rssEnd - rssAt5000);
    return failures == 0 ? 0 : 1;
}
