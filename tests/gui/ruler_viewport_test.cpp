// The ruler window as a viewport of its form: through a sequence of handle drags
// (long, turning, resizing) and moves of the whole ruler, the form's geometry and the
// ruler's state are those of the form-sized window this program had before, and the
// real window always holds the bar, the handle and its label.
#include "gui_helpers.h"

#include "handle_geometry.h"
#include "number_text.h"
#include "unit1.h"

#include <QtTest>

#include <cmath>

using namespace qmtest;

namespace {

QString t(float v) {
    return QString::fromStdString(qm::numberText(v));
}

// Every event lies on whole units and on the screen, as a pointer does on any system: the
// same table of events drives the Windows ruler too.
QPointF whole(double x, double y) {
    return {std::round(x), std::round(y)};
}
QPointF handleCentre(const TForm1& f) {
    return whole(f.Selection1.X + f.Selection1.Width / 2, f.Selection1.Y + f.Selection1.Height / 2);
}
QPointF onBar(const TForm1& f, double along) {
    const double a = f.Rectangle1.RotationAngle * M_PI / 180;
    return whole(f.Rectangle1.X + along * std::cos(a) - 25 * std::sin(a),
                 f.Rectangle1.Y + along * std::sin(a) + 25 * std::cos(a));
}

// A left drag whose every point lies on whole units.
void dragWhole(TForm1* f, QPointF from, QPointF to, int steps = 4) {
    press(f, from, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i) {
        const QPointF p = from + (to - from) * i / steps;
        moveTo(f, whole(p.x(), p.y()), Qt::LeftButton);
    }
    release(f, to, Qt::LeftButton);
}

// What the form and the ruler's state are after a step, exactly.
QString snapshot(const TForm1& f) {
    const auto& s = rulerState;
    return QStringLiteral("form %1,%2 %3x%4 bar %5,%6 w=%7 a=%8 handle %9,%10 %11x%12 "
                          "dX=%13 dY=%14 nagasa=%15 last=%16,%17 op=%18 haba=%19")
        .arg(f.Left())
        .arg(f.Top())
        .arg(f.ClientWidth())
        .arg(f.ClientHeight())
        .arg(t(f.Rectangle1.X), t(f.Rectangle1.Y), t(f.Rectangle1.Width),
             t(f.Rectangle1.RotationAngle), t(f.Selection1.X), t(f.Selection1.Y),
             t(f.Selection1.Width), t(f.Selection1.Height), t(s.dX))
        .arg(t(s.dY), t(s.nagasa), t(s.lastX), t(s.lastY), t(s.toumeido))
        .arg(s.haba);
}

// Recorded with the same events on the program whose window was the whole form.
const char* const kBefore[] = {
#include "ruler_viewport_expected.inc"
};

} // namespace

class RulerViewportTest : public QObject {
    Q_OBJECT

    // The real window, on the screen, holds every corner of the bar and of the handle
    // (its label lies inside it) that the form and the desktop can show.
    void expectWindowHoldsTheRuler(const TForm1& f) {
        const QRect window = f.geometry();
        QVector<QPointF> corners;
        if (f.Rectangle1.Width > 0)
            for (const auto& p :
                 qm::turnedRect({f.Rectangle1.X, f.Rectangle1.Y}, f.Rectangle1.RotationAngle,
                                f.Rectangle1.Width, f.Rectangle1.Height))
                corners << QPointF(p.x, p.y);
        const auto& h = f.Selection1;
        corners << QPointF(h.X, h.Y) << QPointF(h.X + h.Width, h.Y + h.Height)
                << QPointF(h.X + h.Width, h.Y) << QPointF(h.X, h.Y + h.Height);
        const QRectF form(0, 0, f.ClientWidth(), f.ClientHeight());
        for (const QPointF& c : corners) {
            if (!form.contains(c)) continue;
            const QPointF onScreen = c + QPointF(f.Left(), f.Top());
            const qm::RectI d = f.desktop().bounds();
            if (!QRectF(d.x, d.y, d.w, d.h).contains(onScreen)) continue;
            QVERIFY2(QRectF(window).contains(onScreen),
                     qPrintable(QStringLiteral("(%1, %2) outside the window %3,%4 %5x%6")
                                    .arg(onScreen.x())
                                    .arg(onScreen.y())
                                    .arg(window.x())
                                    .arg(window.y())
                                    .arg(window.width())
                                    .arg(window.height())));
        }
        // ...and lies inside the form.
        QVERIFY(QRect(f.Left(), f.Top(), f.ClientWidth(), f.ClientHeight()).contains(window));
    }

  private slots:
    void aSequenceOfGesturesKeepsTheFormAndStateOfBefore() {
        auto program = startProgram();
        TForm1* f = Form1;
        f->show();
        QStringList seen;
        auto step = [&] {
            seen << snapshot(*f);
            expectWindowHoldsTheRuler(*f);
        };
        step();
        dragWhole(f, handleCentre(*f), handleCentre(*f) + QPointF(-300, 300)); // turn to 85.6°
        step();
        dragWhole(f, handleCentre(*f), QPointF(2870, 1200), 6); // 950 long: the window grows
        step();
        // Round a full circle at 500 units, in one drag.
        {
            const QPointF c(1920, 1080);
            const QPointF from = handleCentre(*f);
            press(f, from, Qt::LeftButton);
            QPointF at = from;
            for (int i = 0; i <= 24; ++i) {
                const double a = i * 15 * M_PI / 180;
                at = whole(c.x() + 500 * std::cos(a), c.y() + 500 * std::sin(a));
                moveTo(f, at, Qt::LeftButton);
                if (i % 6 == 0) step();
            }
            release(f, at, Qt::LeftButton);
            step();
        }
        // The bottom-right grip: a larger handle.
        const QPointF corner =
            whole(f->Selection1.X + f->Selection1.Width, f->Selection1.Y + f->Selection1.Height);
        dragWhole(f, corner, corner + QPointF(40, 30));
        step();
        // Move the whole ruler by its bar, then fade it twice.
        dragOnScreen(f, onBar(*f, 200), QPointF(123, -77));
        step();
        wheel(f, onBar(*f, 200), -120);
        wheel(f, onBar(*f, 200), -120);
        step();
        click(f, handleCentre(*f), Qt::MiddleButton); // 0°
        step();
        // Back near the pivot: a short bar; then one below the pivot's level.
        dragWhole(f, handleCentre(*f), QPointF(1920 + 60, 1080 + 10));
        step();
        dragWhole(f, handleCentre(*f), QPointF(1920 - 5, 1080 - 400));
        step();
        dragOnScreen(f, onBar(*f, 100), QPointF(-300, 200));
        step();

        if (qEnvironmentVariableIsSet("QM_RECORD")) {
            for (const QString& line : seen)
                printf("    \"%s\",\n", qPrintable(line));
            return;
        }
        QCOMPARE(seen.size(), int(std::size(kBefore)));
        for (int i = 0; i < seen.size(); ++i)
            QCOMPARE(seen[i], QString::fromUtf8(kBefore[i]));
    }

    void turningAtAFixedLengthResizesTheWindowOnceAtMost() {
        auto program = startProgram();
        TForm1* f = Form1;
        f->show();
        const QPointF c(1920, 1080);
        drag(f, handleCentre(*f), c + QPointF(500, 0));
        const QRect atRest = f->geometry();
        // The box at rest gives way to the square at the first turn out of it, which
        // then holds the bar all the way round.
        press(f, handleCentre(*f), Qt::LeftButton);
        moveTo(f, c + QPointF(500 * std::cos(0.1), 500 * std::sin(0.1)), Qt::LeftButton);
        const QRect turning = f->geometry();
        QVERIFY(turning.contains(atRest));
        for (int i = 1; i <= 36; ++i) {
            const double a = i * 10 * M_PI / 180;
            moveTo(f, c + QPointF(500 * std::cos(a), 500 * std::sin(a)), Qt::LeftButton);
            QCOMPARE(f->geometry(), turning);
            expectWindowHoldsTheRuler(*f);
        }
        release(f, c + QPointF(500, 0), Qt::LeftButton);
        QCOMPARE(f->geometry(), atRest);
        // Moving the ruler moves the form with it, and the window, fitted to the ruler
        // again at the end, stays on the screen.
        const QPoint form(f->Left(), f->Top());
        dragOnScreen(f, onBar(*f, 200), QPointF(-50, 20));
        QCOMPARE(QPoint(f->Left(), f->Top()), form + QPoint(-50, 20));
        expectWindowHoldsTheRuler(*f);
        QVERIFY(QRect(0, 0, 1920, 1080).contains(f->geometry()));
    }
};

QTEST_MAIN(RulerViewportTest)
#include "ruler_viewport_test.moc"
