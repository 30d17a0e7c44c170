/*
 * Runs a small window in which a unit is picked from a list and the monitor is calibrated by
 * typing a known length. The controls are created once without a size, and layOut() places them
 * from their design rectangles at construction and after a change of scale. Unit and calibration
 * are not stored here: they live in Form1->units, and changes go back through
 * Form1->unitChanged(), so the code checks that Form1 exists first. Messages enter through
 * wndProc, which passes them to handle() under an exception guard.
 */
#include "units_window.h"

#include "forms.h"
#include "forms_parts.h"
#include "ruler_texts.h"
#include "ruler_window.h"
#include "units.h"
#include "win_util.h"

#include <cmath>
#include <cwchar>
#include <string>

using namespace qm::win::forms;
using qm::win::wide;

namespace {
constexpr wchar_t kUnitsClass[] = L"QuillmarkUnits";
constexpr int kClientW = 380, kClientH = 150; // logical units
// Starts well above the system's own command ids such as IDOK (1), because handle() tells both
// kinds apart in one switch.
enum : int { kList = 300, kKnown, kCalibrateButton, kState };
} // namespace

using qm::texts::Id;

TUnitsForm::TUnitsForm() {
    static const bool registered = [] {
        registerClass(kUnitsClass, wndProc);
        return true;
    }();
    (void)registered;
    // Takes the ruler's scale while there is a ruler, otherwise the general one.
    scale_ = Form1 ? Form1->scale() : qm::win::uiScale();
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_POPUP | WS_CLIPCHILDREN;
    hwnd = centredWindow(kUnitsClass, style, WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT, kClientW,
                         kClientH, scale_, this);
    if (!hwnd) throw qm::win::Failure(qm::texts::text(Id::CannotCreateUnits));
    font_ = qm::win::japaneseUiFont(int(std::lround(qm::design::kDialogFontPixels * scale_)));
    const auto make = [&](const wchar_t* cls, const char* text, DWORD style, DWORD ex, int x, int y,
                          int w, int h, int id) {
        // Position and size are zero here on purpose: layOut() sets them, and the font, once all
        // the controls exist.
        HWND c =
            CreateWindowExW(ex, cls, wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                            hwnd, HMENU(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
        if (!c) throw qm::win::Failure(qm::texts::text(Id::CannotCreateUnits));
        placed_.push_back({c, {x, y, w, h}});
        return c;
    };
    lbUnits = make(L"LISTBOX", "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                   WS_EX_CLIENTEDGE, 8, 8, 110, 134, kList);
    lblKnown = make(L"STATIC", "", SS_LEFT, 0, 128, 8, 240, 20, -1);
    edKnown =
        make(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 128, 30, 150, 24, kKnown);
    btnCalibrate =
        make(L"BUTTON", "", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 286, 29, 84, 26, kCalibrateButton);
    lblState = make(L"STATIC", "", SS_LEFT | SS_NOPREFIX, 0, 128, 64, 244, 78, kState);
    retranslate();
    layOut();
}

void TUnitsForm::retranslate() {
    SetWindowTextW(hwnd, wide(qm::texts::text(Id::UnitsAndCalibration)).c_str());
    // Emptying the list loses its selection, so the row is remembered and set again. On the first
    // call the list is empty and the row is -1, which on the way back means no selection.
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the ruler is not told of a change.
    const auto row = SendMessageW(lbUnits, LB_GETCURSEL, 0, 0);
    SendMessageW(lbUnits, LB_RESETCONTENT, 0, 0);
    // Rows must stay in the order of kUnits: lbUnitsChange() uses the row as an index into it, and
    // showState() uses the unit's number as the row. A sorted list would break both.
    for (qm::Unit u : qm::kUnits)
        SendMessageW(lbUnits, LB_ADDSTRING, 0, LPARAM(wide(qm::unitName(u)).c_str()));
    SendMessageW(lbUnits, LB_SETCURSEL, WPARAM(row), 0);
    SetWindowTextW(lblKnown, wide(qm::texts::text(Id::KnownLength)).c_str());
    SetWindowTextW(btnCalibrate, wide(qm::texts::text(Id::Calibrate)).c_str());
    if (Form1) SetWindowTextW(lblState, wide(Form1->units.status()).c_str());
}

// Every control at its design place and in the dialog font, at the window's scale.
void TUnitsForm::layOut() {
    for (const PlacedControl& p : placed_) {
        placeAtScale(p, scale_);
        SendMessageW(p.hwnd, WM_SETFONT, WPARAM(font_), TRUE);
    }
}

// Refuses zero, negative and NaN scales and leaves the window as it was.
void TUnitsForm::rescale(double scale, const RECT* suggested) {
    if (!(scale > 0)) return;
    scale_ = scale;
    const HFONT old = font_;
    font_ = qm::win::japaneseUiFont(int(std::lround(qm::design::kDialogFontPixels * scale_)));
    layOut(); // the controls are given the new font before the old goes
    if (old) DeleteObject(old);
    placeScaled(hwnd, kClientW, kClientH, scale_, suggested);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The window is destroyed before its font, so no control still uses the font when it is deleted.
TUnitsForm::~TUnitsForm() {
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd); // gone already when the ruler closed
    if (font_) DeleteObject(font_);
}

void TUnitsForm::Show() {
    showState();
    if (!Visible()) centreOnRulerMonitor(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    SetFocus(lbUnits);
}

bool TUnitsForm::Visible() const {
    return IsWindowVisible(hwnd) != FALSE;
}

// The monitor is updated first, so that the status line describes the one the ruler is on now.
void TUnitsForm::showState() {
    if (!Form1) return;
    Form1->updateMonitor();
    SendMessageW(lbUnits, LB_SETCURSEL, WPARAM(int(Form1->units.unit())), 0);
    SetWindowTextW(lblState, wide(Form1->units.status()).c_str());
}

void TUnitsForm::lbUnitsChange() {
    // With nothing selected the row is -1, so both ends are checked before it is used as an index.
    const auto row = SendMessageW(lbUnits, LB_GETCURSEL, 0, 0);
    if (!Form1 || row < 0 || row >= LRESULT(std::size(qm::kUnits))) return;
    Form1->unitChanged(qm::kUnits[row]);
}

// Calibrates by comparing the ruler's present width, Rectangle1.Width, with the length typed for
// it. The monitor is updated first so that the result is recorded for the right one. A text that
// is not accepted is quoted in the report, and the method stops before telling the ruler anything.
void TUnitsForm::btnCalibrateClick() {
    if (!Form1) return;
    Form1->updateMonitor();
    const std::string typed = qm::win::utf8(windowText(edKnown));
    if (!Form1->units.calibrateWith(Form1->Rectangle1.Width, typed, qm::win::decimalSeparator())) {
        qm::win::report(qm::texts::format1(Id::BadLength, typed));
        return;
    }
    // The unit is the same as before; the call makes the ruler take up the new calibration.
    Form1->unitChanged(Form1->units.unit());
    showState();
}

// An exception must not escape into the system code that calls this procedure. If handle() is left
// by one, handled stays false and the message gets the default handling.
LRESULT CALLBACK TUnitsForm::wndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = formOf<TUnitsForm>(h, msg, lp);
    LRESULT result = 0;
    bool handled = false;
    if (self)
        qm::win::guarded([&] {
            result = self->handle(msg, wp, lp);
            handled = true;
        });
    return handled ? result : DefWindowProcW(h, msg, wp, lp);
}

LRESULT TUnitsForm::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCDESTROY:
        hwnd = nullptr;
        break;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: // Return: the default button, 校正
        case kCalibrateButton:
            // Return arrives as IDOK and is accepted as it is, while the button must report a real
            // click, so its other notifications do nothing.
            if (LOWORD(wp) == IDOK || HIWORD(wp) == BN_CLICKED) btnCalibrateClick();
            return 0;
        case kList:
            if (HIWORD(wp) == LBN_SELCHANGE) lbUnitsChange();
            return 0;
        }
        break;
    case WM_DPICHANGED:
        rescale(qm::win::scaleForDpi(LOWORD(wp)), reinterpret_cast<const RECT*>(lp));
        return 0;
    }
    return hideOnClose(hwnd, msg, wp, lp); // closing or Escape only hides it
}
