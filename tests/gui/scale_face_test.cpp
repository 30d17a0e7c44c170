/*
 * Reads single pixels of the scale image, Image1, to check where ticks, baseline, numbers and
 * background land and what a change of colour, width or font size does to them. Tests change the
 * ruler through the settings window, a handle drag or a direct call of memoriKak(), then look at
 * the image again. Coordinates are logical units; facePixel() maps them to device pixels.
 */
#include "gui_helpers.h"

#include "unit1.h"
#include "unit2.h"

#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace qmtest;

namespace {
// Converts to Qt's pixel format for comparing; the colour's own alpha is carried over, not forced
// to 255.
QRgb opaque(qm::TAlphaColor c) {
    return QColor::fromRgba(c).rgba();
}
// Equal but for the rounding of antialiased text blended over its own colour.
bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
           std::abs(qBlue(a) - qBlue(b)) <= 1 && qAlpha(a) == qAlpha(b);
}
// The face's pixel at logical (x, y), unpremultiplied.
QRgb facePixel(const QImage& img, int x, int y) {
    // At a ratio of 2, logical x = 50 reads device column 100. Unpremultiplying makes the result
    // comparable with plain colours.
    const qreal dpr = img.devicePixelRatio();
    return qUnpremultiply(img.pixel(int(x * dpr), int(y * dpr)));
}
} // namespace

class ScaleFaceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qm::Program> program;
    TForm1* f = nullptr;

    // The name must match a list entry exactly, as front() on an empty result is undefined. This
    // only selects; the colour is applied by the button clicked afterwards.
    void pick(const QString& name) {
        Form2->ColorListBox1->setCurrentItem(
            Form2->ColorListBox1->findItems(name, Qt::MatchExactly).front());
    }

  private slots:
    void init() {
        program = startProgram();
        f = Form1;
        f->show();
    }
    void cleanup() { program.reset(); }

    void theFaceHasTicksBaselineAndBackgroundWhereTheLayoutSays() {
        const QImage& img = f->Image1;
        QCOMPARE(img.deviceIndependentSize().toSize(), QSize(301, 50));
        // The bar's 300.96 rounded to whole units.
        QCOMPARE(rulerState.haba, 301);
        const QRgb ink = opaque(qm::kBlack), bg = opaque(qm::kGreenYellow);
        // Long ticks cover rows 0 to 9 and short ones rows 0 to 4, so the first row below each
        // must already be background. Column 23 lies between ticks and shows the baseline alone,
        // one row high.
        for (int y = 0; y < 10; ++y)
            QCOMPARE(facePixel(img, 50, y), ink); // a long tick
        QCOMPARE(facePixel(img, 50, 10), bg);
        for (int y = 0; y < 5; ++y)
            QCOMPARE(facePixel(img, 20, y), ink); // a short tick
        QCOMPARE(facePixel(img, 20, 5), bg);
        QCOMPARE(facePixel(img, 23, 1), ink); // the baseline
        QCOMPARE(facePixel(img, 23, 0), bg);
        QCOMPARE(facePixel(img, 23, 2), bg);
        QCOMPARE(facePixel(img, 23, 40), bg); // below the numbers
        QCOMPARE(f->Circle1Fill, qm::kGreenYellow);
        // A number's ink lies in its box under its tick: "100" centred on x = 90 + tw/2.
        bool inkNear100 = false;
        // Starts below the ticks so that they can't be taken for digits. Red below 100 means ink,
        // since the GreenYellow background has red at 173.
        for (int x = 90; x < 120 && !inkNear100; ++x)
            for (int y = 12; y < 30 && !inkNear100; ++y)
                inkNear100 = qRed(facePixel(img, x, y)) < 100;
        QVERIFY(inkNear100);
    }

    void marksInTheBarColourDisappear() {
        pick(QStringLiteral("Greenyellow"));
        QTest::mouseClick(Form2->btnMojIroKetei, Qt::LeftButton);
        const QImage& img = f->Image1;
        const QRgb bg = opaque(qm::kGreenYellow);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 301; ++x)
                QVERIFY(near(facePixel(img, x, y), bg));
    }

    void nullKeepsTheOldFaceUntilTheRoundedWidthChanges() {
        const int runs = f->memoriRuns;
        QTest::mouseClick(Form2->btnIroKetei, Qt::LeftButton); // nothing picked: Null
        QCOMPARE(rulerState.sasiIro, 0u);
        // The face was redrawn, but a fully transparent background covers nothing, so the old
        // pixels show through.
        QCOMPARE(f->memoriRuns, runs + 1);
        // Same size, drawn over: the old background and marks stay.
        QCOMPARE(facePixel(f->Image1, 23, 40), opaque(qm::kGreenYellow));
        QCOMPARE(facePixel(f->Image1, 50, 5), opaque(qm::kBlack));
        QCOMPARE(f->Circle1Fill, 0u);
        // A drag that changes the rounded width gives a fresh, transparent face.
        const QPointF c(f->Selection1.X + 25, f->Selection1.Y + 25);
        // The offset becomes (365, 25), so the length is 365.86 - 25 = 340.86 and the rounded
        // width goes from 301 to 341.
        drag(f, c, c + QPointF(40, 0));
        QVERIFY(rulerState.haba != 301);
        const QImage& img = f->Image1;
        QCOMPARE(qAlpha(img.pixel(23, 40)), 0);
        QCOMPARE(facePixel(img, 50, 5), opaque(qm::kBlack));
    }

    void aLongBarIsDrawnToItsEnd() {
        // Setting the width directly bypasses the handle, so the face has to be redrawn by hand.
        f->Rectangle1.Width = 8000;
        f->memoriKak(rulerState.mojIro);
        QCOMPARE(f->Image1.deviceIndependentSize().toSize(), QSize(8000, 50));
        QCOMPARE(facePixel(f->Image1, 7950, 9), opaque(qm::kBlack));
        QCOMPARE(facePixel(f->Image1, 7990, 4), opaque(qm::kBlack));
        f->Rectangle1.Width = -25; // narrower than nothing: no face drawn, nothing fails
        f->memoriKak(rulerState.mojIro);
        QCOMPARE(rulerState.haba, -25);
        // repaint() paints at once, so trouble with the negative width would surface inside this
        // test.
        f->repaint();
    }

    void aLargerFontMovesTheNumbersRightAndDown() {
        auto inkBox = [&] {
            QRect box;
            const QImage& img = f->Image1;
            // Unites the dark pixels around "100" into one box, starting below the ticks. The box
            // stays empty if no ink is found, which the test rules out before comparing.
            for (int y = 11; y < 50; ++y)
                for (int x = 85; x < 140; ++x)
                    if (qRed(facePixel(img, x, y)) < 100) box |= QRect(x, y, 1, 1);
            return box;
        };
        const QRect small = inkBox();
        // Compares sizes 7 and 20. The image is read straight after setValue(), so the redraw has
        // to happen within that call.
        Form2->SpinBox1->setValue(7);
        const QRect smaller = inkBox();
        Form2->SpinBox1->setValue(20);
        const QRect large = inkBox();
        QVERIFY(!small.isEmpty() && !large.isEmpty() && !smaller.isEmpty());
        QVERIFY(large.center().x() > smaller.center().x());
        QVERIFY(large.center().y() > smaller.center().y());
        QVERIFY(large.height() > smaller.height());
    }
};

QTEST_MAIN(ScaleFaceTest)
#include "scale_face_test.moc"
