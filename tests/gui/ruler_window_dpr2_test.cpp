#include "gui_helpers.h"

#include "number_text.h"
#include "unit1.h"

#include <QtTest>

using namespace qmtest;

// At a scale factor of 2 every size and position stays in logical units.
class RulerWindowDpr2Test : public QObject {
    Q_OBJECT
  private slots:
    void geometryStaysInLogicalUnits() {
        auto program = startProgram();
        TForm1* f = Form1;
        QCOMPARE(f->devicePixelRatioF(), 2.0);
        QCOMPARE(QRect(f->Left(), f->Top(), f->ClientWidth(), f->ClientHeight()),
                 QRect(-960, -540, 3840, 2160));
        QCOMPARE(f->Rectangle1.X, 1920.0f);
        QCOMPARE(QString::fromStdString(qm::numberText(f->Rectangle1.Width)),
                 QStringLiteral("300.960113525391"));
        f->show();
        // The bar's pixels lie at twice its logical coordinates in the grab.
        const QImage img = f->grab(f->windowRect(QRect(1900, 1080, 100, 60))).toImage();
        QCOMPARE(img.width(), 200);
        // 30 units along, the turned top edge lies 2.3 units below the pivot's level.
        QCOMPARE(qAlpha(img.pixel((1950 - 1900) * 2, 2)), 0);
        QVERIFY(qAlpha(img.pixel((1950 - 1900) * 2, 6)) > 100);
        // A drag of 100 logical units moves the handle by 100.
        const QPointF c(f->Selection1.X + 25, f->Selection1.Y + 25);
        drag(f, c, c + QPointF(0, 100));
        QCOMPARE(f->Selection1.Y, 1180.0f);
    }
};

QTEST_MAIN(RulerWindowDpr2Test)
#include "ruler_window_dpr2_test.moc"
