// The units window: the unit the scale and the copied line count in, and the
// calibration of the monitor that holds the ruler's zero point.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TUnitsForm : public QWidget {
  public:
    TUnitsForm();

    QListWidget* lbUnits = nullptr; // 論理単位, 画素, mm, cm, inch, pt
    QLineEdit* edKnown = nullptr;   // 既知の長さ (mm)
    QPushButton* btnCalibrate = nullptr;
    QLabel* lblState = nullptr; // for which monitor, and whether calibrated
    QLabel* lblKnown = nullptr;

    // Every text in the current language.
    void retranslate();

    // The list and the state line as the ruler's unit and monitor are now.
    void showState();
    void lbUnitsChange();
    void btnCalibrateClick();

  protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override; // Escape hides it, as a dialog
};
