#include "unit5.h"

#include "help_text.h"
#include "sample_font.h"
#include "settings_design.h"
#include "widgets.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TForm5* Form5 = nullptr;

namespace {

constexpr int kClientW = qm::design::kHelpClientW, kClientH = qm::design::kHelpClientH;
constexpr float kMemoFontSize = qm::design::kHelpFontPixels;

} // namespace

TForm5::TForm5() {
    setObjectName(QStringLiteral("Form5"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8(qm::texts::kHelpCaption));
    setFixedSize(kClientW, kClientH);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f = Memo1->font();
    qm::setFontSize(f, kMemoFontSize);
    Memo1->setFont(f);
    QStringList lines;
    for (const char* l : qm::texts::kHelpLines)
        lines << QString::fromUtf8(l);
    Memo1->setPlainText(lines.join(u'\n'));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    qm::centreOnScreen(this, QSize(kClientW, kClientH));
}

TForm5::~TForm5() {
    if (Form5 == this) Form5 = nullptr;
}

void TForm5::FormCreate() {
    QTextCursor c(Memo1->document());
    c.movePosition(QTextCursor::Start);
    c.insertText(QString::fromUtf8(qm::texts::kVersionLine) + QLatin1Char('\n'));
    Memo1->moveCursor(QTextCursor::Start);
}
