/*
 * Builds the fixed-size settings window, where the label lblText holds the text font and the spin
 * box sets its size. The constructor lays out the widgets; FormCreate has to run after it to
 * connect the spin box and give it its working range. From then on a changed value goes through
 * SpinBox1Change into the label's font and on to Form1.
 */
#include "unit2.h"

#include "failure_report.h"
#include "sample_font.h"
#include "unit1.h"

#include <QLabel>
#include <QSpinBox>

TForm2* Form2 = nullptr;

namespace {
constexpr int kSpinStartMax = 100;
constexpr int kSizeMin = 7, kSizeMax = 20, kSizeStart = 12;
} // namespace

TForm2::TForm2() {
    setObjectName(QStringLiteral("Form2"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Quillmark"));
    setFixedSize(666, 257);

    auto* lblgenzaiMidasi = new QLabel(QStringLiteral("現在角度"), this);
    lblgenzaiMidasi->setObjectName(QStringLiteral("lblgenzaiMidasi"));
    lblgenzaiMidasi->setGeometry(45, 116, 49, 17);
    lblGenzai = new QLabel(QStringLiteral("0°"), this);
    lblGenzai->setObjectName(QStringLiteral("lblGenzai"));
    lblGenzai->setGeometry(102, 116, 49, 17);
    lblText = new QLabel(QStringLiteral("Font"), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setGeometry(368, 94, 100, 33);
    SpinBox1 = new QSpinBox(this);
    SpinBox1->setObjectName(QStringLiteral("SpinBox1"));
    SpinBox1->move(368, 164);
    SpinBox1->setToolTip(QStringLiteral("font Size"));
    SpinBox1->setRange(0, kSpinStartMax);
    SpinBox1->setValue(0);
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::FormCreate() {
    QFont f = lblText->font();
    qm::setFontSize(f, 12);
    lblText->setFont(f);
    // The spin box announces every move of its value; its set-up below therefore
    // redraws the ruler at size 7, then 12.
    QObject::connect(SpinBox1, &QSpinBox::valueChanged, this,
                     [this] { qm::guarded([&] { SpinBox1Change(); }); });
    // Raising the minimum lifts the value from 0 to 7, which already runs the connected handler.
    SpinBox1->setMinimum(kSizeMin);
    SpinBox1->setMaximum(kSizeMax);
    SpinBox1->setValue(kSizeStart);
    SpinBox1->setSingleStep(1);
    SpinBox1Change();
}

void TForm2::SpinBox1Change() {
    QFont f = lblText->font();
    qm::setFontSize(f, float(SpinBox1->value()));
    lblText->setFont(f);
    // The colour goes back unchanged: the call is there to redraw the ruler with the new size, and
    // is skipped while no Form1 exists.
    if (Form1) Form1->mojIroChange(rulerState.mojIro);
}
