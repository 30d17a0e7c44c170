/*
 * Drives the settings window with simulated clicks and keys and checks what each action leaves in
 * the ruler window, the settings window and the help window. The checks meet in three places: the
 * widgets' own fields, the global rulerState, and memoriRuns, the ruler's count of scale drawings,
 * which tells a redraw from a mere move. A test notes the count first and compares it afterwards,
 * so a missing or doubled redraw fails. Angles and appearance changes are also compared with
 * recorded lines from the two .inc files. The program is built anew before each test and destroyed
 * after it.
 */
#include "gui_helpers.h"

#include "catalogue.h"
#include "number_text.h"
#include "sample_font.h"
#include "unit1.h"
#include "unit2.h"
#include "unit5.h"
#include "widgets.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <cmath>

#include "appearance_cases.inc"
#include "settings_cases.inc"

using namespace qmtest;

// Qt Test runs the private slots that take no arguments and return void, calling init before and
// cleanup after each. What a test changes in the windows therefore does not reach the next one.
class SettingsWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qm::Program> program;
    // Borrowed pointers: program owns the windows. They dangle as soon as program is reset and
    // must be set again once a new one is built.
    TForm1* f1 = nullptr;
    TForm2* f2 = nullptr;

    // Return is what submits the text; clear and the typed characters merely fill the box. The
    // angle has taken effect, or been reported as bad, by the time this returns.
    void typeAngle(const QString& text) {
        f2->edNini->clear();
        QTest::keyClicks(f2->edNini, text);
        QTest::keyClick(f2->edNini, Qt::Key_Return);
    }
    // The match is on the whole name and on case, so "Red" finds neither "red" nor a longer name.
    // Returns null for an unknown name, and callers that read the item's data rely on the name
    // being in the list.
    QListWidgetItem* colourItem(const QString& name) {
        const auto found = f2->ColorListBox1->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }

  private slots:
    // Shows the ruler but not the settings window, so tests that need f2 on screen open it
    // themselves. Also called directly by a test that has torn the program down.
    void init() {
        program = startProgram();
        f1 = Form1;
        f2 = Form2;
        f1->show();
    }
    // f1 and f2 are left stale here; the next init replaces them before they are used.
    void cleanup() { program.reset(); }

    void creationLaysOutTheWindowAndRunsTheSpinBoxSequence() {
        QCOMPARE(f2->size(), QSize(666, 257));
        QCOMPARE(f2->windowTitle(), QStringLiteral("Quillmark V1.3"));
        QVERIFY(f2->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(f2->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(f2->btnIroKetei->text(), QStringLiteral("物差しの\r\n色決定"));
        QCOMPARE(f2->btnMojIroKetei->text(), QStringLiteral("文字の\r\n色決定"));
        // The places show which way angles run: 0° is at the right (x 159), 90° at the bottom (y
        // 193), 180° at the left (x 7) and -90° at the top (y 28). Angles thus grow clockwise, in
        // step with y growing downwards.
        const struct {
            const char* name;
            QRect geometry;
            const char* text;
        } controls[] = {{"btnM90do", {83, 28, 30, 22}, "-90°"},
                        {"btn225", {32, 63, 30, 22}, "225°"},
                        {"btn0do", {159, 111, 30, 22}, "0°"},
                        {"btn90do", {83, 193, 30, 22}, "90°"},
                        {"btn180do", {7, 111, 30, 22}, "180°"}};
        for (const auto& c : controls) {
            auto* b = f2->angleButton(c.name);
            // A failed check returns from the test, so a missing button is named here and never
            // dereferenced below.
            QVERIFY2(b, c.name);
            QCOMPARE(b->geometry(), c.geometry);
            QCOMPARE(b->text(), QString::fromUtf8(c.text));
        }
        QCOMPARE(f2->findChildren<QPushButton*>().size(), 18); // 16 angles, 2 colours
        QCOMPARE(f2->lblGenzai->geometry(), QRect(102, 116, 49, 17));
        QCOMPARE(f2->ListBox1->geometry(), QRect(476, 8, 180, 240));
        QCOMPARE(f2->ImageControl1->geometry(), QRect(428, 209, 40, 40));
        QCOMPARE(f2->ImageControl1->toolTip(), QStringLiteral("Quillmarkを終了する"));
        QCOMPARE(f2->spStrike->toolTip(), QStringLiteral(" Strikeout,"));
        QVERIFY(f2->spBold->font().bold());
        QVERIFY(f2->spStrike->font().strikeOut());
        // After the sequence (7, then 12, then once more) the box shows 12 in 7..20.
        QCOMPARE(f2->SpinBox1->value(), 12);
        QCOMPARE(f2->SpinBox1->minimum(), 7);
        QCOMPARE(f2->SpinBox1->maximum(), 20);
        QCOMPARE(f2->edNini->text(), QStringLiteral("0"));
        // Zero is also the value of the list's Null entry, so having picked nothing and having
        // picked Null look the same.
        QCOMPARE(f2->pickedIro, 0u);
        QCOMPARE(f2->ColorBox1->Color(), 0u);
        // The first show handed the loaded font (defaults: no settings file) to the sample.
        QCOMPARE(f2->lblText->font().family(), QStringLiteral("MyricaM M"));
        // 15 although the spin box reads 12: the first show came after the spin box sequence and
        // replaced the sample's font without touching the box.
        QCOMPARE(qm::fontSize(f2->lblText->font()), 15.0f);
        QCOMPARE(f1->lblKakudo.Font.family(), QStringLiteral("MyricaM M"));
        // The font list comes after the ruler's first frame, sorted without regard to case.
        QTRY_VERIFY(f2->ListBox1->count() > 0);
        // Comparing neighbours is enough to prove the whole order. Equal names pass, since names
        // differing just in case have no order between them.
        for (int i = 1; i < f2->ListBox1->count(); ++i)
            QVERIFY(f2->ListBox1->item(i - 1)->text().compare(f2->ListBox1->item(i)->text(),
                                                              Qt::CaseInsensitive) <= 0);
    }

    void theSpinBoxSetUpDrewTheRulerAtSevenThenTwelve() {
        // The old windows must be gone before the global form pointers and rulerState are taken
        // over by a program built by hand.
        program.reset();
        QCursor::setPos(500, 500);
        // A global that outlives the program, so it still holds the previous angle and colours
        // until it is reset.
        rulerState = {};
        // Watch the runs through the sample font the ruler reads at each drawing.
        auto p = std::make_unique<qm::Program>();
        p->form1 = std::make_unique<TForm1>();
        Form1 = p->form1.get();
        Form1->FormCreate();
        QCOMPARE(Form1->memoriRuns, 0); // the settings window does not exist yet
        p->form2 = std::make_unique<TForm2>();
        Form2 = p->form2.get();
        QList<float> sizes;
        // Qt calls slots in the order they were connected. Connecting before FormCreate is what
        // lets this one read the font ahead of the redraw; connected later, it would see the new
        // size instead of the previous one.
        QObject::connect(Form2->SpinBox1, &QSpinBox::valueChanged, Form2,
                         [&] { sizes << qm::fontSize(Form1->lblKakudo.Font); });
        Form2->FormCreate();
        // This slot runs just before each run the spin box raises, so it sees what the
        // run before drew: nothing yet (the label's own 15), then size 7.
        QCOMPARE(sizes, (QList<float>{15, 7}));
        // Two value changes, to 7 and to 12, account for two runs. The third comes without a value
        // change, which is why sizes has two entries and not three.
        QCOMPARE(Form1->memoriRuns, 3);
        QCOMPARE(qm::fontSize(Form1->lblKakudo.Font), 12.0f);
        // The two windows show one angle differently: 4.3987 would round to 4.4, so the ruler's
        // label cuts digits off where the settings window keeps four decimals.
        QCOMPARE(Form1->lblKakudo.Text, QStringLiteral("4.3"));
        QCOMPARE(Form2->lblGenzai->text(), QStringLiteral("4.3987"));
        // Handing the program to the member lets cleanup destroy it like any other; f1 and f2 have
        // to follow, as they still point at the windows destroyed at the start.
        program = std::move(p);
        f1 = Form1;
        f2 = Form2;
    }

    void anAngleButtonMovesTheHandleToTheFarEndWithoutRedrawingTheScale() {
        // The length is read before the click because turning must keep it, and the expected
        // handle position is computed from it.
        const float width = f1->Rectangle1.Width;
        const int runs = f1->memoriRuns;
        QTest::mouseClick(f2->angleButton("btn45do"), Qt::LeftButton);
        QCOMPARE(rulerState.kakudo, 45.0f);
        QCOMPARE(f1->Rectangle1.RotationAngle, 45.0f);
        QCOMPARE(f1->Rectangle1.Width, width);
        QCOMPARE(f1->memoriRuns, runs);
        // The handle belongs at the bar's origin plus width times (cos, sin). With a width of 400,
        // 45 degrees puts it about 282.8 to the right and 282.8 down. Radians, product and sum are
        // each narrowed to float, the type of the widget fields.
        const float r = static_cast<float>(45.0 * 0.017453292519943295769);
        QCOMPARE(
            f1->Selection1.X,
            static_cast<float>(f1->Rectangle1.X + static_cast<float>(std::cos(double(r)) * width)));
        QCOMPARE(
            f1->Selection1.Y,
            static_cast<float>(f1->Rectangle1.Y + static_cast<float>(std::sin(double(r)) * width)));
        QCOMPARE(f1->lblKakudo.Text, QStringLiteral("45"));
        QCOMPARE(f2->lblGenzai->text(), QStringLiteral("45"));
        QTest::mouseClick(f2->angleButton("btnM90do"), Qt::LeftButton);
        // The sign is kept: -90 is stored and shown as such, not turned into 270.
        QCOMPARE(rulerState.kakudo, -90.0f);
        QCOMPARE(f2->lblGenzai->text(), QStringLiteral("-90"));
    }

    // What a press or a typed angle leaves, as one line the Windows build also writes.
    QString stateLine() const {
        using qm::numberText;
        // The angle in the state, the settings window's text and the ruler's label stand side by
        // side, so one of them lagging behind shows up. After the 45 button the middle reads
        // "genzai=45 label=45".
        return QString::fromStdString("a=" + numberText(rulerState.kakudo) + " genzai=") +
               f2->lblGenzai->text() + QStringLiteral(" label=") + f1->lblKakudo.Text +
               QString::fromStdString(" handle=" + numberText(f1->Selection1.X) + "," +
                                      numberText(f1->Selection1.Y) +
                                      " w=" + numberText(f1->Rectangle1.Width));
    }

    // The cases run one after another on the same windows, so each starts from the state the one
    // before left. Reordering the tables can change the expected lines.
    void theAngleButtonsAndTypedAnglesLeaveTheRecordedState() {
        Reports reports;
        for (const auto& c : kAngleButtonCases) {
            QTest::mouseClick(f2->angleButton(c.input), Qt::LeftButton);
            QCOMPARE(stateLine(), QString::fromUtf8(c.after));
        }
        for (const auto& c : kTypedAngleCases) {
            typeAngle(QString::fromUtf8(c.input));
            QCOMPARE(stateLine(), QString::fromUtf8(c.after));
            // Takes at most one report per case. A surplus one stays in the list and upsets a
            // later case or, at the latest, the check that the list is empty.
            QCOMPARE(reports.texts.isEmpty() ? QString() : reports.texts.takeFirst(),
                     c.report ? QString::fromUtf8(c.report) : QString());
        }
        // Other keys are the edit box's own.
        QTest::keyClick(f2->edNini, Qt::Key_Escape);
        QVERIFY(reports.texts.isEmpty());
    }

    // Adds the text the ruler offers as its measurement. It returns a QString, as stateLine does,
    // so Qt Test does not run either as a test although they stand among the slots.
    QString placedLine() const {
        return stateLine() + QStringLiteral(" copy=") + f1->measurement();
    }

    // Tries each change after each way of placing the ruler. Nothing is reset in between, so
    // colours, bold and size carry on from one placing to the next.
    void aColourOrFontChangeNeverMovesTheRuler() {
        Reports reports;
        for (const auto& p : kAppearancePlacings) {
            const QString how = QString::fromUtf8(p.how);
            if (how.startsWith(QLatin1String("button "))) {
                // "button " has seven characters, so "button btn45do" leaves "btn45do"; "typed "
                // below has six.
                QTest::mouseClick(f2->angleButton(how.mid(7).toLatin1().constData()),
                                  Qt::LeftButton);
            } else if (how.startsWith(QLatin1String("typed "))) {
                typeAngle(how.mid(6));
            } else if (how == QLatin1String("key Plus")) {
                QTest::keyClick(f1, Qt::Key_Plus);
            } else {
                // Any other placing is a drag, from 25 right of and below the handle's position to
                // a point 400 from the bar's origin at 47 degrees, an offset of about (272.8,
                // 292.5). Rounding to whole pixels means the angle reached need not be exactly 47.
                const double a = 47 * M_PI / 180;
                const QPointF from(std::round(f1->Selection1.X + 25),
                                   std::round(f1->Selection1.Y + 25));
                const QPointF to(std::round(f1->Rectangle1.X + 400 * std::cos(a)),
                                 std::round(f1->Rectangle1.Y + 400 * std::sin(a)));
                drag(f1, from, to, 6, Qt::ShiftModifier);
            }
            // Checked against the recording first, then used as the reference for the changes that
            // follow.
            const QString placed = placedLine();
            QCOMPARE(placed, QString::fromUtf8(p.after));
            for (const char* change : kAppearanceChanges) {
                const QString c = QString::fromUtf8(change);
                if (c.startsWith(QLatin1String("bar ")) || c.startsWith(QLatin1String("mark "))) {
                    // What follows the first space is the colour's name: "bar Red" selects Red.
                    // Selecting just picks it; the click below applies it to the bar or to the
                    // marks.
                    f2->ColorListBox1->setCurrentItem(colourItem(c.mid(c.indexOf(' ') + 1)));
                    QTest::mouseClick(c.startsWith(QLatin1String("bar ")) ? f2->btnIroKetei
                                                                          : f2->btnMojIroKetei,
                                      Qt::LeftButton);
                } else if (c == QLatin1String("bold")) {
                    QTest::mouseClick(f2->spBold, Qt::LeftButton);
                } else {
                    // Climbs from 12 across the placings. At the maximum of 20 a further step
                    // changes nothing.
                    f2->SpinBox1->stepUp();
                }
                // Compared with the placing itself and not with the previous change, so small
                // shifts cannot add up unnoticed. The message names both the placing and the
                // change.
                QVERIFY2(placedLine() == placed, qPrintable(how + QStringLiteral(", then ") + c +
                                                            QStringLiteral(": ") + placedLine()));
            }
        }
        QVERIFY(reports.texts.isEmpty());
    }

    void theSettingsAndHelpWindowsOpenAboveTheRulerAndReportsBelongToThem() {
        f1->pmColor->trigger(); // the menu's first item
        QVERIFY(f2->isVisible());
        for (QWidget* w : {static_cast<QWidget*>(f2), static_cast<QWidget*>(Form5)}) {
            // The settings window is already open, so the help window is opened in its own round.
            if (w == Form5) f1->pmAbout->trigger();
            // A widget has no window handle until its native window exists, so this must hold
            // before the parent is asked for.
            QVERIFY(w->windowHandle());
            QCOMPARE(w->windowHandle()->transientParent(), f1->windowHandle());
            QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
            // On the monitor of the ruler's zero point (the only one here), beside it.
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            QVERIFY(area.contains(w->frameGeometry()));
            QVERIFY(!w->frameGeometry().contains(
                QPoint(int(f1->Left() + f1->Rectangle1.X), int(f1->Top() + f1->Rectangle1.Y))));
        }
        // A report from a typed angle opens above the settings window it concerns.
        f2->activateWindow();
        // Activation is up to the window system and arrives later, so the typing waits for it.
        QVERIFY(QTest::qWaitForWindowActive(f2));
        // A QPointer turns null if its widget is destroyed, so it can be compared after the box
        // has closed.
        QPointer<QWidget> owner;
        QString shown;
        // The message box blocks inside typeAngle until it is closed, so the answer has to be
        // queued beforehand. The timer fires in the box's own event loop, notes owner and text and
        // accepts it. If no box appears, both stay empty and the comparisons below fail.
        QTimer::singleShot(0, f2, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                owner = box->parentWidget();
                shown = box->text();
                box->accept();
            }
        });
        typeAngle(QStringLiteral("abc"));
        QCOMPARE(shown, QStringLiteral("'abc' は浮動小数点数ではありません."));
        QCOMPARE(owner.data(), static_cast<QWidget*>(f2));
    }

    void theColourListHoldsTheNamedColoursThenNull() {
        auto* list = f2->ColorListBox1;
        // 147 named colours at 0 to 146, then Null at 147.
        QCOMPARE(list->count(), 148);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Aliceblue"));
        QCOMPARE(list->item(146)->text(), QStringLiteral("Yellowgreen"));
        QCOMPARE(list->item(147)->text(), QStringLiteral("Null"));
        QCOMPARE(list->item(147)->data(Qt::UserRole).toUInt(), 0u);
        // The top byte is alpha, then red, green and blue: opaque red here. Null is zero
        // throughout, alpha included.
        QCOMPARE(colourItem(QStringLiteral("Red"))->data(Qt::UserRole).toUInt(), 0xFFFF0000u);
        // Both spellings have an entry of their own.
        QVERIFY(colourItem(QStringLiteral("Gray")) && colourItem(QStringLiteral("Grey")));
        QVERIFY(!list->item(0)->icon().isNull()); // a swatch
    }

    // Choosing takes two steps: selecting fills pickedIro and the preview box, and a button then
    // copies the pick to the ruler.
    void pickedColoursApplyToTheBarAndTheMarks() {
        const int runs = f1->memoriRuns;
        f2->ColorListBox1->setCurrentItem(colourItem(QStringLiteral("Red")));
        QCOMPARE(f2->pickedIro, 0xFFFF0000u);
        QCOMPARE(f2->ColorBox1->Color(), 0xFFFF0000u);
        QCOMPARE(rulerState.sasiIro, qm::kGreenYellow); // not applied yet
        QTest::mouseClick(f2->btnIroKetei, Qt::LeftButton);
        QCOMPARE(rulerState.sasiIro, 0xFFFF0000u);
        QCOMPARE(f1->Rectangle1.Fill, 0xFFFF0000u);
        QCOMPARE(f1->Circle1Fill, 0xFFFF0000u);
        f2->ColorListBox1->setCurrentItem(colourItem(QStringLiteral("Navy")));
        QTest::mouseClick(f2->btnMojIroKetei, Qt::LeftButton);
        QCOMPARE(rulerState.mojIro, 0xFF000080u);
        QCOMPARE(f1->lblKakudo.Color, 0xFF000080u);
        // One redraw for each button; the two selections caused none.
        QCOMPARE(f1->memoriRuns, runs + 2);
    }

    // The buttons do not insist on a pick: they apply pickedIro as it stands, which is zero at the
    // start.
    void applyingBeforeAnyPickGivesNull() {
        QTest::mouseClick(f2->btnMojIroKetei, Qt::LeftButton);
        QCOMPARE(rulerState.mojIro, 0u);
        QTest::mouseClick(f2->btnIroKetei, Qt::LeftButton);
        QCOMPARE(rulerState.sasiIro, 0u);
        QCOMPARE(f1->Rectangle1.Fill, 0u);
    }

    void styleButtonsToggleAndRedrawEachTime() {
        const QFont before = f2->lblText->font();
        const int runs = f1->memoriRuns;
        QTest::mouseClick(f2->spBold, Qt::LeftButton);
        // Relies on the default font not being bold, so that the first click turns it on and the
        // second restores it.
        QVERIFY(f2->lblText->font().bold());
        QVERIFY(f1->lblKakudo.Font.bold());
        QCOMPARE(f1->memoriRuns, runs + 1);
        QTest::mouseClick(f2->spBold, Qt::LeftButton);
        QCOMPARE(f2->lblText->font().bold(), before.bold());
        QCOMPARE(f1->memoriRuns, runs + 2);
        for (auto* b : {f2->spItalic, f2->spUnder, f2->spStrike})
            QTest::mouseClick(b, Qt::LeftButton);
        const QFont now = f2->lblText->font();
        QVERIFY(now.italic() && now.underline() && now.strikeOut());
        // Compares the styles as a set, so one the ruler has beyond the sample's would fail too.
        QCOMPARE(qm::fromQFont(f1->lblKakudo.Font).style, qm::fromQFont(now).style);
    }

    void aFamilyThatIsNotInstalledIsDrawnWithAnInstalledOne() {
        // The sample keeps the family the file names; what draws it is a family that
        // is there, found without Qt's search of every font. Sizes and styles stay.
        QFont missing(QStringLiteral("MyricaM M"));
        qm::setFontSize(missing, 19);
        missing.setBold(true);
        const QFont drawn = qm::drawingFont(missing);
        // Holds just where MyricaM M is not installed; an installed family comes back unchanged,
        // as checked below.
        QVERIFY(drawn.family() != missing.family());
        QVERIFY(QFontDatabase::hasFamily(drawn.family()));
        QCOMPARE(qm::fontSize(drawn), 19.0f);
        QVERIFY(drawn.bold());
        QCOMPARE(qm::drawingFont(missing), drawn); // asked again: the same
        const QFont installed(drawn.family());
        QCOMPARE(qm::drawingFont(installed), installed);
        QCOMPARE(qm::drawingFont(missing), drawn); // after another font
    }

    void theFontListWaitsForTheFirstFrameOrTheWindow() {
        // Listing every installed family is kept off the road to the ruler's first
        // frame: creation lists nothing, the frame's aftermath or the settings
        // window's first showing does, once.
        program.reset();
        // Both ways of filling the list are tried, each on a fresh program. The loop uses the
        // global Form1 and Form2 because f1 and f2 still point at destroyed windows.
        for (const bool showSettings : {false, true}) {
            program = startProgram();
            QCOMPARE(Form2->ListBox1->count(), 0);
            if (showSettings) {
                Form2->show();
                // Showing the settings window must fill the list before show returns, so there is
                // no waiting here. In the other round it is filled later, from the event loop.
                QVERIFY(Form2->ListBox1->count() > 0);
            } else {
                Form1->show();
                QTRY_VERIFY(Form2->ListBox1->count() > 0);
            }
            const int count = Form2->ListBox1->count();
            // A second frame must not list the families again, which would change the count.
            Form1->repaint();
            QCoreApplication::processEvents();
            QCOMPARE(Form2->ListBox1->count(), count);
            program.reset();
        }
        // The loop ends with no program, so this builds one and makes f1 and f2 valid again for
        // cleanup.
        init();
    }

    void theFontListAndSizeChangeTheSample() {
        QTRY_VERIFY(f2->ListBox1->count() > 0);
        const int runs = f1->memoriRuns;
        const QString family = f2->lblText->font().family();
        f2->ListBox1->clearSelection();
        // Called directly because a real click on an entry would select it, and the empty
        // selection is the case wanted.
        f2->ListBox1Click(); // nothing selected: nothing happens
        QCOMPARE(f2->lblText->font().family(), family);
        QCOMPARE(f1->memoriRuns, runs);
        auto* item = f2->ListBox1->item(f2->ListBox1->count() - 1);
        // A list view receives its mouse events on the viewport, and visualItemRect gives viewport
        // coordinates.
        QTest::mouseClick(f2->ListBox1->viewport(), Qt::LeftButton, {},
                          f2->ListBox1->visualItemRect(item).center());
        QCOMPARE(f2->lblText->font().family(), item->text());
        QCOMPARE(f1->lblKakudo.Font.family(), item->text());
        QCOMPARE(f1->memoriRuns, runs + 1);
        // 18 differs from the current 12, so the spin box signals a change; setting 12 again would
        // signal nothing and redraw nothing.
        f2->SpinBox1->setValue(18);
        QCOMPARE(qm::fontSize(f2->lblText->font()), 18.0f);
        QCOMPARE(qm::fontSize(f1->lblKakudo.Font), 18.0f);
        QCOMPARE(f1->memoriRuns, runs + 2);
    }

    void thePicturesOpenHelpAndQuit() {
        QVERIFY(!Form5->isVisible());
        QTest::mouseClick(f2->ImageControl2, Qt::LeftButton);
        QVERIFY(Form5->isVisible());
        QTest::mouseClick(f2->ImageControl1, Qt::LeftButton);
        // The first picture quits, seen here by the ruler's window going away.
        QVERIFY(!f1->isVisible());
    }

    void closingTheSettingsWindowHidesItAndKeepsItsContents() {
        f1->pmColor->trigger();
        QVERIFY(f2->isVisible());
        // Set without Return, so no angle is submitted: it is unsent text that must survive
        // closing.
        f2->edNini->setText(QStringLiteral("12.5"));
        f2->close();
        QVERIFY(!f2->isVisible());
        QVERIFY(f1->isVisible());
        f1->pmColor->trigger();
        QCOMPARE(f2->edNini->text(), QStringLiteral("12.5"));
    }

    void theHelpWindowShowsItsFixedReadOnlyText() {
        TForm5* f5 = Form5;
        QCOMPARE(f5->size(), QSize(492, 653));
        QCOMPARE(f5->windowTitle(), QStringLiteral("Quillmark Help"));
        const QStringList lines = f5->Memo1->toPlainText().split(u'\n');
        // The text ends in a line break, so split gives an empty last entry, index 51, which is
        // counted here. Adding a line to the help text moves the indices below it.
        QCOMPARE(lines.size(), 52);
        QCOMPARE(lines[0], QStringLiteral("Quillmark V1.3"));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QStringLiteral("【ソフトの概要】"));
        QCOMPARE(lines[20], QString(78, u'/'));
        QCOMPARE(lines[32], QStringLiteral("【キーボードとコピー】"));
        QCOMPARE(lines[44], QStringLiteral("【変更履歴】"));
        QVERIFY(lines[49].startsWith(QStringLiteral("V1.3")));
        QCOMPARE(lines[51], QString());
        QCOMPARE(qm::fontSize(f5->Memo1->font()), 14.0f);
        // This build says what it is made with and where it is tested, nothing more.
        QVERIFY(lines.contains(QString::fromUtf8(qm::texts::text(qm::texts::Id::MadeWithQt))));
        QVERIFY(!f5->Memo1->toPlainText().contains(QStringLiteral("Windows 11")));
        QCOMPARE(f5->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        f1->pmAbout->trigger();
        // The scroll range depends on the laid-out width, so it is checked once the window has
        // been opened. Zero means that wrapping leaves nothing to scroll sideways.
        QCOMPARE(f5->Memo1->horizontalScrollBar()->maximum(), 0);
        const QString text = f5->Memo1->toPlainText();
        QTest::keyClicks(f5->Memo1, QStringLiteral("typed"));
        QTest::keyClick(f5->Memo1, Qt::Key_Delete);
        QCOMPARE(f5->Memo1->toPlainText(), text);
        f5->Memo1->selectAll();
        // Sizes are compared, not texts: selectedText gives line breaks as U+2029 instead of a
        // newline, one character for one. Selecting must still work in the read-only box so that
        // the text can be copied.
        QCOMPARE(f5->Memo1->textCursor().selectedText().size(), text.size());
    }
};

// Supplies main with the application object. The moc output is included after the class because a
// Q_OBJECT class defined in a source file needs its generated code in the same unit.
QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
