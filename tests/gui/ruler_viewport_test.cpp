// The ruler window as a viewport of its form: through a sequence of handle drags
// (long, turning, resizing) and moves of the whole ruler, the form's geometry and the
// ruler's state are those of the form-sized window this program had before, and the
// real window always holds the bar, the handle and its label.
#include "gui_helpers.h"

#include "bar_piece.h"
#include "handle_geometry.h"
#include "number_text.h"
#include "unit1.h"

#include <QMenu>
#include <QPainter>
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

#include "bar_pieces_cases.inc"

// A mouse event for a window given at a point of the screen.
void sendAt(QWidget* w, QEvent::Type type, QPointF global, Qt::MouseButton b,
            Qt::MouseButtons held) {
    const QPointF local = global - QPointF(w->geometry().topLeft());
    QCursor::setPos(global.toPoint());
    QMouseEvent e(type, local, local, global, b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The ruler's windows as the screen shows them, composed over nothing, in the
// rectangle `area` of the screen: the ruler's own window, with the handle, above the
// pieces, or below them where `ownWindowLast` is false.
QImage composed(const TForm1& f, const QRect& area, bool ownWindowLast = true) {
    QImage out(area.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    std::vector<const QWidget*> windows;
    for (const TBarPiece* piece : f.pieceWindows())
        windows.push_back(piece);
    windows.insert(ownWindowLast ? windows.end() : windows.begin(), &f);
    for (const QWidget* w : windows)
        if (w->isVisible())
            p.drawImage(w->geometry().topLeft() - area.topLeft(),
                        const_cast<QWidget*>(w)->grab().toImage());
    return out;
}

// How many pixels of two pictures differ by more than `by` in some channel.
int differing(const QImage& a, const QImage& b, int by) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qAlpha(p) - qAlpha(q)) > by || std::abs(qRed(p) - qRed(q)) > by ||
                std::abs(qGreen(p) - qGreen(q)) > by || std::abs(qBlue(p) - qBlue(q)) > by)
                ++n;
        }
    return n;
}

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

    // Where the compositor picks the window a modifier drag takes by its rectangle, a
    // long slanted bar rests in pieces that hug it: no window of the ruler holds a point
    // 64 beside the bar, and together they show the picture of one window, each stretch
    // once. A bar drag moves the pieces with the ruler, exactly. A handle drag takes the
    // bar into the handle's window: at the press that window grows showing its own
    // stretch alone, and only as the handle moves do the pieces empty (never hidden: on
    // Wayland the one that took the press holds the pointer); after it the pieces hug
    // again. The menu and a hide reach them too. A stretch off the screen has no window
    // shown until a bar drag brings it on.
    void whereTheCompositorPicksByRectanglesThePiecesHugTheBar() {
        auto program = startProgram();
        TForm1* f = Form1;
        f->show();
        f->moveFormTo(40 - f->ClientWidth() / 2, 30 - f->ClientHeight() / 2);
        f->Rectangle1.Width = 1400;
        f->memoriKak(rulerState.mojIro);
        f->kakudoSet(45);
        const auto screenOnBar = [&](double along, double across) {
            const double a = f->Rectangle1.RotationAngle * M_PI / 180;
            return QPointF(f->Left() + f->Rectangle1.X + along * std::cos(a) - across * std::sin(a),
                           f->Top() + f->Rectangle1.Y + along * std::sin(a) + across * std::cos(a));
        };
        const auto held = [&] {
            std::vector<const QWidget*> windows{f};
            for (const TBarPiece* piece : f->pieceWindows())
                if (piece->isVisible()) windows.push_back(piece);
            int n = 0;
            for (double along = 50; along < f->Rectangle1.Width; along += 50)
                for (double across : {-64.0, 64.0 + f->Rectangle1.Height})
                    for (const QWidget* w : windows)
                        n += w->geometry().contains(screenOnBar(along, across).toPoint()) ? 1 : 0;
            return n;
        };
        const QRect area(0, 0, 1920, 1080);
        // What the screen shows of the ruler differs from its picture in one window.
        const auto offOneWindow = [&](const QImage& one, QPoint by = {}) {
            return differing(composed(*f, area.translated(by)), one, 8);
        };
        const auto shownOnce = [&](const TBarPiece* piece) {
            return piece->isVisible() && !piece->isEmpty();
        };
        const QImage whole = composed(*f, area);
        QVERIFY2(held() > 0, "one window holds points beside the bar");
        f->setHugWithin(qm::kHugWithin);
        const std::size_t pieces = f->pieceStarts().size();
        QVERIFY2(pieces > 4, qPrintable(QString::number(pieces)));
        QCOMPARE(held(), 0);
        QCOMPARE(offOneWindow(whole), 0);

        // A bar drag from a piece, as on Wayland, where the window under the pointer takes
        // the press.
        // The shown piece whose window holds a point of the screen, or null.
        const auto pieceAt = [&](QPointF at) -> QWidget* {
            for (const TBarPiece* piece : f->pieceWindows())
                if (piece->isVisible() && piece->geometry().contains(at.toPoint()))
                    return const_cast<TBarPiece*>(piece);
            return nullptr;
        };
        const QPointF from = screenOnBar(100, 25);
        QWidget* pressed = pieceAt(from);
        QVERIFY(pressed);
        const QPointF pivot(f->Left() + f->Rectangle1.X, f->Top() + f->Rectangle1.Y);
        const QPoint by(130, -20);
        sendAt(pressed, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 5; ++i) {
            sendAt(pressed, QEvent::MouseMove, from + by * i / 5, Qt::NoButton, Qt::LeftButton);
            QCOMPARE(f->pieceStarts().size(), pieces);
            QCOMPARE(held(), 0);
            QCOMPARE(offOneWindow(whole, by * i / 5), 0);
        }
        sendAt(pressed, QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(QPointF(f->Left() + f->Rectangle1.X, f->Top() + f->Rectangle1.Y), pivot + by);
        QCOMPARE(offOneWindow(whole, by), 0);

        // A handle drag: handed over, then turned, then cut again.
        const auto shown = f->pieceWindows();
        const QPointF grip = QPointF(f->Left(), f->Top()) + handleCentre(*f);
        sendAt(f, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        expectWindowHoldsTheRuler(*f);
        QVERIFY(std::all_of(shown.begin(), shown.end(), shownOnce));
        QCOMPARE(offOneWindow(whole, by), 0);
        QCoreApplication::processEvents();
        QVERIFY(std::all_of(shown.begin(), shown.end(), shownOnce)); // until the handle moves
        for (int i = 1; i <= 4; ++i) {
            sendAt(f, QEvent::MouseMove, grip + QPointF(-40 * i, 30 * i), Qt::NoButton,
                   Qt::LeftButton);
            QVERIFY(std::all_of(shown.begin(), shown.end(),
                                [](const TBarPiece* p) { return p->isVisible() && p->isEmpty(); }));
            expectWindowHoldsTheRuler(*f);
        }
        sendAt(f, QEvent::MouseButtonRelease, grip + QPointF(-160, 120), Qt::LeftButton,
               Qt::NoButton);
        QCOMPARE(held(), 0);
        f->setHugWithin(INFINITY);
        const QImage turned = composed(*f, area);
        f->setHugWithin(qm::kHugWithin);
        QVERIFY(f->pieceStarts().size() > 4);
        QCOMPARE(offOneWindow(turned), 0);

        // The menu from a piece; a hidden ruler hides its pieces, and shows them again.
        TBarPiece* piece = const_cast<TBarPiece*>(f->pieceWindows().front());
        const QPointF onFirst = screenOnBar(30, 25);
        sendAt(piece, QEvent::MouseButtonPress, onFirst, Qt::RightButton, Qt::RightButton);
        QTRY_VERIFY(f->PopupMenu1->isVisible());
        f->PopupMenu1->hide();
        sendAt(piece, QEvent::MouseButtonRelease, onFirst, Qt::RightButton, Qt::NoButton);
        f->hide();
        for (const TBarPiece* p : f->pieceWindows())
            QVERIFY(!p->isVisible());
        f->show();
        QCOMPARE(held(), 0);
        QCOMPARE(offOneWindow(turned), 0);

        // With its zero point off the screen's top-left, then dragged onto it: the
        // stretches that come onto the screen show during the drag.
        f->moveFormTo(-300 - int(f->Rectangle1.X), -300 - int(f->Rectangle1.Y));
        f->setHugWithin(qm::kHugWithin); // laid out there
        // Stretches whose middle is on the screen but whose window is not shown; and
        // those off it.
        const auto stretches = [&](bool onScreen) {
            const auto windows = f->pieceWindows();
            int n = 0;
            for (std::size_t k = 0; k + 1 < f->pieceStarts().size(); ++k) {
                const double middle = (f->pieceStarts()[k] + f->pieceStarts()[k + 1]) / 2;
                n += !windows[k]->isVisible() &&
                     area.contains(screenOnBar(middle, 25).toPoint()) == onScreen;
            }
            return n;
        };
        QVERIFY(stretches(false) > 0);
        QCOMPARE(stretches(true), 0);
        const QPointF grab = screenOnBar(1200, 25);
        QWidget* holder = pieceAt(grab);
        QVERIFY(holder);
        sendAt(holder, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i) {
            sendAt(holder, QEvent::MouseMove, grab + QPointF(80 * i, 80 * i), Qt::NoButton,
                   Qt::LeftButton);
            QCOMPARE(stretches(true), 0);
        }
        sendAt(holder, QEvent::MouseButtonRelease, grab + QPointF(320, 320), Qt::LeftButton,
               Qt::NoButton);
    }

    // At any length and angle, moved by the keys, the pieces and the handle's window show
    // what one window shows on the monitor, and no piece stands off it. (A seam's
    // aliased cut may give or take a pixel; a long turned bar's antialiased edge, drawn
    // from another window's corner, comes a few levels off in places.)
    void thePiecesShowWhatOneWindowShowsAtEveryLengthAndAngle() {
        auto program = startProgram();
        TForm1* f = Form1;
        f->show();
        const QRect screen(0, 0, 1920, 1080);
        for (float length : kBarPieceLengths)
            for (float angle : kBarPieceAngles) {
                const QString at = QStringLiteral("%1 at %2").arg(length).arg(angle);
                layBarPieceCase(*f, length, angle);
                if (length >= 1400) QVERIFY2(f->pieceStarts().size() > 1, qPrintable(at));
                for (const TBarPiece* piece : f->pieceWindows())
                    if (piece->isVisible())
                        QVERIFY2(piece->geometry().intersects(screen), qPrintable(at));
                const QImage pieces = composed(*f, screen);
                // However the compositor stacks them: no piece draws over the handle.
                const int stacked = differing(pieces, composed(*f, screen, false), 0);
                QVERIFY2(stacked == 0, qPrintable(at + QStringLiteral(": %1 pixels off with the "
                                                                      "pieces above")
                                                           .arg(stacked)));
                f->setHugWithin(INFINITY);
                const int off = differing(pieces, composed(*f, screen), 16);
                QVERIFY2(off <= 4, qPrintable(at + QStringLiteral(": %1 pixels off").arg(off)));
            }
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
