// The ruler's keys, the Shift snap of a handle drag and the copied measurement, in
// process on the offscreen platform, against the table the Windows ruler shares.
#include "gui_helpers.h"

#include "keys_window.h"
#include "number_text.h"
#include "unit2.h"

#include <QClipboard>
#include <QLabel>
#include <QtTest>

#include <cmath>

using namespace qmtest;

#include "ruler_keys_cases.inc"

class RulerKeysTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qm::Program> program;
    TForm1* f = nullptr;

    // Must match the recorded strings character for character, so a change to the wording, spacing
    // or order here invalidates them all.
    QString stateLine() const {
        using qm::numberText;
        return QString::fromStdString(
                   "form " + std::to_string(f->Left()) + "," + std::to_string(f->Top()) +
                   " a=" + numberText(rulerState.kakudo) + " w=" + numberText(f->Rectangle1.Width) +
                   " handle=" + numberText(f->Selection1.X) + "," + numberText(f->Selection1.Y)) +
               QStringLiteral(" genzai=") + Form2->lblGenzai->text() + QStringLiteral(" label=") +
               f->lblKakudo.Text;
    }
    static Qt::Key keyOf(const char* name) {
        const struct {
            const char* name;
            Qt::Key key;
        } keys[] = {{"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
                    {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                    {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
                    {"Plus", Qt::Key_Plus},     {"Minus", Qt::Key_Minus}};
        for (const auto& k : keys)
            if (qstrcmp(k.name, name) == 0) return k.key;
        // A name without a row above ends up here, so a new key name in the case table needs a row
        // too.
        return Qt::Key_unknown;
    }

  private slots:
    void init() {
        program = startProgram();
        f = Form1;
        f->show();
    }
    void cleanup() { program.reset(); }

    // Typed on the ruler, or on the window that takes its keys where the ruler's window
    // places itself (weston), which must hand every one of them on.
    void theKeysMoveTurnAndLengthenTheRulerAsRecorded_data() {
        QTest::addColumn<bool>("keysWindow");
        QTest::newRow("on the ruler") << false;
        QTest::newRow("on its keys window") << true;
    }
    void theKeysMoveTurnAndLengthenTheRulerAsRecorded() {
        QFETCH(bool, keysWindow);
        TKeysWindow keys(f, QPoint(-200, -200));
        QWidget* const typedOn = keysWindow ? static_cast<QWidget*>(&keys) : f;
        const int runs = f->memoriRuns;
        for (const auto& c : kRulerKeyCases) {
            QTest::keyClick(typedOn, keyOf(c.key), c.shift ? Qt::ShiftModifier : Qt::NoModifier);
            QCOMPARE(stateLine(), QString::fromUtf8(c.after));
        }
        QCOMPARE(f->memoriRuns, runs + 3); // each length change redraws the scale
        // The real window went with the form.
        QCOMPARE(f->pos(),
                 QPoint(f->Left(), f->Top()) + QPoint(f->viewport().rect.x, f->viewport().rect.y));
        QTest::keyClick(typedOn, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(kCopiedAfterKeys));
    }

    void aShiftDragSnapsToFifteenDegreesAndAPlainDragDoesNot() {
        const QPointF handle(f->Selection1.X + 25, f->Selection1.Y + 25);
        const double a = 47 * M_PI / 180;
        // 400 units from the pivot at 47°: 2° from 45 but 13° from 60, so the snap must give 45.
        // drag() passes Shift with the moves only, not with the press or release.
        const QPointF to(f->Rectangle1.X + 400 * std::cos(a), f->Rectangle1.Y + 400 * std::sin(a));
        drag(f, handle, to, 6, Qt::ShiftModifier);
        QCOMPARE(stateLine(), QString::fromUtf8(kAfterShiftDrag));
        QCOMPARE(f->Rectangle1.RotationAngle, 45.0f);
        // Without Shift the same drag keeps the pointer's angle.
        const QPointF again(f->Selection1.X + 25, f->Selection1.Y + 25);
        drag(f, again, to, 6);
        QVERIFY(std::abs(rulerState.kakudo - 45.0f) > 0.5f);
    }

    void keysElsewhereAreLeftAlone() {
        const QString before = stateLine();
        QTest::keyClick(f, Qt::Key_A);
        QTest::keyClick(f, Qt::Key_Home);
        QCOMPARE(stateLine(), before);
    }
};

QTEST_MAIN(RulerKeysTest)
#include "ruler_keys_test.moc"
