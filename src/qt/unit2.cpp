/*
 * Builds the settings window and passes what is chosen in it on to the ruler. The constructor
 * places the controls from the design tables, and FormCreate then sets the starting font size and
 * connects the size box. The sample label lblText holds the chosen font: the family, size and
 * style handlers each copy its font, change one property, write it back and call
 * Form1->mojIroChange. Colours take two steps: the list sets pickedIro, and one of two buttons
 * copies that into rulerState and tells the ruler. Most handlers use Form1 unchecked, so it must
 * exist before the user can reach them.
 */
#include "unit2.h"

#include "app_texts.h"
#include "decimal_text.h"
#include "failure_report.h"
#include "language_choice.h"
#include "named_colors.h"
#include "ruler_texts.h"
#include "sample_font.h"
#include "settings_design.h"
#include "system_fonts.h"
#include "unit1.h"
#include "unit5.h"
#include "widgets.h"

#include <QCollator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>

// Starts null and is cleared again by the destructor, so code that may run before or after the
// window's life, such as the ruler's painting, tests it first.
TForm2* Form2 = nullptr;

namespace {

namespace d = qm::design;

// Hands back the widget it was given, so construction and placing fit in one expression. The
// object name set here is what angleButton later searches by.
template <class W> W* place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

template <class W> W* place(W* w, const d::Control& c) {
    return place(w, c.name, c.x, c.y, c.w, c.h);
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QLabel* label(QWidget* parent, const d::Control& c) {
    return place(new QLabel(text(d::caption(c)), parent), c);
}

// Draws on white, so a translucent colour appears as its blend with white. The value 0 has no
// alpha: its fill adds nothing and the diagonal beneath stays visible.
QIcon swatch(qm::TAlphaColor c) {
    QPixmap pm(14, 14);
    pm.fill(Qt::white);
    QPainter p(&pm);
    if (c == 0) { // Null: nothing but a frame with a diagonal
        p.setPen(Qt::gray);
        p.drawLine(0, 13, 13, 0);
    }
    p.fillRect(pm.rect(), QColor::fromRgba(c));
    p.setPen(Qt::darkGray);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so a 13 by 13
    // rectangle covers pixels 0 to 13 of the 14.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

// The button's caption wears the style it switches. Being checkable, the button flips itself on a
// click before the handler runs; showStyles then sets it from the sample font, which has the last
// word.
QToolButton* styleButton(QWidget* parent, const d::Control& c, void (*style)(QFont&)) {
    auto* b = place(new QToolButton(parent), c);
    b->setText(text(d::caption(c)));
    b->setToolTip(text(d::hint(c)));
    b->setAutoRaise(false);
    b->setCheckable(true); // pressed while its style is on
    QFont f = b->font();
    style(f);
    b->setFont(f);
    return b;
}

} // namespace

TForm2::TForm2() {
    setObjectName(QStringLiteral("Form2"));
    // On top as the ruler is, so that the ruler never hides it.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(text(d::kDesignCaption));
    setFixedSize(d::kSettingsClientW, d::kSettingsClientH);
    QFont base = font();
    // Sized in pixels because the controls' places and sizes are fixed too; a point size would
    // vary with the screen's DPI.
    base.setPixelSize(d::kDialogFontPixels);
    setFont(base);

    lblMidasi = label(this, d::lblMidasi);
    for (const auto& a : d::kAngleButtons) {
        auto* b = place(new QPushButton(text(a.text), this), a.name, a.x, a.y, d::kAngleButtonW,
                        d::kAngleButtonH);
        // Copied for the lambda to hold by value, since the click comes after the loop has ended.
        const float angle = a.angle;
        qm::connectGuarded(b, &QPushButton::clicked, this,
                           [this, angle] { angleButtonClick(angle); });
    }
    lblgenzaiMidasi = label(this, d::lblgenzaiMidasi);
    lblGenzai = label(this, d::lblGenzai);
    lblGenzai->setAccessibleDescription(qm::ui::tr(d::Id::CurrentAngleDescription));
    lblNini = label(this, d::lblNini);
    edNini = place(new QLineEdit(text(d::caption(d::edNini)), this), d::edNini);
    // The filter sees Enter before the line edit does; see eventFilter.
    edNini->installEventFilter(this);

    ColorListBox1 = place(new QListWidget(this), d::ColorListBox1);
    for (const auto& c : qm::kNamedColors) {
        auto* item =
            new QListWidgetItem(swatch(c.value), QString::fromLatin1(c.name), ColorListBox1);
        // Stored as an unsigned value, which listColor and showRulerState read back with toUInt.
        // The item's text is for display.
        item->setData(Qt::UserRole, QVariant::fromValue<uint>(c.value));
    }
    qm::connectGuarded(ColorListBox1, &QListWidget::itemSelectionChanged, this,
                       [this] { ColorListBox1Change(); });
    ColorBox1 = place(new qm::ColorBox(this), d::ColorBox1);

    btnIroKetei = place(new QPushButton(text(d::caption(d::btnIroKetei)), this), d::btnIroKetei);
    btnMojIroKetei =
        place(new QPushButton(text(d::caption(d::btnMojIroKetei)), this), d::btnMojIroKetei);
    qm::connectGuarded(btnIroKetei, &QPushButton::clicked, this, [this] { btnIroKeteiClick(); });
    qm::connectGuarded(btnMojIroKetei, &QPushButton::clicked, this,
                       [this] { btnMojIroKeteiClick(); });

    lblText = label(this, d::lblText);
    spBold = styleButton(this, d::spBold, [](QFont& f) { f.setBold(true); });
    spItalic = styleButton(this, d::spItalic, [](QFont& f) { f.setItalic(true); });
    spUnder = styleButton(this, d::spUnder, [](QFont& f) { f.setUnderline(true); });
    spStrike = styleButton(this, d::spStrike, [](QFont& f) { f.setStrikeOut(true); });
    qm::connectGuarded(spBold, &QToolButton::clicked, this, [this] { spBoldClick(); });
    qm::connectGuarded(spItalic, &QToolButton::clicked, this, [this] { spItalicClick(); });
    qm::connectGuarded(spUnder, &QToolButton::clicked, this, [this] { spUnderClick(); });
    qm::connectGuarded(spStrike, &QToolButton::clicked, this, [this] { spStrikeClick(); });

    SpinBox1 = new QSpinBox(this);
    SpinBox1->setObjectName(QString::fromLatin1(d::SpinBox1.name));
    SpinBox1->move(d::SpinBox1.x, d::SpinBox1.y);
    SpinBox1->resize(SpinBox1->sizeHint());
    SpinBox1->setToolTip(text(d::hint(d::SpinBox1)));
    SpinBox1->setCursor(Qt::IBeamCursor);
    // The size box's signal is connected in FormCreate, not here, so this range and value leave
    // the sample font alone.
    SpinBox1->setRange(d::kSpinStartMin, d::kSpinStartMax);
    SpinBox1->setValue(d::kSpinStartMin);

    ImageControl2 =
        place(new qm::ImageControl(QStringLiteral(":/images/help.svg"), this), d::ImageControl2);
    ImageControl2->setToolTip(text(d::hint(d::ImageControl2)));
    ImageControl2->setAccessibleName(text(d::hint(d::ImageControl2)));
    ImageControl2->onClick = [this] { qm::guarded([&] { ImageControl2Click(); }); };
    ImageControl1 =
        place(new qm::ImageControl(QStringLiteral(":/images/exit.svg"), this), d::ImageControl1);
    ImageControl1->setToolTip(text(d::hint(d::ImageControl1)));
    ImageControl1->setAccessibleName(text(d::hint(d::ImageControl1)));
    ImageControl1->onClick = [this] { qm::guarded([&] { ImageControl1Click(); }); };

    ListBox1 = place(new QListWidget(this), d::ListBox1);
    // Both signals come from the user's click or activation, not from setCurrentItem, so
    // showRulerState can select a family without applying it. One gesture may raise both; the
    // second just sets the same family again.
    qm::connectGuarded(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    qm::connectGuarded(ListBox1, &QListWidget::itemActivated, this, [this] { ListBox1Click(); });

    qm::centreOnScreen(this, QSize(d::kSettingsClientW, d::kSettingsClientH));
}

// Sets the texts again through the same lookups the constructor used. Entries without a text id
// keep what they have. The two colour buttons stand apart because FormCreate gives them other
// captions than their design entries.
void TForm2::retranslate() {
    const std::pair<QWidget*, const d::Control*> captions[] = {
        {lblMidasi, &d::lblMidasi},
        {lblgenzaiMidasi, &d::lblgenzaiMidasi},
        {lblNini, &d::lblNini},
        {spBold, &d::spBold},
        {spItalic, &d::spItalic},
        {spUnder, &d::spUnder},
        {spStrike, &d::spStrike},
        {SpinBox1, &d::SpinBox1},
        {ImageControl2, &d::ImageControl2},
        {ImageControl1, &d::ImageControl1}};
    for (const auto& [w, c] : captions) {
        if (c->text != d::Id::None) {
            // The casts pick the matching setText; a widget that is neither label nor button gets
            // its hint alone.
            if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text(d::caption(*c)));
            if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text(d::caption(*c)));
        }
        if (c->hint != d::Id::None) w->setToolTip(text(d::hint(*c)));
    }
    ImageControl2->setAccessibleName(text(d::hint(d::ImageControl2)));
    ImageControl1->setAccessibleName(text(d::hint(d::ImageControl1)));
    lblGenzai->setAccessibleDescription(qm::ui::tr(d::Id::CurrentAngleDescription));
    btnIroKetei->setText(qm::ui::tr(d::kIroKeteiCaption));
    btnMojIroKetei->setText(qm::ui::tr(d::kMojIroKeteiCaption));
}

TForm2::~TForm2() {
    // Cleared only when it points here, so destroying another instance leaves the pointer alone.
    if (Form2 == this) Form2 = nullptr;
}

// To be called once: a second call would connect the size box again, and each change would then be
// handled twice.
void TForm2::FormCreate() {
    btnIroKetei->setText(qm::ui::tr(d::kIroKeteiCaption));
    btnMojIroKetei->setText(qm::ui::tr(d::kMojIroKeteiCaption));
    setWindowTitle(text(d::kSettingsCaption));

    QFont f = lblText->font();
    qm::setFontSize(f, d::kSampleStartSize);
    lblText->setFont(f);
    // The spin box announces every move of its value; its set-up below therefore
    // redraws the ruler at size 7, then 12.
    qm::connectGuarded(SpinBox1, &QSpinBox::valueChanged, this, [this] { SpinBox1Change(); });
    SpinBox1->setMinimum(d::kSizeMin);
    SpinBox1->setMaximum(d::kSizeMax);
    SpinBox1->setValue(d::kSizeStart);
    SpinBox1->setSingleStep(1);
    // valueChanged comes only when the value differs, so this direct call makes sure that the
    // sample and the ruler take the starting size.
    SpinBox1Change();
}

// Asked for by the ruler after its first frame and by showEvent, whichever comes first; the flag
// turns later calls into nothing.
void TForm2::fillFontList() {
    if (fontListFilled_) return;
    fontListFilled_ = true;
    std::vector<std::string> names;
    qm::PlatformExtensions().GetSystemFonts(names);
    QStringList fonts;
    fonts.reserve(qsizetype(names.size()));
    for (const auto& n : names)
        fonts << QString::fromStdString(n);
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names differing only in case may compare equal here; the stable sort keeps those in the
    // order the system gave.
    std::stable_sort(fonts.begin(), fonts.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    ListBox1->clear();
    ListBox1->addItems(fonts);
}

// Finds the button by the object name place gave it; null when no button has that name.
QPushButton* TForm2::angleButton(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void TForm2::angleButtonClick(float angle) {
    Form1->kakudoSet(angle);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edNini && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            qm::guarded([&] { edNiniKeyDown(key); });
            // Consumes the key, so neither the line edit nor the window handles Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Throws on text that is no angle, before the ruler is touched, so its angle stays. The caller has
// to catch: eventFilter wraps the call because exceptions must not pass through Qt's event
// handling.
void TForm2::edNiniKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    const QString text = edNini->text();
    const auto angle =
        qm::parseAngleText(text.toStdString(), qm::ui::decimalSeparator().toStdString());
    if (!angle)
        throw qm::Failure(QString::fromStdString(
            qm::texts::format1(qm::texts::Id::NotAFloat, text.toStdString())));
    Form1->kakudoSet(*angle);
}

// Gives 0, the null colour, when nothing is selected.
qm::TAlphaColor TForm2::listColor() const {
    const auto selected = ColorListBox1->selectedItems();
    if (selected.isEmpty()) return 0;
    return selected.front()->data(Qt::UserRole).toUInt();
}

// The ruler does not change yet: pickedIro waits for either colour button, and one pick can serve
// both. This also runs when showRulerState moves the selection.
void TForm2::ColorListBox1Change() {
    ColorBox1->setColor(listColor());
    pickedIro = listColor();
}

void TForm2::btnIroKeteiClick() {
    // Written before the call, because the ruler's drawing takes the bar's colour from rulerState.
    rulerState.sasiIro = pickedIro;
    Form1->sasiIroChange(rulerState.sasiIro);
}

void TForm2::btnMojIroKeteiClick() {
    rulerState.mojIro = pickedIro;
    Form1->mojIroChange(rulerState.mojIro);
}

void TForm2::ListBox1Click() {
    const auto selected = ListBox1->selectedItems();
    if (selected.isEmpty()) return;
    QFont f = lblText->font();
    f.setFamily(selected.front()->text());
    lblText->setFont(f);
    // The colour is the same as before; the call is made so that the ruler is redrawn with the
    // sample's new font.
    Form1->mojIroChange(rulerState.mojIro);
}

// Flips the property found in the font, not the button's own state. With a bold sample, get gives
// true, set receives false, and showStyles leaves the bold button up.
void TForm2::toggleStyle(void (*set)(QFont&, bool), bool (*get)(const QFont&)) {
    QFont f = lblText->font();
    set(f, !get(f));
    lblText->setFont(f);
    showStyles();
    Form1->mojIroChange(rulerState.mojIro);
}

void TForm2::showStyles() {
    const QFont f = lblText->font();
    // setChecked does not emit clicked, so showing the styles cannot toggle them again.
    spBold->setChecked(f.bold());
    spItalic->setChecked(f.italic());
    spUnder->setChecked(f.underline());
    spStrike->setChecked(f.strikeOut());
}

// Brings the controls into line with the sample font and the bar's colour without altering either.
void TForm2::showRulerState() {
    const QFont f = lblText->font();
    {
        // The box shows the size; it is no change of the size.
        const QSignalBlocker quiet(SpinBox1);
        // Rounded for display: a size of 12.4 shows as 12. Were the signal not blocked,
        // SpinBox1Change would write the 12 back into the sample font.
        SpinBox1->setValue(int(std::lround(qm::fontSize(f))));
    }
    // Matches the whole name, ignoring case. The list must be filled by now, or no family is found
    // and the selection is cleared.
    const auto families = ListBox1->findItems(f.family(), Qt::MatchFixedString);
    if (!families.isEmpty()) {
        ListBox1->setCurrentItem(families.front());
        ListBox1->scrollToItem(families.front());
    } else {
        ListBox1->clearSelection();
    }
    showStyles();
    // The bar's colour when it is a named one; picking it is what the list's change does.
    QListWidgetItem* named = nullptr;
    // Stops at the first match, so of two names with one value the earlier is chosen.
    for (int i = 0; i < ColorListBox1->count() && !named; ++i)
        if (ColorListBox1->item(i)->data(Qt::UserRole).toUInt() == rulerState.sasiIro)
            named = ColorListBox1->item(i);
    if (named) {
        // A change of selection here reaches ColorListBox1Change, so pickedIro becomes the bar's
        // colour. With no named match, the earlier pick stays.
        ColorListBox1->setCurrentItem(named);
        ColorListBox1->scrollToItem(named);
    }
}

void TForm2::showEvent(QShowEvent* e) {
    // Spontaneous show events come from the window system, as on restoring a minimised window; the
    // window then keeps its place.
    if (Form1 && !e->spontaneous()) Form1->placeAbove(this);
    fillFontList();
    qm::swallowed([&] { showRulerState(); });
    QWidget::showEvent(e);
}

void TForm2::spBoldClick() {
    toggleStyle([](QFont& f, bool on) { f.setBold(on); }, [](const QFont& f) { return f.bold(); });
}
void TForm2::spItalicClick() {
    toggleStyle([](QFont& f, bool on) { f.setItalic(on); },
                [](const QFont& f) { return f.italic(); });
}
void TForm2::spUnderClick() {
    toggleStyle([](QFont& f, bool on) { f.setUnderline(on); },
                [](const QFont& f) { return f.underline(); });
}
void TForm2::spStrikeClick() {
    toggleStyle([](QFont& f, bool on) { f.setStrikeOut(on); },
                [](const QFont& f) { return f.strikeOut(); });
}

void TForm2::SpinBox1Change() {
    QFont f = lblText->font();
    qm::setFontSize(f, float(SpinBox1->value()));
    lblText->setFont(f);
    // Tested here because FormCreate's set-up reaches this handler too, not just the user.
    if (Form1) Form1->mojIroChange(rulerState.mojIro);
}

void TForm2::ImageControl1Click() {
    // Closes the ruler, not just this window.
    Form1->close();
}

void TForm2::ImageControl2Click() {
    if (Form5 && !Form5->isVisible()) Form5->show();
}
