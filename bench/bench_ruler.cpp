// What a drag of the handle costs in-process: one move event, end to end (track
// computation plus the repaint of what changed), against a repaint of the whole
// ruler window (the viewport that holds the ruler). Runs on the offscreen platform.
#include "program.h"
#include "screen_pixels.h"
#include "screen_read.h"
#include "unit1.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct PaintCounter : QObject {
    long paints = 0;
    double area = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                area += double(r.width()) * r.height();
        }
        return false;
    }
};

// `at` is a point of the ruler's form.
void sendMouse(TForm1* w, QEvent::Type type, QPointF at, Qt::MouseButton b, Qt::MouseButtons held) {
    const QPointF local = w->windowPoint(at);
    QMouseEvent e(type, local, local, w->mapToGlobal(local), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Flushes the repaint that an event asked for, as the event loop would.
void flushRepaint(QWidget*) {
    QCoreApplication::processEvents();
}

void BM_HandleMove(benchmark::State& state) {
    auto program = qm::createWindows();
    TForm1* f = Form1;
    f->show();
    flushRepaint(f);
    // Put the handle's assumed centre `length` units from the pivot, 3° below level
    // (the screen is wide enough for 8000).
    const double len = double(state.range(0)) + 25, a = 3 * M_PI / 180;
    const QPointF target(f->Rectangle1.X + len * std::cos(a), f->Rectangle1.Y + len * std::sin(a));
    QPointF centre(f->Selection1.X + 25, f->Selection1.Y + 25);
    sendMouse(f, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    sendMouse(f, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    flushRepaint(f);
    PaintCounter counter;
    f->installEventFilter(&counter);
    int i = 0;
    for (auto _ : state) {
        // Wiggle by a unit so that every event changes the bar.
        sendMouse(f, QEvent::MouseMove, target + QPointF(0, (i++ & 1) ? 1 : -1), Qt::NoButton,
                  Qt::LeftButton);
        flushRepaint(f);
    }
    f->removeEventFilter(&counter);
    sendMouse(f, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    state.counters["paints/event"] = double(counter.paints) / double(state.iterations());
    state.counters["area/event"] = counter.area / double(state.iterations());
    state.counters["bar_width"] = f->Rectangle1.Width;
}
BENCHMARK(BM_HandleMove)->Arg(300)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_WholeWindowRepaint(benchmark::State& state) {
    auto program = qm::createWindows();
    TForm1* f = Form1;
    f->show();
    flushRepaint(f);
    PaintCounter counter;
    f->installEventFilter(&counter);
    for (auto _ : state)
        f->repaint();
    f->removeEventFilter(&counter);
    state.counters["area/event"] = counter.area / double(state.iterations());
}
BENCHMARK(BM_WholeWindowRepaint)->Unit(benchmark::kMicrosecond);

// The loupe's own work for one move on X11: the screen's pixels round the end read
// without the ruler (the desktop's children listed, each one below read) and the layout.
void BM_LoupeRead(benchmark::State& state) {
    auto program = qm::createWindows();
    TForm1* f = Form1;
    f->show();
    flushRepaint(f);
    const std::vector<WId> ours{f->winId()};
    if (!qm::ui::readScreenBelow(QRect(0, 0, 1, 1), ours)) {
        state.SkipWithError("the screen cannot be read here (run under an X server)");
        return;
    }
    double x = 1200;
    for (auto _ : state) {
        x = x == 1200 ? 1201 : 1200;
        const qm::LoupeLayout l =
            qm::loupeLayout({x, 540}, {x + 20, 550}, {0, 0, 1920, 1080}, 1, 8);
        benchmark::DoNotOptimize(
            qm::ui::readScreenBelow(QRect(l.source.x, l.source.y, l.source.w, l.source.h), ours));
    }
}
BENCHMARK(BM_LoupeRead)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Offscreen unless told otherwise; under a real X server (QT_QPA_PLATFORM=xcb) the
    // translucent backing store and its flush to the server are measured too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QM_SCREEN_CONFIG);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
