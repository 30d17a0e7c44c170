/*
 * Builds a fixed-size help window that a read-only text box fills to its edges; FormCreate adds
 * nothing to it.
 */
#include "unit5.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TForm5* Form5 = nullptr;

TForm5::TForm5() {
    setObjectName(QStringLiteral("Form5"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Quillmark Help"));
    setFixedSize(492, 653);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

TForm5::~TForm5() {
    // Another instance may have taken over the global, whose pointer then stays.
    if (Form5 == this) Form5 = nullptr;
}

void TForm5::FormCreate() {}
