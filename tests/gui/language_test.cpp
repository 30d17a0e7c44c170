// The ruler in each language: every open window takes a choice from the menu at once,
// the settings file keeps it, the command line overrides it for one run, and Qt's own
// buttons follow it.
#include "gui_helpers.h"

#include "catalogue.h"
#include "language_choice.h"
#include "settings_design.h"
#include "unit1.h"
#include "unit2.h"
#include "unit5.h"
#include "units_window.h"
#include "widgets.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include "language_cases.inc"

using namespace qmtest;

namespace {
// A file that can't be opened reads as "<missing>" instead of an empty array, so the checks for a
// section's text fail with a telling value.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Every window that is open shows the case's language.
void expectShown(const LanguageCase& c) {
    QStringList menu;
    // Separators become "-", so the comparison covers the order of the entries and the places of
    // the separators as well as the captions.
    for (QAction* a : Form1->PopupMenu1->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QStringList expected;
    for (const char* m : c.menu)
        expected << u8(m);
    // A failed QCOMPARE returns from this helper only: the test is marked as failed, but the
    // calling function carries on with its next line.
    QCOMPARE(menu, expected);
    QCOMPARE(Form1->pmJapanese->text(), u8(c.choices[0]));
    QCOMPARE(Form1->pmEnglish->text(), u8(c.choices[1]));
    QCOMPARE(Form1->pmJapanese->isChecked(), c.language == qm::Language::Japanese);
    QCOMPARE(Form1->pmEnglish->isChecked(), c.language == qm::Language::English);
    QCOMPARE(Form2->lblMidasi->text(), u8(c.settingsHeading));
    QCOMPARE(Form2->lblgenzaiMidasi->text(), u8(c.currentAngle));
    QCOMPARE(Form2->lblNini->text(), u8(c.typedAngle));
    QCOMPARE(Form2->btnIroKetei->text(), u8(c.barColour));
    QCOMPARE(Form2->ImageControl1->toolTip(), u8(c.quitHint));
    // The case holds one fixed text per language, so the ruler must stand as it does after a start
    // when this is called.
    QCOMPARE(Form1->measurement(), u8(c.copied));
    const QString help = Form5->Memo1->toPlainText();
    QVERIFY(help.startsWith(QStringLiteral("Quillmark V1.3\n")));
    QVERIFY2(help.contains(u8(qm::texts::text(qm::texts::Id::MadeWithQt, c.language))),
             qPrintable(help.left(200)));
    // Without a units window these checks are skipped. A test that means to cover it has to
    // trigger pmUnits first.
    if (TUnitsForm* u = Form1->unitsForm()) {
        QCOMPARE(u->windowTitle(), u8(c.unitsCaption));
        QCOMPARE(u->btnCalibrate->text(), u8(c.calibrate));
        QCOMPARE(u->lbUnits->item(0)->text(), u8(c.firstUnit));
        QVERIFY(u->lblState->text().endsWith(
            u8(qm::texts::text(qm::texts::Id::NotCalibrated, c.language))));
    }
}

const LanguageCase& caseOf(qm::Language l) {
    // Relies on the order of the table: Japanese at index 0, English at index 1.
    return kLanguageCases[l == qm::Language::English ? 1 : 0];
}
} // namespace

// Each test drives whole runs of the program through start() and quit(). The settings path
// outlives a run, so a second start() in the same test reads what the first run left in the file.
class LanguageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qm::Program> program;
    // Empty means that the next start() takes a fresh path.
    QString path;

    void start(const QByteArray& contents = QByteArray(), qm::LanguageOption option = {}) {
        // The old windows must be gone before new ones are made. The assignment below alone would
        // build the new program first and destroy the old one after it.
        program.reset();
        qm::setLanguageOption(option);
        if (path.isEmpty()) path = freshSettingsPath();
        // Null and empty differ here: the default, a null array, leaves the file as the last run
        // wrote it, while any other value replaces its whole contents. The block also closes the
        // file before the program reads it.
        if (!contents.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        program = startProgram(QPoint(500, 500), path);
        Form1->show();
    }
    void quit() {
        Form1->pmSyuryo->trigger();
        QVERIFY(!Form1->isVisible());
        program.reset();
    }

  private slots:
    void init() { path.clear(); }
    // Runs after a failed test too. The language option is set outside the program object, so it
    // would otherwise carry over into the next test.
    void cleanup() {
        program.reset();
        qm::setLanguageOption({});
    }

    void eachLanguageFromTheFileShowsInEveryWindow() {
        for (const LanguageCase& c : kLanguageCases) {
            path.clear();
            start("[language]\r\nname=" + QByteArray(qm::languageCode(c.language)) + "\r\n");
            // Opened so that expectShown also checks the units window.
            Form1->pmUnits->trigger();
            expectShown(c);
            QCOMPARE(TForm1::barHint(), u8(qm::texts::text(qm::texts::Id::BarHint, c.language)));
        }
    }

    // The C locale the tests run in names no language: Japanese, and nothing written.
    void aChoiceFromTheMenuTakesEveryOpenWindowAtOnceAndIsKept() {
        start();
        // The windows are opened before the language changes, so the checks below show that open
        // windows are retranslated, not just created in the right language.
        Form1->pmColor->trigger();
        Form1->pmUnits->trigger();
        Form1->pmAbout->trigger();
        expectShown(caseOf(qm::Language::Japanese));
        Form1->pmEnglish->trigger();
        expectShown(caseOf(qm::Language::English));
        QVERIFY(Form2->isVisible() && Form1->unitsForm()->isVisible() && Form5->isVisible());
        quit();
        QVERIFY(readAll(path).endsWith("[language]\r\nname=en\r\n"));
        // No contents are passed, so English can only come from the file the first run wrote.
        start();
        expectShown(caseOf(qm::Language::English));
        Form1->pmJapanese->trigger();
        expectShown(caseOf(qm::Language::Japanese));
        quit();
        QVERIFY(readAll(path).endsWith("[language]\r\nname=ja\r\n"));
    }

    void nothingChosenWritesNoSectionAndAnUnknownValueIsKept() {
        start();
        quit();
        QVERIFY(!readAll(path).contains("[language]"));
        start("[language]\r\nname=fr\r\n");
        expectShown(caseOf(qm::Language::Japanese));
        quit();
        QVERIFY(readAll(path).contains("[language]\r\nname=fr\r\n"));
        // The unknown value must survive without a second section being added beside it.
        QCOMPARE(readAll(path).count("[language]"), 1);
    }

    void theCommandLineOverridesTheFileForOneRunWithoutWriting() {
        // File and option disagree on purpose: English on screen proves the option wins, and "ja"
        // still in the file proves it was not saved.
        start("[language]\r\nname=ja\r\n", {qm::Language::English, {}});
        expectShown(caseOf(qm::Language::English));
        quit();
        QVERIFY(readAll(path).contains("[language]\r\nname=ja\r\n"));
        QCOMPARE(readAll(path).count("[language]"), 1);
    }

    void qtsOwnButtonsFollowTheLanguage() {
        const struct {
            qm::Language language;
            const char* yes;
        } cases[] = {{qm::Language::Japanese, "はい(&Y)"}, {qm::Language::English, "&Yes"}};
        start();
        for (const auto& c : cases) {
            (c.language == qm::Language::English ? Form1->pmEnglish : Form1->pmJapanese)->trigger();
            // Made anew after each switch, since its buttons take their captions when they are
            // created. It is never shown.
            QMessageBox box(QMessageBox::Question, QStringLiteral("Quillmark"), QString(),
                            QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(box.button(QMessageBox::Yes)->text(), u8(c.yes));
        }
    }

    // Every caption inside its control in both languages: a button's inside its frame
    // and margins, a label's inside the label.
    void everyCaptionFitsItsControlInBothLanguages() {
        start();
        for (const LanguageCase& c : kLanguageCases) {
            // Switches the language directly, without the menu's action, then has the windows take
            // their texts again.
            qm::ui::useLanguage(c.language);
            Form1->retranslate();
            int checked = 0;
            for (QWidget* w : Form2->findChildren<QWidget*>()) {
                if (w == Form2->lblText) continue; // the sample shows any font
                // The angle buttons' numbers read the same in every language.
                if (std::any_of(
                        std::begin(qm::design::kAngleButtons), std::end(qm::design::kAngleButtons),
                        [w](const auto& a) { return w->objectName() == QLatin1String(a.name); }))
                    continue;
                QString text;
                bool button = false;
                if (auto* l = qobject_cast<QLabel*>(w)) {
                    text = l->text();
                } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                    text = b->text();
                    button = true;
                }
                // Widgets that are neither labels nor buttons end here too, as their text was
                // never set.
                if (text.isEmpty()) continue;
                // The huge rectangle keeps the text from being wrapped or clipped, so this is its
                // natural size in the widget's own font.
                const QRect need = w->fontMetrics().boundingRect(
                    QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, text);
                // A button's text has the part of it inside its frame and margins.
                QRect room = w->rect();
                if (button) {
                    QStyleOptionButton o;
                    o.initFrom(w);
                    o.text = text;
                    room = w->style()->subElementRect(QStyle::SE_PushButtonContents, &o, w);
                }
                // The message gives both sizes: a caption 80 wide in a room of 75 fails with ": 80
                // in 75" after its text.
                QVERIFY2(
                    need.width() <= room.width(),
                    qPrintable(text +
                               QStringLiteral(": %1 in %2").arg(need.width()).arg(room.width())));
                QVERIFY2(
                    need.height() <= room.height(),
                    qPrintable(text +
                               QStringLiteral(": %1 in %2").arg(need.height()).arg(room.height())));
                ++checked;
            }
            // Guards against a pass in which the loop skipped nearly everything: at least 10
            // captions must have been measured in each language.
            QVERIFY(checked >= 2 + 4 + 4); // colours, styles, labels
        }
    }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
