#include "unit2.h"

#include "app_texts.h"
#include "decimal_text.h"
#include "failure_report.h"
#include "named_colors.h"
#include "sample_font.h"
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
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

TForm2* Form2 = nullptr;

namespace {

constexpr int kClientW = 666, kClientH = 257;
constexpr int kSpinStartMax = 100;
constexpr int kSizeMin = 7, kSizeMax = 20, kSizeStart = 12;
constexpr float kSampleStartSize = 12;

struct AngleButton {
    const char* name;
    int x, y;
    const char* text;
    float angle;
};

// Laid out round "現在角度" like a dial: each button sits where its angle points.
constexpr AngleButton kAngleButtons[] = {
    {"btnM90do", 83, 28, "-90°", -90},  {"btn240do", 49, 40, "240°", 240},
    {"btnM60do", 116, 40, "-60°", -60}, {"btn225", 32, 63, "225°", 225},
    {"btnM45do", 136, 63, "-45°", -45}, {"btn210do", 14, 86, "210°", 210},
    {"btnM30do", 150, 86, "-30°", -30}, {"btn180do", 7, 111, "180°", 180},
    {"btn0do", 159, 111, "0°", 0},      {"btn150do", 18, 135, "150°", 150},
    {"btn30do", 150, 135, "30°", 30},   {"btn135do", 32, 159, "135°", 135},
    {"btn45do", 134, 159, "45°", 45},   {"btn120do", 49, 183, "120°", 120},
    {"btn60do", 116, 183, "60°", 60},   {"btn90do", 83, 193, "90°", 90},
};

template <class W> W* place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    return place(new QLabel(text, parent), name, x, y, w, h);
}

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
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

QToolButton* styleButton(QWidget* parent, const char* name, const char* letter, const QString& hint,
                         int x, int y, void (*style)(QFont&)) {
    auto* b = place(new QToolButton(parent), name, x, y, 20, 22);
    b->setText(QString::fromLatin1(letter));
    b->setToolTip(hint);
    b->setAutoRaise(false);
    QFont f = b->font();
    style(f);
    b->setFont(f);
    return b;
}

} // namespace

TForm2::TForm2() {
    setObjectName(QStringLiteral("Form2"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Quillmark"));
    setFixedSize(kClientW, kClientH);
    QFont base = font();
    base.setPixelSize(12);
    setFont(base);

    lblMidasi = label(this, "lblMidasi", QStringLiteral("諸設定"), 8, 4, 172, 17);
    for (const auto& a : kAngleButtons) {
        auto* b = place(new QPushButton(QString::fromUtf8(a.text), this), a.name, a.x, a.y, 30, 22);
        const float angle = a.angle;
        qm::connectGuarded(b, &QPushButton::clicked, this,
                           [this, angle] { angleButtonClick(angle); });
    }
    lblgenzaiMidasi = label(this, "lblgenzaiMidasi", QStringLiteral("現在角度"), 45, 116, 49, 17);
    lblGenzai = label(this, "lblGenzai", QStringLiteral("0°"), 102, 116, 49, 17);
    lblGenzai->setAccessibleDescription(QStringLiteral("現在の角度"));
    lblNini = label(this, "lblNini", QStringLiteral("任意角度"), 8, 226, 52, 17);
    edNini = place(new QLineEdit(QStringLiteral("0"), this), "edNini", 68, 223, 112, 25);
    edNini->installEventFilter(this);

    ColorListBox1 = place(new QListWidget(this), "ColorListBox1", 197, 8, 161, 240);
    for (const auto& c : qm::kNamedColors) {
        auto* item =
            new QListWidgetItem(swatch(c.value), QString::fromLatin1(c.name), ColorListBox1);
        item->setData(Qt::UserRole, QVariant::fromValue<uint>(c.value));
    }
    qm::connectGuarded(ColorListBox1, &QListWidget::itemSelectionChanged, this,
                       [this] { ColorListBox1Change(); });
    ColorBox1 = place(new qm::ColorBox(this), "ColorBox1", 366, 8, 44, 50);

    btnIroKetei =
        place(new QPushButton(QStringLiteral("物差し色決定"), this), "btnIroKetei", 418, 8, 50, 35);
    btnMojIroKetei = place(new QPushButton(QStringLiteral("文字色決定"), this), "btnMojIroKetei",
                           418, 51, 50, 35);
    qm::connectGuarded(btnIroKetei, &QPushButton::clicked, this, [this] { btnIroKeteiClick(); });
    qm::connectGuarded(btnMojIroKetei, &QPushButton::clicked, this,
                       [this] { btnMojIroKeteiClick(); });

    lblText = label(this, "lblText", QStringLiteral("Font"), 368, 94, 100, 33);
    spBold = styleButton(this, "spBold", "B", QStringLiteral("Bold"), 368, 134,
                         [](QFont& f) { f.setBold(true); });
    spItalic = styleButton(this, "spItalic", "I", QStringLiteral("Italic"), 392, 134,
                           [](QFont& f) { f.setItalic(true); });
    spUnder = styleButton(this, "spUnder", "U", QStringLiteral("Underline"), 417, 134,
                          [](QFont& f) { f.setUnderline(true); });
    spStrike = styleButton(this, "spStrike", "S", QStringLiteral(" Strikeout,"), 445, 134,
                           [](QFont& f) { f.setStrikeOut(true); });
    qm::connectGuarded(spBold, &QToolButton::clicked, this, [this] { spBoldClick(); });
    qm::connectGuarded(spItalic, &QToolButton::clicked, this, [this] { spItalicClick(); });
    qm::connectGuarded(spUnder, &QToolButton::clicked, this, [this] { spUnderClick(); });
    qm::connectGuarded(spStrike, &QToolButton::clicked, this, [this] { spStrikeClick(); });

    SpinBox1 = new QSpinBox(this);
    SpinBox1->setObjectName(QStringLiteral("SpinBox1"));
    SpinBox1->move(368, 164);
    SpinBox1->resize(SpinBox1->sizeHint());
    SpinBox1->setToolTip(QStringLiteral("font Size"));
    SpinBox1->setCursor(Qt::IBeamCursor);
    SpinBox1->setRange(0, kSpinStartMax);
    SpinBox1->setValue(0);

    ImageControl2 = place(new qm::ImageControl(QStringLiteral(":/images/help.svg"), this),
                          "ImageControl2", 376, 209, 40, 40);
    ImageControl2->setToolTip(QStringLiteral("ヘルプ"));
    ImageControl2->setAccessibleName(QStringLiteral("ヘルプ"));
    ImageControl2->onClick = [this] { qm::guarded([&] { ImageControl2Click(); }); };
    ImageControl1 = place(new qm::ImageControl(QStringLiteral(":/images/exit.svg"), this),
                          "ImageControl1", 428, 209, 40, 40);
    ImageControl1->setToolTip(QStringLiteral("Quillmarkを終了する"));
    ImageControl1->setAccessibleName(QStringLiteral("Quillmarkを終了する"));
    ImageControl1->onClick = [this] { qm::guarded([&] { ImageControl1Click(); }); };

    ListBox1 = place(new QListWidget(this), "ListBox1", 476, 8, 180, 240);
    qm::connectGuarded(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    qm::connectGuarded(ListBox1, &QListWidget::itemActivated, this, [this] { ListBox1Click(); });

    qm::centreOnScreen(this, QSize(kClientW, kClientH));
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::FormCreate() {
    btnIroKetei->setText(QStringLiteral("物差しの\r\n色決定"));
    btnMojIroKetei->setText(QStringLiteral("文字の\r\n色決定"));
    setWindowTitle(QStringLiteral("Quillmark V1.3"));

    std::vector<std::string> names;
    qm::PlatformExtensions().GetSystemFonts(names);
    QStringList fonts;
    fonts.reserve(qsizetype(names.size()));
    for (const auto& n : names)
        fonts << QString::fromStdString(n);
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(fonts.begin(), fonts.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    ListBox1->clear();
    ListBox1->addItems(fonts);

    QFont f = lblText->font();
    qm::setFontSize(f, kSampleStartSize);
    lblText->setFont(f);
    // The spin box announces every move of its value; its set-up below therefore
    // redraws the ruler at size 7, then 12.
    qm::connectGuarded(SpinBox1, &QSpinBox::valueChanged, this, [this] { SpinBox1Change(); });
    SpinBox1->setMinimum(kSizeMin);
    SpinBox1->setMaximum(kSizeMax);
    SpinBox1->setValue(kSizeStart);
    SpinBox1->setSingleStep(1);
    SpinBox1Change();
}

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
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::edNiniKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    const QString text = edNini->text();
    const auto angle =
        qm::parseAngleText(text.toStdString(), qm::ui::decimalSeparator().toStdString());
    if (!angle) throw qm::Failure(QStringLiteral("'%1' は浮動小数点数ではありません").arg(text));
    Form1->kakudoSet(*angle);
}

qm::TAlphaColor TForm2::listColor() const {
    const auto selected = ColorListBox1->selectedItems();
    if (selected.isEmpty()) return 0;
    return selected.front()->data(Qt::UserRole).toUInt();
}

void TForm2::ColorListBox1Change() {
    ColorBox1->setColor(listColor());
    pickedIro = listColor();
}

void TForm2::btnIroKeteiClick() {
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
    Form1->mojIroChange(rulerState.mojIro);
}

void TForm2::toggleStyle(void (*set)(QFont&, bool), bool (*get)(const QFont&)) {
    QFont f = lblText->font();
    set(f, !get(f));
    lblText->setFont(f);
    Form1->mojIroChange(rulerState.mojIro);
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
    if (Form1) Form1->mojIroChange(rulerState.mojIro);
}

void TForm2::ImageControl1Click() {
    Form1->close();
}

void TForm2::ImageControl2Click() {
    if (Form5 && !Form5->isVisible()) Form5->show();
}
