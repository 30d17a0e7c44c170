// The ruler on two screens, the second at twice the pixel ratio: moves it did not
// make, a change of screen, and screens changing under it.
#include "gui_helpers.h"
#include "unit2.h"
#include "unit5.h"
#include "units_window.h"

#include <QGuiApplication>

#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>

using namespace qmtest;

namespace {

// A point of the bar `along` units from its zero point, in form coordinates.
QPointF barPoint(const TForm1& f, double along) {
    const double a = f.Rectangle1.RotationAngle * M_PI / 180;
    const double down = f.Rectangle1.Height / 2;
    return {f.Rectangle1.X + along * std::cos(a) - down * std::sin(a),
            f.Rectangle1.Y + along * std::sin(a) + down * std::cos(a)};
}

// A right click at a screen point, delivered as the window system would: to the
// window, in its own coordinates.
void rightClickAt(QWidget* w, QPoint global) {
    const QPointF local = w->mapFromGlobal(QPointF(global));
    QCursor::setPos(global);
    QMouseEvent e(QEvent::MouseButtonPress, local, local, QPointF(global), Qt::RightButton,
                  Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

class RulerScreensTest : public QObject {
    Q_OBJECT

  private slots:
    void theFormSpansBothScreens() {
        auto program = startProgram();
        QCOMPARE(QGuiApplication::screens().size(), 2);
        const qm::RectI b = Form1->desktop().bounds();
        const QRect all = QGuiApplication::screens()[0]->geometry().united(
            QGuiApplication::screens()[1]->geometry());
        QCOMPARE(QRect(b.x, b.y, b.w, b.h), all);
        QCOMPARE(Form1->ClientWidth(), 2 * all.width());
        QCOMPARE(Form1->pivotX(), 960.0); // the primary's centre
    }

    void aMoveByOthersIsFollowed() {
        auto program = startProgram();
        TForm1* f = Form1;
        f->show();
        const QPoint was = f->geometry().topLeft();
        // The window manager moves the window: nothing of the program asked for it.
        f->windowHandle()->setPosition(was + QPoint(-300, 120));
        QCoreApplication::processEvents();
        QCOMPARE(f->geometry().topLeft(), was + QPoint(-300, 120));
        // The bar is drawn 300 left and 120 lower: a right click there opens its menu.
        const QPointF onBar = barPoint(*f, 150);
        const QPoint drawn = (onBar - QPointF(f->viewport().rect.x, f->viewport().rect.y) +
                              QPointF(f->geometry().topLeft()))
                                 .toPoint();
        QVERIFY((QPointF(drawn) - (onBar + QPointF(f->Left(), f->Top()))).manhattanLength() < 1.5);
        rightClickAt(f, drawn);
        QTRY_VERIFY(f->PopupMenu1->isVisible());
        f->PopupMenu1->close();
        // The next repaint leaves it where it is.
        f->kakudoSet(30);
        QCOMPARE(f->pivotX(), 960.0 - 300);
        QCOMPARE(f->pivotY(), 540.0 + 120);
    }

    void onTheScaledScreenTheRulerStaysWholeAndCrisp() {
        auto program = startProgram();
        TForm1* f = Form1;
        f->show();
        const QSize size = f->geometry().size();
        const double offset = f->Rectangle1.X - f->viewport().rect.x; // the zero in the window
        // Moved onto the second screen by the window manager.
        f->windowHandle()->setPosition(QPoint(2100, 50));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(f->screen()->name(), QStringLiteral("scaled"));
        QCOMPARE(f->devicePixelRatioF(), 2.0);
        // Its logical size is the viewport's again once the place has settled, and the
        // zero point is where it was drawn: `offset` device pixels right of the window's
        // corner at 2100, on a screen of two pixels a unit.
        QTRY_COMPARE(f->pivotX(), 2100 + offset / 2);
        QCOMPARE(f->geometry().size(), QSize(f->viewport().rect.w, f->viewport().rect.h));
        QVERIFY(f->geometry().height() <= size.height());
        QCOMPARE(f->Left() + f->viewport().rect.x, f->geometry().x());
        // The face is drawn at the new ratio at once.
        QCOMPARE(f->Image1.devicePixelRatio(), 2.0);
        // The input shape covers the bar as drawn.
        const QPointF onBar = f->windowPoint(barPoint(*f, 100));
        QVERIFY(f->inputRegion().contains(onBar.toPoint()));
        rightClickAt(f, f->mapToGlobal(onBar).toPoint());
        QTRY_VERIFY(f->PopupMenu1->isVisible());
        f->PopupMenu1->close();
    }

    // The settings, units and help windows open beside the ruler, never over its zero
    // point, wherever the ruler stands.
    void theWindowsOpenBesideTheZeroPoint() {
        auto program = startProgram();
        TForm1* f = Form1;
        f->show();
        const QPoint zeros[] = {{960, 540}, {1800, 1000}, {40, 40}, {2200, 500}};
        for (const QPoint zero : zeros) {
            f->placePivotAt(zero.x(), zero.y());
            const QPoint at(int(std::floor(f->Left() + f->Rectangle1.X)),
                            int(std::floor(f->Top() + f->Rectangle1.Y)));
            f->pmColorClick();
            f->pmUnitsClick();
            f->pmAboutClick();
            for (QWidget* w : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(f->unitsForm()),
                               static_cast<QWidget*>(Form5)}) {
                QTRY_VERIFY(w->isVisible());
                QVERIFY2(!w->frameGeometry().contains(at),
                         qPrintable(QString("%1 over the zero point at %2,%3")
                                        .arg(w->windowTitle())
                                        .arg(at.x())
                                        .arg(at.y())));
                const QScreen* s = QGuiApplication::screenAt(at);
                QVERIFY(s && s->availableGeometry().contains(w->frameGeometry()));
                w->hide();
            }
        }
    }

    void screensChangingUnderTheRuler() {
        auto program = startProgram();
        TForm1* f = Form1;
        f->show();
        const qm::Monitor main{{0, 0, 1920, 1080}, 1, true};
        const qm::Monitor wide{{1920, 0, 2560, 1440}, 1, false};
        f->desktopChanged(qm::Desktop({main, wide}));
        f->moveFormTo(int(3000 - f->ClientWidth() / 2), int(700 - f->ClientHeight() / 2));
        f->kakudoSet(0);
        // Its resolution changes: the form follows, the ruler stays where it was.
        f->desktopChanged(qm::Desktop({main, {{1920, 0, 1920, 1080}, 1, false}}));
        QCOMPARE(f->ClientWidth(), 2 * 3840);
        QCOMPARE(f->pivotX(), 3000.0);
        QCOMPARE(f->pivotY(), 700.0 - 0); // still on the monitor: 700 < 1080
        // The monitor goes: the whole ruler comes back onto the other, at the edge
        // nearest to where it was (its zero point far enough in for the bar and the
        // handle), its window there too.
        f->desktopChanged(qm::Desktop({main}));
        QVERIFY(f->pivotX() < 1919.0 - f->Rectangle1.Width);
        QVERIFY(f->pivotX() > 1919.0 - f->Rectangle1.Width - 100);
        QCOMPARE(f->pivotY(), 700.0);
        QCOMPARE(f->geometry().topLeft(),
                 QPoint(f->Left() + f->viewport().rect.x, f->Top() + f->viewport().rect.y));
        QVERIFY(QRect(0, 0, 1920, 1080).contains(f->geometry()));
    }
};

QTEST_MAIN(RulerScreensTest)
#include "ruler_screens_test.moc"
