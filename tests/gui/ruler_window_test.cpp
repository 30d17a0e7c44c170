#include "gui_helpers.h"

#include "app_texts.h"
#include "loupe.h"
#include "number_text.h"
#include "task_window.h"
#include "unit1.h"
#include "unit2.h"
#include "unit5.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QToolTip>
#include <QtTest>

#include <cmath>

#include "lagging_pointer_cases.inc"
#include "language_cases.inc"
#include "late_drag_cases.inc"
#include "loupe_wheel_cases.inc"
#include "moved_by_others_cases.inc"
#include "replayed_place_cases.inc"
#include "resting_window_cases.inc"

using namespace qmtest;

namespace {
QString text(float v) {
    return QString::fromStdString(qm::numberText(v));
}

// A point on the bar, `along` units from the pivot and `down` units below its edge.
QPointF onBar(const TForm1& f, double along, double down = 25) {
    const double a = f.Rectangle1.RotationAngle * M_PI / 180;
    return {f.Rectangle1.X + along * std::cos(a) - down * std::sin(a),
            f.Rectangle1.Y + along * std::sin(a) + down * std::cos(a)};
}
QPointF handleCentre(const TForm1& f) {
    return {f.Selection1.X + f.Selection1.Width / 2, f.Selection1.Y + f.Selection1.Height / 2};
}
// Every region the widget paints while it lives.
struct PaintedRegion : QObject {
    QRegion region;
    explicit PaintedRegion(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) region |= static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};
} // namespace

class RulerWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qm::Program> program;
    // Borrowed from the running program, not owned; it has to be fetched again from Form1 whenever
    // the program is restarted.
    TForm1* f = nullptr;

  private slots:
    void init() {
        program = startProgram();
        f = Form1;
    }
    void cleanup() { program.reset(); }
    // A fresh program, its ruler shown: for a case that needs the ruler as it starts.
    bool startedAgain() {
        cleanup();
        init();
        f->show();
        return QTest::qWaitForWindowExposed(f);
    }

    // Moves of its window by someone else (the table shared with Quillmark.exe).
    void aMoveByOthersFollowsOrBringsTheRulerBack() {
        for (const auto& c : kMovedByOthersCases) {
            cleanup();
            init();
            f->show();
            const QPoint was = f->geometry().topLeft();
            f->windowHandle()->setPosition(was + QPoint(c.dx, c.dy));
            QCoreApplication::processEvents();
            if (c.followed) {
                QCOMPARE(f->pivotX(), 960.0 + c.dx);
                QCOMPARE(f->pivotY(), 540.0 + c.dy);
                continue;
            }
            // Brought back (once the queued layout has run): its zero point and its
            // handle on the screen, and the window about them.
            const QRect screen(0, 0, 1920, 1080);
            QTRY_VERIFY2(screen.contains(QPointF(f->pivotX(), f->pivotY()).toPoint()), c.name);
            QCOMPARE(c.dx ? f->pivotY() : f->pivotX(), c.dx ? 540.0 : 960.0);
            const QRectF handle(f->Selection1.X + f->Left(), f->Selection1.Y + f->Top(),
                                f->Selection1.Width, f->Selection1.Height);
            QVERIFY2(QRectF(screen).contains(handle), c.name);
            QTRY_VERIFY2(f->geometry().contains(QPointF(f->pivotX(), f->pivotY()).toPoint()),
                         c.name);
        }
    }

    // An overtaken place given again by the manager (the table shared with
    // Quillmark.exe).
    void anOvertakenPlaceGivenAgainIsAskedBackNotFollowed() {
        for (const auto& c : kReplayedPlaceCases) {
            QVERIFY(startedAgain());
            const QPointF from = handleCentre(*f);
            press(f, from, Qt::LeftButton);
            moveTo(f, from + QPointF(kReplayDx, kReplayDy), Qt::LeftButton);
            const QRect grown = f->geometry();
            release(f, from + QPointF(kReplayDx, kReplayDy), Qt::LeftButton);
            const QRect shrunk = f->geometry();
            QVERIFY2(grown.size() != shrunk.size(), c.name);
            const double px = f->pivotX(), py = f->pivotY();
            const QRect given = c.atTheNewestPlace ? QRect(shrunk.topLeft(), grown.size()) : grown;
            f->windowHandle()->setGeometry(given);
            QCoreApplication::processEvents();
            QCOMPARE(f->geometry(), shrunk);
            QCOMPARE(f->pivotX(), px);
            QCOMPARE(f->pivotY(), py);
        }
    }

    // At rest, nothing of the window beside a level bar (the table shared with
    // Quillmark.exe).
    void atRestTheWindowLeavesTheSideOfALevelBarFree() {
        for (const auto& c : kRestingWindowCases) {
            QVERIFY(startedAgain());
            if (c.dx || c.dy) drag(f, handleCentre(*f), handleCentre(*f) + QPointF(c.dx, c.dy));
            if (std::isfinite(c.angle)) f->kakudoSet(c.angle);
            QCoreApplication::processEvents();
            for (double along : c.along) {
                double x = 0, y = 0;
                besideTheBar(f->Rectangle1.X, f->Rectangle1.Y, f->Rectangle1.RotationAngle, along,
                             c.off, x, y);
                const QPoint p = QPointF(x + f->Left(), y + f->Top()).toPoint();
                QVERIFY2(!f->geometry().contains(p),
                         qPrintable(QStringLiteral("%1: (%2, %3) in the window")
                                        .arg(c.name)
                                        .arg(p.x())
                                        .arg(p.y())));
            }
        }
    }

    void startUpGivesTheDocumentedState() {
        // The form is twice the screen, centred on it; the real window is the smallest
        // box that holds the ruler with a margin of 4: from the bar's lower left corner
        // (50 sin 4.4° left of the zero point) to the handle's grips, and down to the
        // bar's lower right corner.
        QCOMPARE(QRect(f->Left(), f->Top(), f->ClientWidth(), f->ClientHeight()),
                 QRect(-960, -540, 3840, 2160));
        QCOMPARE(f->geometry(), QRect(952, 533, 365, 84));
        QCOMPARE(f->Rectangle1.X, 1920.0f);
        QCOMPARE(f->Rectangle1.Y, 1080.0f);
        QCOMPARE(text(f->Rectangle1.Width), QStringLiteral("300.960113525391"));
        QCOMPARE(text(rulerState.kakudo), QStringLiteral("4.39870452880859"));
        QCOMPARE(f->Rectangle1.RotationAngle, rulerState.kakudo);
        QCOMPARE(f->lblKakudo.Text, QStringLiteral("4.3"));
        QCOMPARE(Form2->lblGenzai->text(), QStringLiteral("4.3987"));
        QCOMPARE(rulerState.toumeido, 0.5f);
        QCOMPARE(f->Rectangle1.Opacity, 0.5f);
        QCOMPARE(f->Selection1.Opacity, 0.5f);
        QCOMPARE(rulerState.sasiIro, qm::kGreenYellow);
        QCOMPARE(rulerState.mojIro, qm::kBlack);
        // The handle's top-left sits at the bar's unturned far end.
        QCOMPARE(f->Selection1.X, 2220.0f);
        QCOMPARE(f->Selection1.Y, 1080.0f);
        QCOMPARE(f->Selection1.Width, 50.0f);
        QVERIFY(f->lblDmy->isHidden());
        // The angle label is drawn in the sample font.
        QCOMPARE(f->lblKakudo.Font.family(), Form2->lblText->font().family());
        QVERIFY(f->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(f->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(f->windowFlags() & Qt::Tool & ~Qt::Window)); // keeps its task-bar entry
    }

    void pointerAtTheOriginStopsEveryStartUpRun() {
        // init() has already started a program with the default pointer, so it is destroyed before
        // another is started at (0, 0). Without the start-up runs the bar keeps the plain length
        // 300 instead of 300.96.
        program.reset();
        program = startProgram(QPoint(0, 0));
        f = Form1;
        QCOMPARE(f->Rectangle1.Width, 300.0f);
        QCOMPARE(rulerState.kakudo, 0.0f);
        QCOMPARE(f->lblKakudo.Text, QStringLiteral("0"));
        QCOMPARE(Form2->lblGenzai->text(), QStringLiteral("0°"));
    }

    void draggingTheHandleTurnsAndStretchesTheBar() {
        const QPointF from = handleCentre(*f);
        // The handle's top-left goes from (2220, 1080) to (1920, 1380), straight below the pivot.
        drag(f, from, from + QPointF(-300, 300));
        // Moved by exactly the pointer's travel; the bar follows the assumed centre.
        QCOMPARE(f->Selection1.X, 1920.0f);
        QCOMPARE(f->Selection1.Y, 1380.0f);
        // Measured from the pivot to the handle's top-left plus 25: 1920 + 25 - 1920 = 25 and 1380
        // + 25 - 1080 = 325. The start-up offsets are thus swapped, which keeps the length and
        // turns the angle into atan(325 / 25) = 85.6°.
        QCOMPARE(rulerState.dX, 25.0f);
        QCOMPARE(rulerState.dY, 325.0f);
        QCOMPARE(text(rulerState.kakudo), QStringLiteral("85.6012954711914"));
        QCOMPARE(f->Rectangle1.RotationAngle, rulerState.kakudo);
        QCOMPARE(text(f->Rectangle1.Width), QStringLiteral("300.960113525391"));
        // Three characters again, so the cut falls right after the decimal point.
        QCOMPARE(f->lblKakudo.Text, QStringLiteral("85."));
        QCOMPARE(Form2->lblGenzai->text(), QStringLiteral("85.601"));
    }

    void aRightOrMiddleDragDoesNotMoveTheHandle() {
        const float x = f->Selection1.X;
        const QPointF from = handleCentre(*f);
        press(f, from, Qt::RightButton);
        moveTo(f, from + QPointF(100, 100), Qt::RightButton);
        release(f, from + QPointF(100, 100), Qt::RightButton);
        QCOMPARE(f->Selection1.X, x);
    }

    void theHandleStaysInsideTheWindow() {
        const QPointF from = handleCentre(*f);
        // Both drags aim far outside the form. The handle stops where its edges meet the form's,
        // at 0 and at 3840 - 50 by 2160 - 50, so it can't be lost beyond reach.
        drag(f, from, QPointF(-5000, -5000));
        QCOMPARE(f->Selection1.X, 0.0f);
        QCOMPARE(f->Selection1.Y, 0.0f);
        drag(f, handleCentre(*f), QPointF(9000, 9000));
        QCOMPARE(f->Selection1.X, 3840.0f - 50);
        QCOMPARE(f->Selection1.Y, 2160.0f - 50);
    }

    void aCornerGripResizesTheHandleDownToFifteen() {
        // The grip is the bottom-right corner; the top-left stays put while the size follows the
        // pointer, 50 + 20 by 50 + 10.
        const QPointF corner(f->Selection1.X + 50, f->Selection1.Y + 50);
        drag(f, corner, corner + QPointF(20, 10));
        QCOMPARE(f->Selection1.Width, 70.0f);
        QCOMPARE(f->Selection1.Height, 60.0f);
        QCOMPARE(f->Selection1.X, 2220.0f);
        const QPointF corner2(f->Selection1.X + 70, f->Selection1.Y + 60);
        // Would give 70 - 500 by 60 - 500, so both sides end at the lower limit of 15.
        drag(f, corner2, corner2 - QPointF(500, 500));
        QCOMPARE(f->Selection1.Width, 15.0f);
        QCOMPARE(f->Selection1.Height, 15.0f);
        // A resize is a track too: the top-left did not move, so neither did the bar's angle
        // — but the computation ran (its stored position is the handle's).
        QCOMPARE(rulerState.lastX, 2220.0f);
    }

    void middleClickOnTheHandleSetsZeroWithoutMinimising() {
        click(f, handleCentre(*f), Qt::MiddleButton);
        QCOMPARE(rulerState.kakudo, 0.0f);
        QCOMPARE(f->Rectangle1.RotationAngle, 0.0f);
        // The handle snaps to the level bar's far end, 1920 + 300.96, and not back to its start-up
        // place at 2220.
        QCOMPARE(f->Selection1.X, f->Rectangle1.X + f->Rectangle1.Width);
        QCOMPARE(f->Selection1.Y, f->Rectangle1.Y);
        QCOMPARE(f->lblKakudo.Text, QStringLiteral("0"));
        QCOMPARE(Form2->lblGenzai->text(), QStringLiteral("0"));
        QVERIFY(!f->isMinimized());
        // The bar keeps its length.
        QCOMPARE(text(f->Rectangle1.Width), QStringLiteral("300.960113525391"));
    }

    void wheelOverTheBarStepsTheOpacity() {
        f->show();
        const QPointF p = onBar(*f, 100);
        // One notch of -120 lowers the opacity by 0.05, from 0.5 to 0.45; the text shows the
        // nearest float.
        wheel(f, p, -120);
        QCOMPARE(text(rulerState.toumeido), QStringLiteral("0.449999988079071"));
        QCOMPARE(f->Rectangle1.Opacity, rulerState.toumeido);
        QCOMPARE(f->Selection1.Opacity, rulerState.toumeido);
        // Five more notches would reach 0.2, but the opacity stops at 0.3. Twenty notches up would
        // then give 1.3 and stop at 1.
        for (int i = 0; i < 5; ++i)
            wheel(f, p, -120);
        QCOMPARE(text(rulerState.toumeido), QStringLiteral("0.300000011920929"));
        for (int i = 0; i < 20; ++i)
            wheel(f, p, 120);
        QCOMPARE(rulerState.toumeido, 1.0f);
        // Off the bar the wheel does nothing.
        wheel(f, QPointF(100, 100), -120);
        QCOMPARE(rulerState.toumeido, 1.0f);
    }

    // During a handle drag the wheel sets the loupe's magnification, Ctrl+wheel the
    // edges' tolerance; the loupe is up (here, with no screen to read, its notice).
    void theWheelDuringAHandleDragSetsTheLoupe() {
        f->show();
        const QPointF h = handleCentre(*f);
        press(f, h, Qt::LeftButton, Qt::LeftButton);
        moveTo(f, h + QPointF(30, 10), Qt::LeftButton);
        QVERIFY(f->loupe() && f->loupe()->isVisible());
        for (const auto& c : kLoupeWheelSteps) {
            for (int i = 0; i < c.notches; ++i)
                wheel(f, h + QPointF(30, 10), c.delta,
                      c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
            QCOMPARE(f->magnification(), c.magnification);
            QCOMPARE(f->edgeTolerance(), c.tolerance);
        }
        const float opacity = rulerState.toumeido;
        release(f, h + QPointF(30, 10), Qt::LeftButton);
        // After the drag the wheel over the bar is the opacity's again.
        wheel(f, onBar(*f, 100), -120);
        QVERIFY(rulerState.toumeido != opacity);
        QCOMPARE(f->magnification(), 2);
    }

    // A key that moves the far end shows the loupe for a moment; an arrow, which moves
    // the whole ruler, does not.
    void aKeyThatMovesTheFarEndShowsTheLoupeForAMoment() {
        f->show();
        QTest::keyClick(f, Qt::Key_Left);
        QVERIFY(!f->loupe());
        QTest::keyClick(f, Qt::Key_PageDown);
        QVERIFY(f->loupe() && f->loupe()->isVisible() && !f->loupe()->away());
        QTRY_VERIFY_WITH_TIMEOUT(f->loupe()->away(), 5000);
        QTest::keyClick(f, Qt::Key_Plus);
        QVERIFY(!f->loupe()->away());
    }

    void rightClickOnTheBarOpensTheMenuAtThePointer() {
        f->show();
        const QPointF p = onBar(*f, 100);
        click(f, p, Qt::RightButton);
        QTRY_VERIFY(f->PopupMenu1->isVisible());
        const QPointF global = f->mapToGlobal(f->windowPoint(p));
        QCOMPARE(global, p + QPointF(-960, -540));
        const QPoint expected(qm::roundEven(global.x()), qm::roundEven(global.y()));
        QCOMPARE(f->PopupMenu1->pos(), expected);
        const auto actions = f->PopupMenu1->actions();
        QStringList texts;
        for (auto* a : actions)
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QStringList menu; // the C locale names no language: Japanese
        for (const char* m : kLanguageCases[0].menu)
            menu << QString::fromUtf8(m);
        QCOMPARE(texts, menu);
        f->PopupMenu1->hide();
    }

    void middleClickOnTheBarMinimises() {
        f->show();
        click(f, onBar(*f, 100), Qt::MiddleButton);
        QTRY_VERIFY(f->isMinimized());
    }

    void leftDragOnTheBarMovesTheWindowEvenWithRightHeld() {
        f->show();
        const QPoint start = f->pos();
        const QPointF p = onBar(*f, 100);
        press(f, p, Qt::LeftButton, Qt::RightButton);
        moveTo(f, p + QPointF(40, -30), Qt::LeftButton | Qt::RightButton);
        // Let go where the pointer is: over the point of the form it grabbed, which moved
        // with it.
        release(f, p, Qt::LeftButton, Qt::RightButton);
        QTRY_COMPARE(f->pos(), start + QPoint(40, -30));
        QCOMPARE(QPoint(f->Left(), f->Top()), QPoint(-960 + 40, -540 - 30));
        QCOMPARE(f->ClientWidth(), 3840);
        QVERIFY(!f->PopupMenu1->isVisible());
        // The pivot stays at the same window point: the whole ruler moved.
        QCOMPARE(f->Rectangle1.X, 1920.0f);
    }

    void clicksOffTheBarAndHandleDoNothing() {
        const float x = f->Selection1.X;
        // (100, 100) is inside the form but far from the bar and handle, and outside the real
        // window, which begins at (1502, 662) in form coordinates.
        click(f, QPointF(100, 100), Qt::RightButton);
        click(f, QPointF(100, 100), Qt::MiddleButton);
        drag(f, QPointF(100, 100), QPointF(300, 300));
        QVERIFY(!f->PopupMenu1->isVisible());
        QVERIFY(!f->isMinimized());
        QCOMPARE(QPoint(f->Left(), f->Top()), QPoint(-960, -540));
        QCOMPARE(f->Selection1.X, x);
    }

    void hintsShowAsTooltips() {
        f->show();
        auto tipAt = [&](QPointF p) {
            const QPoint local = f->windowPoint(p).toPoint();
            QHelpEvent e(QEvent::ToolTip, local, f->mapToGlobal(local));
            QApplication::sendEvent(f, &e);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(QPointF(100, 100)), QString());
        QCOMPARE(tipAt(onBar(*f, 100)), TForm1::barHint());
        QCOMPARE(tipAt(handleCentre(*f)), TForm1::handleHint());
    }

    void theBarIsPaintedTranslucentFromThePivot() {
        f->show();
        // The grab starts at (1900, 1060), so that point is subtracted from form coordinates to
        // get a pixel in the image.
        const QImage img = f->grab(f->windowRect(QRect(1900, 1060, 400, 120))).toImage();
        // Inside the bar, below the numbers: the fill and the face's background, each
        // at the bar's opacity 0.5, make GreenYellow at 0.75 (premultiplied in the grab).
        const QPoint at = QPointF(onBar(*f, 150, 40) - QPointF(1900, 1060)).toPoint();
        const QColor in = img.pixelColor(at);
        // Two layers at 0.5 cover 1 - 0.5 × 0.5 = 0.75, and 0.75 × 255 is about 191. The tolerance
        // absorbs rounding in the blending.
        QVERIFY2(std::abs(in.alpha() - 191) <= 2, qPrintable(QString::number(in.alpha())));
        // Dividing by alpha restores the colour but magnifies rounding errors, hence the slightly
        // wider tolerance of 3.
        const QColor un = QColor::fromRgba(qUnpremultiply(img.pixel(at)));
        QVERIFY(std::abs(un.red() - 0xAD) <= 3 && std::abs(un.green() - 0xFF) <= 3 &&
                std::abs(un.blue() - 0x2F) <= 3);
        // Outside, above the pivot: fully transparent.
        QCOMPARE(qAlpha(img.pixel(QPointF(onBar(*f, 150, -10) - QPointF(1900, 1060)).toPoint())),
                 0);
    }

    void aRulerMovedByTheKeysTakesItsWindowAlongPaintedWhole() {
        // At rest the window is the ruler's box, cut to the screen: a move by the keys
        // takes it along with the ruler and paints it whole there, so that no old frame
        // of the bar stays on the screen.
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        drag(f, handleCentre(*f), QPointF(1920 + 1000, 1080 + 200));
        QCoreApplication::processEvents();
        const QRect window = f->geometry();
        QCOMPARE(window.right(), 1919); // cut at the screen's edge
        PaintedRegion painted(f);
        QTest::keyClick(f, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(f->geometry().topLeft(), window.topLeft() + QPoint(10, 0));
        QCOMPARE(f->geometry().height(), window.height());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(painted.region.contains(f->rect()));
    }

    // Drags handled late (the table shared with Quillmark.exe).
    void aDragWithAnOlderMotionLastEndsWhereTheButtonWentUp() {
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        for (const auto& c : kLateDragCases) {
            const QPointF by(c.dx, c.dy);
            const QPointF from = c.handle ? handleCentre(*f) : onBar(*f, 200);
            const int left = f->Left(), top = f->Top();
            const QPointF start = f->mapToGlobal(windowPoint(f, from));
            QCursor::setPos((start + by).toPoint());
            auto send = [&](QEvent::Type type, QPointF d, Qt::MouseButton b,
                            Qt::MouseButtons held) {
                const QPointF global = start + d;
                const QPointF local = f->mapFromGlobal(global);
                QMouseEvent e(type, local, local, global, b, held, Qt::NoModifier);
                QApplication::sendEvent(f, &e);
            };
            send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
            for (int q : kLateDragQuarters)
                send(QEvent::MouseMove, by * q / 4, Qt::NoButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, by, Qt::LeftButton, Qt::NoButton);
            if (c.handle) {
                QVERIFY2(handleCentre(*f) == from + by, c.name);
            } else {
                QVERIFY2(f->Left() == left + c.dx && f->Top() == top + c.dy, c.name);
            }
        }
    }

    // Pointer places that lag the window's own moves (the table shared with
    // Quillmark.exe).
    void aHandleDragStaysUnderThePointerWhereItsPlacesLagTheWindow() {
        for (const auto& c : kLaggingPointerCases) {
            QVERIFY(startedAgain());
            const QPointF start = f->mapToGlobal(windowPoint(f, handleCentre(*f)));
            QPoint moved; // the window's move and the handle, by the event before
            QPointF before = start;
            int lagging = 0;
            auto send = [&](QEvent::Type type, QPointF at, bool lags, Qt::MouseButton b,
                            Qt::MouseButtons held) {
                const bool jumped = lags && laggingJump(c, moved.x(), moved.y());
                const QPointF reported = jumped ? at + QPointF(moved) : at;
                lagging += jumped;
                const QPoint was = f->geometry().topLeft();
                const QPointF local = f->mapFromGlobal(reported);
                QCursor::setPos(reported.toPoint());
                QMouseEvent e(type, local, local, reported, b, held, Qt::NoModifier);
                QApplication::sendEvent(f, &e);
                moved = f->geometry().topLeft() - was;
                const QPointF handle = f->mapToGlobal(windowPoint(f, handleCentre(*f)));
                const double off = std::hypot(handle.x() - at.x(), handle.y() - at.y());
                const double offBefore =
                    std::hypot(handle.x() - before.x(), handle.y() - before.y());
                before = handle;
                QVERIFY2(type == QEvent::MouseButtonRelease ? off < 0.5
                                                            : laggingHandleRight(off, offBefore),
                         qPrintable(QStringLiteral("%1: handle at %2,%3 for %4,%5")
                                        .arg(c.name)
                                        .arg(handle.x())
                                        .arg(handle.y())
                                        .arg(at.x())
                                        .arg(at.y())));
            };
            send(QEvent::MouseButtonPress, start, false, Qt::LeftButton, Qt::LeftButton);
            bool up = false;
            for (int i = 1; i <= kLaggingSteps && !up; ++i) {
                const QPointF at = start + QPointF(c.dx, c.dy) * i / kLaggingSteps;
                send(QEvent::MouseMove, at, c.laggingMotions, Qt::NoButton, Qt::LeftButton);
                if (c.laggingRelease && laggingJump(c, moved.x(), moved.y())) {
                    send(QEvent::MouseButtonRelease, at, true, Qt::LeftButton, Qt::NoButton);
                    up = true;
                }
            }
            if (!up)
                send(QEvent::MouseButtonRelease, start + QPointF(c.dx, c.dy), false, Qt::LeftButton,
                     Qt::NoButton);
            QVERIFY2(lagging > 0, c.name); // the window did jump under the drag
        }
    }

    void aHandleOnThePivotLeavesNoBarAndStaysUsable() {
        f->show();
        const QPointF from = handleCentre(*f);
        drag(f, from, QPointF(1920, 1080)); // the assumed centre onto the pivot
        // With no distance left between pivot and handle, the length is 0 - 25. The angle is 90
        // here, and a negative width must not count as a bar when hit-tested.
        QCOMPARE(f->Rectangle1.Width, -25.0f);
        QCOMPARE(rulerState.kakudo, 90.0f);
        QVERIFY(!f->barContains(QPointF(1930, 1090)));
        // Where a bar could be.
        const QImage img = f->grab(f->windowRect(QRect(1800, 1000, 60, 60))).toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QCOMPARE(qAlpha(img.pixel(x, y)), 0);
        // The handle can still be grabbed: 400 to the right gives a length of 400 - 25 = 375.
        drag(f, handleCentre(*f), handleCentre(*f) + QPointF(400, 0));
        QVERIFY(f->Rectangle1.Width > 300);
    }

    void theMenuShowsTheOtherWindowsAndQuits() {
        f->show();
        f->pmColor->trigger();
        QVERIFY(Form2->isVisible());
        const QPoint at = Form2->pos();
        f->pmColor->trigger(); // already visible: nothing happens
        QCOMPARE(Form2->pos(), at);
        f->pmAbout->trigger();
        QVERIFY(Form5->isVisible());
        f->pmAbout->trigger();
        QVERIFY(Form5->isVisible());
        f->pmsaisyou->trigger();
        QTRY_VERIFY(f->isMinimized());
        // Quitting comes last because it hides the window that the earlier steps need.
        f->pmSyuryo->trigger();
        QVERIFY(!f->isVisible());
    }

    void aFailureInAHandleIsReportedWithAFullStop() {
        Reports reports;
        // guarded() reports the exception's message and swallowed() drops it, so four throws leave
        // three reports.
        qm::guarded([] { throw qm::Failure(QStringLiteral("書き込めません")); });
        qm::guarded([] { throw qm::Failure(QStringLiteral("ends with a stop.")); });
        qm::guarded([] { throw std::runtime_error("plain"); });
        qm::swallowed([] { throw std::runtime_error("never shown"); });
        QCOMPARE(reports.texts,
                 (QStringList{QStringLiteral("書き込めません."),
                              QStringLiteral("ends with a stop."), QStringLiteral("plain.")}));
        // The full stop is added only when the last character's code is above that of ".". "-"
        // comes just before "." and stays as it is, and an empty text has no last character to
        // judge.
        QCOMPARE(qm::reportText(QStringLiteral("ends with -")), QStringLiteral("ends with -"));
        QCOMPARE(qm::reportText(QString()), QString());
    }

    // The ruler's task-bar entry where it places itself: restored only when the manager
    // activates it, not by the state the toolkit reports while it is mapped minimised;
    // the task bar's Close goes to the ruler, which decides.
    void theTaskBarEntryRestoresTheRulerOnlyWhenActivated() {
        int restored = 0, closed = 0;
        TTaskWindow w(
            f, QPoint(-100, -100), [&] { ++restored; }, [&] { ++closed; });
        w.showMinimized();
        w.setWindowState(Qt::WindowNoState);
        w.setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QCOMPARE(restored, 0);
        w.setWindowState(Qt::WindowNoState);
        w.activateWindow();
        QTRY_COMPARE(restored, 1);
        w.close();
        QCOMPARE(closed, 1);
        QVERIFY(w.isVisible());
    }
};

// The Q_OBJECT class is defined in a .cpp, so moc's output has to be included below it.
QTEST_MAIN(RulerWindowTest)
#include "ruler_window_test.moc"
