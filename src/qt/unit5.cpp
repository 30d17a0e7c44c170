/*
 * Shows the program's help as one read-only text box that fills a top-most window of fixed size.
 * The constructor loads the help lines alone; FormCreate then inserts the version line in front of
 * them. A later change of language goes through retranslate, which replaces the whole text,
 * version line included. A second FormCreate would therefore add a second version line, while
 * retranslate can be repeated.
 */
#include "unit5.h"

#include "catalogue.h"
#include "language_choice.h"
#include "sample_font.h"
#include "settings_design.h"
#include "unit1.h"
#include "widgets.h"

#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

TForm5* Form5 = nullptr;

namespace {

QString helpText() {
    QStringList lines;
    for (const std::string& l : qm::texts::helpLines(qm::texts::Build::Qt))
        lines << QString::fromStdString(l);
    return lines.join(u'\n');
}

constexpr int kClientW = qm::design::kHelpClientW, kClientH = qm::design::kHelpClientH;
constexpr float kMemoFontSize = qm::design::kHelpFontPixels;

} // namespace

TForm5::TForm5() {
    setObjectName(QStringLiteral("Form5"));
    // On top as the ruler is, so that the ruler never hides it.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(qm::ui::tr(qm::texts::Id::HelpCaption));
    setFixedSize(kClientW, kClientH);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Lines wrap at the window's width (a run without a break, such as the row of
    // slashes, anywhere): never a sideways scroll.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QFont f = Memo1->font();
    qm::setFontSize(f, kMemoFontSize);
    Memo1->setFont(f);
    Memo1->setPlainText(helpText());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    qm::centreOnScreen(this, QSize(kClientW, kClientH));
}

void TForm5::showEvent(QShowEvent* e) {
    // A spontaneous event comes from the window system, for example on restoring a minimised
    // window, and must leave the window where the user moved it.
    if (Form1 && !e->spontaneous()) Form1->placeAbove(this);
    QWidget::showEvent(e);
}

TForm5::~TForm5() {
    if (Form5 == this) Form5 = nullptr;
}

void TForm5::retranslate() {
    setWindowTitle(qm::ui::tr(qm::texts::Id::HelpCaption));
    Memo1->setPlainText(QString::fromUtf8(qm::texts::kVersionLine) + QLatin1Char('\n') +
                        helpText());
    Memo1->moveCursor(QTextCursor::Start);
}

void TForm5::FormCreate() {
    // Inserting at the start pushes the box's own cursor, which stands there too, behind the new
    // text. Moving it back afterwards keeps the version line in view.
    QTextCursor c(Memo1->document());
    c.movePosition(QTextCursor::Start);
    c.insertText(QString::fromUtf8(qm::texts::kVersionLine) + QLatin1Char('\n'));
    Memo1->moveCursor(QTextCursor::Start);
}
