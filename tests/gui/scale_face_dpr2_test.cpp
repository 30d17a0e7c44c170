#include "gui_helpers.h"

#include "unit1.h"

#include <QtTest>

using namespace qmtest;

// At a scale factor of 2 the face is drawn at twice the pixels, its marks crisp.
class ScaleFaceDpr2Test : public QObject {
    Q_OBJECT
  private slots:
    void theFaceIsDrawnAtTheDevicePixelRatio() {
        auto program = startProgram();
        Form1->show();
        const QImage& img = Form1->Image1;
        QCOMPARE(img.devicePixelRatio(), 2.0);
        QCOMPARE(img.size(), QSize(602, 100));
        QCOMPARE(img.deviceIndependentSize().toSize(), QSize(301, 50));
        // The long tick at 50 fills device columns 100 and 101, fully, and no more.
        for (int y = 0; y < 20; ++y) {
            QCOMPARE(img.pixel(100, y), 0xFF000000u);
            QCOMPARE(img.pixel(101, y), 0xFF000000u);
        }
        QCOMPARE(img.pixel(99, 5), 0xFFADFF2Fu);
        QCOMPARE(img.pixel(102, 5), 0xFFADFF2Fu);
        QCOMPARE(img.pixel(100, 20), 0xFFADFF2Fu);
    }
};

QTEST_MAIN(ScaleFaceDpr2Test)
#include "scale_face_dpr2_test.moc"
