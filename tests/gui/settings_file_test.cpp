/*
 * Runs the ruler program against settings files with chosen contents and checks what it loads,
 * shows, reports and writes back. A test typically calls start(), which puts the contents in a
 * fresh file and launches the program on it, then inspects rulerState and the forms' widgets.
 * Saving happens on the way out, so quit() has to come before the file is compared byte for byte,
 * CRLF line ends included.
 */
#include "gui_helpers.h"

#include "sample_font.h"
#include "unit1.h"
#include "unit2.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using namespace qmtest;

namespace {
// A file that cannot be opened yields "<missing>", so a comparison tells it apart from an empty
// file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// A failed QVERIFY here marks the test as failed but returns only from this helper; the caller
// goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qm::Program> program;
    QString path;

    // A null array means no file at all, while "" is not null and would create an empty one.
    void start(const QByteArray& contents = QByteArray()) {
        path = freshSettingsPath();
        if (!contents.isNull()) writeAll(path, contents);
        program = startProgram(QPoint(500, 500), path);
        Form1->show();
    }
    // False means that closing was refused and the ruler is still on screen.
    bool quit() {
        Form1->pmSyuryo->trigger();
        return !Form1->isVisible();
    }

  private slots:
    // Runs after failed tests too. The question sink may hold references to a finished test's
    // locals, so it must not reach the next test.
    void cleanup() {
        program.reset();
        qm::setQuestionSink(nullptr);
    }

    void withNoFileTheRulerUsesDefaultsAndClosingWritesTheSevenLines() {
        start();
        QCOMPARE(rulerState.sasiIro, qm::kGreenYellow);
        QCOMPARE(rulerState.mojIro, qm::kBlack);
        QCOMPARE(Form2->lblText->font().family(), QStringLiteral("MyricaM M"));
        QCOMPARE(qm::fontSize(Form2->lblText->font()), 15.0f);
        QVERIFY(quit());
        QCOMPARE(readAll(path),
                 QByteArray("[sasi]\r\ncolor=-5374161\r\n[moji]\r\ncolor=-16777216\r\n"
                            "fontfamily=MyricaM M\r\nsize=15\r\nstyle=\r\n"));
    }

    void theSettingsWindowShowsTheLoadedState() {
        start();
        // The first run only serves to find a family the list really offers, so that the second
        // run can expect it to be selected.
        QTRY_VERIFY(Form2->ListBox1->count() > 0);
        const QString family = Form2->ListBox1->item(Form2->ListBox1->count() / 2)->text();
        // Needed before the next start(): assigning to program would launch the new one while the
        // old one still lived.
        program.reset();
        start("[sasi]\r\ncolor=-65536\r\n[moji]\r\nfontfamily=" + family.toUtf8() +
              "\r\nsize=19\r\nstyle=fsBold\r\n");
        Form1->pmColor->trigger(); // the menu's first item
        auto* f2 = Form2;
        QVERIFY(f2->isVisible());
        QCOMPARE(f2->SpinBox1->value(), 19);
        QCOMPARE(qm::fontSize(f2->lblText->font()), 19.0f); // showing it changed nothing
        QVERIFY(f2->spBold->isChecked());
        QVERIFY(!f2->spItalic->isChecked() && !f2->spUnder->isChecked() &&
                !f2->spStrike->isChecked());
        QVERIFY(f2->ListBox1->currentItem());
        QCOMPARE(f2->ListBox1->currentItem()->text(), family);
        QVERIFY(f2->ListBox1->currentItem()->isSelected());
        QCOMPARE(f2->ColorListBox1->currentItem()->text(), QStringLiteral("Red"));
        QCOMPARE(f2->pickedIro, 0xFFFF0000u);
        // The size box's up arrow goes on from the size shown.
        f2->SpinBox1->stepUp();
        QCOMPARE(qm::fontSize(f2->lblText->font()), 20.0f);
        QTest::mouseClick(f2->spBold, Qt::LeftButton);
        QVERIFY(!f2->spBold->isChecked());
        QVERIFY(!f2->lblText->font().bold());
    }

    // Both hex notations are accepted, but colours are written as signed 32-bit decimals:
    // 0xFF0000FF is 4278190335, less 4294967296 gives -16776961. The style list comes back without
    // brackets or blank, bold first.
    void storedColoursAndFontAreLoadedAndWrittenBack() {
        start("[sasi]\r\ncolor=0xFF0000FF\r\n[moji]\r\ncolor=$FFFF0000\r\n"
              "fontfamily=游ゴシック体 Bold\r\nsize=18\r\nstyle=[fsItalic, fsBold]\r\n");
        QCOMPARE(rulerState.sasiIro, 0xFF0000FFu);
        QCOMPARE(rulerState.mojIro, 0xFFFF0000u);
        QCOMPARE(Form1->Rectangle1.Fill, 0xFF0000FFu);
        const QFont sample = Form2->lblText->font();
        QCOMPARE(sample.family(), QStringLiteral("游ゴシック体 Bold")); // not installed: kept as is
        QCOMPARE(qm::fontSize(sample), 18.0f);
        QVERIFY(sample.bold() && sample.italic() && !sample.underline());
        QCOMPARE(Form1->lblKakudo.Font.family(), QStringLiteral("游ゴシック体 Bold"));
        QVERIFY(quit());
        QCOMPARE(
            QString::fromUtf8(readAll(path)),
            QStringLiteral("[sasi]\r\ncolor=-16776961\r\n[moji]\r\ncolor=-65536\r\n"
                           "fontfamily=游ゴシック体 Bold\r\nsize=18\r\nstyle=fsBold,fsItalic\r\n"));
    }

    void halfSizesAreWrittenRoundedToEven() {
        // The two halves together pin the rule: truncating would turn 13.5 into 13, and rounding
        // up would turn 12.5 into 13.
        for (const auto& [size, written] :
             {std::pair{12.5f, "size=12"}, std::pair{13.5f, "size=14"}}) {
            start();
            // The size is set on the sample label itself, because the spin box holds whole numbers
            // only.
            QFont f = Form2->lblText->font();
            qm::setFontSize(f, size);
            Form2->lblText->setFont(f);
            QVERIFY(quit());
            // The line end is part of the match, so "size=12.5" would not pass as "size=12".
            QVERIFY2(readAll(path).contains(QByteArray(written) + "\r\n"),
                     readAll(path).constData());
            program.reset();
        }
    }

    // An existing key keeps its place and value, here size=9. Missing keys go to the end of their
    // section, after its trailing comment, and a missing section goes to the end of the file.
    void anUpdateKeepsForeignSectionsAndComments() {
        start(
            "; written by hand\r\n[other]\r\nkeep=this\r\n[moji]\r\nsize=9\r\n; trailing note\r\n");
        QVERIFY(quit());
        QCOMPARE(readAll(path),
                 QByteArray("; written by hand\r\n[other]\r\nkeep=this\r\n[moji]\r\nsize=9\r\n"
                            "; trailing note\r\ncolor=-16777216\r\nfontfamily=MyricaM M\r\n"
                            "style=\r\n[sasi]\r\ncolor=-5374161\r\n"));
    }

    void anUnknownStyleIsReportedAndTheRulerStartsWithoutStyle() {
        // Must exist before start(), since the report is made while the program loads its
        // settings.
        Reports reports;
        start("[moji]\r\nstyle=fsBold,fsShadow\r\n");
        // The platform-style report appends "." to it, as to every message ending above ".".
        QCOMPARE(reports.texts,
                 QStringList{QStringLiteral("fsShadow はプロパティの要素としては不正です。.")});
        QVERIFY(Form1->isVisible());
        // One unknown element discards the whole list, so the valid fsBold is lost as well.
        QVERIFY(!Form2->lblText->font().bold());
        QVERIFY(quit());
        QVERIFY(readAll(path).contains("style=\r\n"));
    }

    // A colour that is no number or exceeds 32 bits gives the default, a huge size is cut to 200
    // and the family name to 2047 characters, all without a report.
    void hostileValuesFallBackSanely() {
        Reports reports;
        start(
            QByteArray("[sasi]\r\ncolor=blue\r\n[moji]\r\ncolor=99999999999\r\nsize=2000000000\r\n"
                       "fontfamily=") +
            QByteArray(100000, 'x') + "\r\n");
        QCOMPARE(rulerState.sasiIro, qm::kGreenYellow);
        QCOMPARE(rulerState.mojIro, qm::kBlack);
        QCOMPARE(qm::fontSize(Form2->lblText->font()), 200.0f);
        QCOMPARE(Form2->lblText->font().family().size(), 2047);
        QVERIFY(reports.texts.isEmpty());
    }

    void anUnwritableFileIsReportedAndTheUserMayStillQuit() {
        // A "folder" that is a plain file: nobody, not even root, can write in it.
        const QString blocker = freshSettingsPath();
        writeAll(blocker, "a file, not a folder");
        const QString unwritable = blocker + QStringLiteral("/Quillmark.ini");
        // Launched directly, because start() would choose a writable path of its own.
        program = startProgram(QPoint(500, 500), unwritable);
        Form1->show();
        Reports reports;
        QStringList questions;
        bool answer = false;
        // The sink reads answer by reference, so changing the variable later changes the reply to
        // the next question.
        qm::setQuestionSink([&](const QString& q) {
            questions << q;
            return answer;
        });
        QVERIFY(!quit()); // No: the ruler stays
        QCOMPARE(reports.texts,
                 QStringList{QDir::toNativeSeparators(unwritable) +
                             QStringLiteral(" に書き込めません（フォルダーがありません）.")});
        QCOMPARE(questions.size(), 1);
        answer = true;
        QVERIFY(quit()); // Yes: it closes without saving
        // The second attempt tried to save again and failed again, which adds a second report
        // before the ruler closes.
        QCOMPARE(reports.texts.size(), 2);
        QCOMPARE(readAll(blocker), QByteArray("a file, not a folder"));
    }
};

QTEST_MAIN(SettingsFileTest)
#include "settings_file_test.moc"
