/*
 * Lets the user pick the ruler's unit and calibrate its monitor from a known length. The window
 * holds no unit or calibration of its own: both live in Form1->units, and showState copies them
 * into the controls. A choice in the list or a typed length goes the other way, and each ends in
 * Form1->unitChanged. Without a Form1 the handlers do nothing.
 */
#include "units_window.h"

#include "app_texts.h"
#include "failure_report.h"
#include "language_choice.h"
#include "ruler_texts.h"
#include "sample_font.h"
#include "unit1.h"
#include "units.h"
#include "widgets.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

using qm::texts::Id;

TUnitsForm::TUnitsForm() {
    setObjectName(QStringLiteral("FormUnits"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lbUnits = new QListWidget(this);
    lbUnits->setObjectName(QStringLiteral("lbUnits"));
    // The rows start empty and retranslate names them. Row i stands for kUnits[i], which
    // lbUnitsChange relies on.
    for (std::size_t i = 0; i < std::size(qm::kUnits); ++i)
        lbUnits->addItem(QString());
    auto* known = lblKnown = new QLabel(this);
    edKnown = new QLineEdit(this);
    edKnown->setObjectName(QStringLiteral("edKnown"));
    known->setBuddy(edKnown);
    btnCalibrate = new QPushButton(this);
    btnCalibrate->setObjectName(QStringLiteral("btnCalibrate"));
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setWordWrap(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lbUnits, 0, 0, 4, 1);
    grid->addWidget(known, 0, 1, 1, 2);
    grid->addWidget(edKnown, 1, 1);
    grid->addWidget(btnCalibrate, 1, 2);
    grid->addWidget(lblState, 2, 1, 1, 2);
    grid->setRowStretch(3, 1);
    retranslate();
    lbUnits->setFixedWidth(110);
    // Six rows high, measured on row 0, so the rows must exist by now. With rows of 18 pixels and
    // a frame of 1 this gives 6 * 18 + 2 * 1 = 110.
    lbUnits->setFixedHeight(6 * lbUnits->sizeHintForRow(0) + 2 * lbUnits->frameWidth());
    setFixedWidth(380);
    qm::connectGuarded(lbUnits, &QListWidget::currentRowChanged, this, [this] { lbUnitsChange(); });
    qm::connectGuarded(btnCalibrate, &QPushButton::clicked, this, [this] { btnCalibrateClick(); });
    qm::connectGuarded(edKnown, &QLineEdit::returnPressed, this, [this] { btnCalibrateClick(); });
}

void TUnitsForm::retranslate() {
    setWindowTitle(qm::ui::tr(Id::UnitsAndCalibration));
    for (std::size_t i = 0; i < std::size(qm::kUnits); ++i)
        lbUnits->item(int(i))->setText(QString::fromUtf8(qm::unitName(qm::kUnits[i])));
    lblKnown->setText(qm::ui::tr(Id::KnownLength));
    edKnown->setAccessibleName(qm::ui::tr(Id::KnownLength));
    btnCalibrate->setText(qm::ui::tr(Id::Calibrate));
    if (Form1) lblState->setText(QString::fromStdString(Form1->units.status()));
}

void TUnitsForm::showState() {
    if (!Form1) return;
    Form1->updateMonitor();
    // Setting the row would otherwise emit currentRowChanged and send the unit back to the ruler
    // as if the user had chosen it.
    const QSignalBlocker quiet(lbUnits);
    // The unit's numeric value serves as the row, so kUnits must keep the order of the
    // enumeration.
    lbUnits->setCurrentRow(int(Form1->units.unit()));
    lblState->setText(QString::fromStdString(Form1->units.status()));
}

void TUnitsForm::lbUnitsChange() {
    const int row = lbUnits->currentRow();
    // The row is -1 when the list has no current entry.
    if (!Form1 || row < 0 || row >= int(std::size(qm::kUnits))) return;
    Form1->unitChanged(qm::kUnits[row]);
}

void TUnitsForm::btnCalibrateClick() {
    if (!Form1) return;
    Form1->updateMonitor();
    const QString typed = edKnown->text();
    // The typed text is read as the length that the ruler's present width covers, with the decimal
    // separator of the current language. When it is refused, the text stays in the box to be
    // corrected.
    if (!Form1->units.calibrateWith(Form1->Rectangle1.Width, typed.toStdString(),
                                    qm::ui::decimalSeparator().toStdString())) {
        qm::reportFailure(
            QString::fromStdString(qm::texts::format1(Id::BadLength, typed.toStdString())));
        return;
    }
    // The unit is the same as before; the call takes the new calibration to the ruler along the
    // path of a change of unit.
    Form1->unitChanged(Form1->units.unit());
    showState();
}

void TUnitsForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TUnitsForm::showEvent(QShowEvent* e) {
    if (Form1 && !e->spontaneous()) Form1->placeAbove(this);
    showState();
    QWidget::showEvent(e);
}
