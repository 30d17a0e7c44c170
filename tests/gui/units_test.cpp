// The units window on the Qt ruler: the shared road of units and calibrations, the face
// in each unit, and the unit kept across runs.
#include "gui_helpers.h"
#include "units_window.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace qmtest;

#include "units_cases.inc"

class UnitsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qm::Program> program;
    // Borrowed from program and set again after every start.
    TForm1* f = nullptr;
    // Kept so that a test can read the file and start a second program on it.
    QString settings;

    // Goes through the menu as a user would. Gives null if there is no form or it is not exposed
    // in time.
    TUnitsForm* openUnits() {
        f->pmUnits->trigger();
        TUnitsForm* u = f->unitsForm();
        if (u && !QTest::qWaitForWindowExposed(u)) return nullptr;
        return u;
    }
    // Making the item current is enough to apply the unit. A failed QCOMPARE here records the
    // failure but leaves only this helper, not the calling test.
    void choose(TUnitsForm* u, const char* name) {
        const auto items = u->lbUnits->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        u->lbUnits->setCurrentItem(items.front());
    }
    void calibrate(TUnitsForm* u, const char* typed) {
        u->edKnown->setText(QString::fromUtf8(typed));
        QTest::mouseClick(u->btnCalibrate, Qt::LeftButton);
    }

  private slots:
    void init() {
        settings = freshSettingsPath();
        program = startProgram(QPoint(500, 500), settings);
        f = Form1;
        f->show();
    }
    void cleanup() { program.reset(); }

    void theUnitsRoadAsRecorded() {
        TUnitsForm* u = openUnits();
        QVERIFY(u);
        QCOMPARE(u->windowTitle(), QStringLiteral("単位と校正"));
        QStringList names;
        for (int i = 0; i < u->lbUnits->count(); ++i)
            names << u->lbUnits->item(i)->text();
        QCOMPARE(names, (QStringList{"論理単位", "画素", "mm", "cm", "inch", "pt"}));
        QCOMPARE(u->btnCalibrate->text(), QStringLiteral("校正"));
        QCOMPARE(u->edKnown->accessibleName(), QStringLiteral("既知の長さ (mm)"));
        QVERIFY(u->lblState->text().startsWith(QStringLiteral("main 1920x1080: 未校正")));
        Reports reports;
        // The steps build on each other: 'u' chooses a unit, 'c' calibrates with the typed length,
        // and '+' with "3" presses Plus three times on the ruler.
        for (const auto& step : kUnitSteps) {
            const int failures = int(reports.texts.size());
            if (step.kind == 'u') choose(u, step.arg);
            if (step.kind == 'c') calibrate(u, step.arg);
            if (step.kind == '+')
                for (int n = std::atoi(step.arg); n > 0; --n)
                    QTest::keyClick(f, Qt::Key_Plus);
            const QString at = QString::fromUtf8(step.arg);
            QCOMPARE(f->measurement(), QString::fromUtf8(step.copied));
            QCOMPARE(f->units.calibrated(), step.calibrated);
            QCOMPARE(u->lblState->text().endsWith(QStringLiteral("校正済み")), step.calibrated);
            // The reports are never removed, so a step has failed exactly when their number has
            // grown.
            QCOMPARE(int(reports.texts.size()) > failures, step.failed);
        }
        QVERIFY(reports.texts.front().contains(QStringLiteral("'abc' は長さとして使えません")));
    }

    void theFaceIsDrawnInTheUnitAndLogicalUnitsGiveTodaysFace() {
        // A deep copy, taken before any unit is chosen, as the reference for the return to logical
        // units.
        const QImage today = f->Image1.copy();
        TUnitsForm* u = openUnits();
        calibrate(u, "100");
        choose(u, "mm");
        QVERIFY(f->Image1 != today);
        choose(u, "inch");
        const QImage inch = f->Image1.copy();
        choose(u, "論理単位");
        QCOMPARE(f->Image1, today);
        choose(u, "inch");
        // The second inch face must equal the first, so the drawing depends on the unit and not on
        // the units chosen before it.
        QCOMPARE(f->Image1, inch);
    }

    void theUnitAndCalibrationAreKeptAndNothingIsWrittenUntilChosen() {
        // Called directly, it writes the settings without closing the ruler.
        QVERIFY(f->FormCloseQuery());
        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("[unit]")); // the seven lines as they were
        file.close();

        TUnitsForm* u = openUnits();
        calibrate(u, "100");
        choose(u, "mm");
        QVERIFY(f->FormCloseQuery());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        // The stored number is the bar's length divided by the typed one: about 300.96 / 100 =
        // 3.0096 for each mm. After the restart the same bar therefore measures 100.00 mm.
        QVERIFY2(text.endsWith("[unit]\r\nname=mm\r\nmain 1920x1080=3.0096011352539063\r\n"),
                 text.constData());
        // The old program is destroyed before the new one starts, so the unit can come back only
        // through the file.
        program.reset();
        program = startProgram(QPoint(500, 500), settings);
        f = Form1;
        f->show();
        QCOMPARE(f->units.unit(), qm::Unit::Mm);
        QVERIFY(f->units.calibrated());
        QCOMPARE(f->measurement(), QStringLiteral("長さ 100.00 mm 角度 4.3987°"));
    }
};

QTEST_MAIN(UnitsTest)
#include "units_test.moc"
