// The units window on Windows: the unit the scale and the copied line count in, and
// the calibration of the monitor that holds the ruler's zero point.
#pragma once

#include "forms.h"

#include <windows.h>

#include <vector>

class TUnitsForm {
  public:
    TUnitsForm();
    ~TUnitsForm();
    TUnitsForm(const TUnitsForm&) = delete;
    TUnitsForm& operator=(const TUnitsForm&) = delete;

    HWND hwnd = nullptr;
    HWND lbUnits = nullptr; // 論理単位, 画素, mm, cm, inch, pt
    HWND edKnown = nullptr; // 既知の長さ (mm)
    HWND btnCalibrate = nullptr;
    HWND lblState = nullptr; // for which monitor, and whether calibrated
    HWND lblKnown = nullptr;

    // Every text in the current language.
    void retranslate();

    void Show();
    bool Visible() const;
    // The list and the state line as the ruler's unit and monitor are now.
    void showState();
    void lbUnitsChange();
    void btnCalibrateClick();
    // Laid out again at another monitor's scale, into the system's suggested rectangle.
    void rescale(double scale, const RECT* suggested);
    double scale() const { return scale_; }

  private:
    std::vector<qm::win::forms::PlacedControl> placed_;
    double scale_ = 1;
    void layOut();
    static LRESULT CALLBACK wndProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    HFONT font_ = nullptr;
};
