// The settings window's actions: its buttons, lists and boxes, and its own drawing.
#include "forms.h"

#include "forms_parts.h"

#include "decimal_text.h"
#include "gdiplus_all.h"
#include "named_colors.h"
#include "ruler_texts.h"
#include "ruler_window.h"
#include "system_fonts.h"
#include "win_util.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

using namespace qm::win::forms;
using qm::win::wide;

void TForm2::angleButtonClick(float angle) {
    Form1->kakudoSet(angle);
}

// The text is read with the decimal separator that decimalSeparator returns. The throw comes
// before kakudoSet, so text that is no number leaves the ruler's angle as it was.
void TForm2::edNiniKeyDown(int key) {
    if (key != VK_RETURN) return;
    const std::string text = qm::win::utf8(windowText(edNini));
    const auto angle = qm::parseAngleText(text, qm::win::decimalSeparator());
    if (!angle) throw qm::win::Failure(qm::texts::format1(qm::texts::Id::NotAFloat, text));
    Form1->kakudoSet(*angle);
}

// Each row carries its colour as item data, so the row's name is never parsed. With no row
// selected the result is 0, the same value as the Null row.
qm::TAlphaColor TForm2::listColor() const {
    const LRESULT i = SendMessageW(ColorListBox1, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return 0;
    return qm::TAlphaColor(SendMessageW(ColorListBox1, LB_GETITEMDATA, WPARAM(i), 0));
}

// A pick only fills the preview and pickedIro; rulerState changes when one of the two apply
// buttons is pressed. The repaint goes through drawItem's colour box branch.
void TForm2::ColorListBox1Change() {
    ColorBox1Color = listColor();
    InvalidateRect(ColorBox1, nullptr, FALSE);
    pickedIro = listColor();
}

void TForm2::btnIroKeteiClick() {
    rulerState.sasiIro = pickedIro;
    Form1->sasiIroChange(rulerState.sasiIro);
}

// Takes the same pickedIro as the bar's button, so one pick in the list can be applied to the bar,
// the text or both.
void TForm2::btnMojIroKeteiClick() {
    rulerState.mojIro = pickedIro;
    Form1->mojIroChange(rulerState.mojIro);
}

void TForm2::ListBox1Click() {
    const LRESULT i = SendMessageW(ListBox1, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return;
    const LRESULT n = SendMessageW(ListBox1, LB_GETTEXTLEN, WPARAM(i), 0);
    // LB_GETTEXTLEN leaves out the terminator, hence the extra place: a name of 5 characters gets
    // a buffer of 6, and the resize below cuts it back to 5. An error (-1) counts as length 0.
    std::wstring name(std::size_t(std::max<LRESULT>(n, 0)) + 1, L'\0');
    SendMessageW(ListBox1, LB_GETTEXT, WPARAM(i), LPARAM(name.data()));
    name.resize(std::wcslen(name.c_str()));
    qm::FontDesc f = lblTextFont;
    f.family = qm::win::utf8(name);
    setSampleFont(f);
    // The colour is unchanged; the call is made because it also redraws the label and the scale,
    // now in the new sample font.
    Form1->mojIroChange(rulerState.mojIro);
}

void TForm2::toggleStyle(std::uint8_t flag) {
    qm::FontDesc f = lblTextFont;
    // Flips this one style bit and leaves the others: bold and italic with the bold flag becomes
    // italic alone.
    f.style ^= flag;
    setSampleFont(f);
    showStyles();
    Form1->mojIroChange(rulerState.mojIro);
}

// The buttons are set from the font's style bits, not from their own last state, so they agree
// with the sample font however it was changed.
void TForm2::showStyles() {
    const std::pair<HWND, std::uint8_t> buttons[] = {{spBold, qm::fsBold},
                                                     {spItalic, qm::fsItalic},
                                                     {spUnder, qm::fsUnderline},
                                                     {spStrike, qm::fsStrikeOut}};
    for (const auto& [button, flag] : buttons)
        SendMessageW(button, BM_SETCHECK, (lblTextFont.style & flag) ? BST_CHECKED : BST_UNCHECKED,
                     0);
}

void TForm2::showRulerState() {
    // The box shows the size; it is no change of the size.
    spin.value = std::clamp(int(std::lround(lblTextFont.size)), spin.min, spin.max);
    // Setting the box's text raises EN_CHANGE just as typing does; while this flag is up, command
    // does not pass it to spinTyped. The font thus keeps its exact size: 12.4 shows as 12 and
    // stays 12.4.
    spinQuiet_ = true;
    SendMessageW(SpinBox1Arrows, UDM_SETPOS32, 0, spin.value);
    SetWindowTextW(SpinBox1, std::to_wstring(spin.value).c_str());
    spinQuiet_ = false;

    const LRESULT family = SendMessageW(ListBox1, LB_FINDSTRINGEXACT, WPARAM(-1),
                                        LPARAM(wide(lblTextFont.family).c_str()));
    // A family missing from the list clears the selection, since -1 means no row.
    SendMessageW(ListBox1, LB_SETCURSEL, family == LB_ERR ? WPARAM(-1) : WPARAM(family), 0);
    showStyles();
    // The bar's colour when it is a named one; picking it is what the list's change does.
    const LRESULT rows = SendMessageW(ColorListBox1, LB_GETCOUNT, 0, 0);
    // The first row with the bar's colour wins. If none has it, the selection, the preview and
    // pickedIro stay as they were.
    for (LRESULT i = 0; i < rows; ++i) {
        if (qm::TAlphaColor(SendMessageW(ColorListBox1, LB_GETITEMDATA, WPARAM(i), 0)) !=
            rulerState.sasiIro)
            continue;
        SendMessageW(ColorListBox1, LB_SETCURSEL, WPARAM(i), 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the change is run by hand.
        ColorListBox1Change();
        break;
    }
}

void TForm2::spBoldClick() {
    toggleStyle(qm::fsBold);
}
void TForm2::spItalicClick() {
    toggleStyle(qm::fsItalic);
}
void TForm2::spUnderClick() {
    toggleStyle(qm::fsUnderline);
}
void TForm2::spStrikeClick() {
    toggleStyle(qm::fsStrikeOut);
}

void TForm2::SpinBox1Change() {
    qm::FontDesc f = lblTextFont;
    f.size = float(spin.value);
    setSampleFont(f);
    if (Form1) Form1->mojIroChange(rulerState.mojIro);
}

// `set` is the SpinRange member to call, and its result tells whether the value moved. The
// controls are refreshed either way, but the font is touched only after a move.
void TForm2::spinSet(bool (qm::design::SpinRange::*set)(int), int v) {
    const bool moved = (spin.*set)(v);
    spinQuiet_ = true;
    // The range goes first: the arrows clamp a position to the range they hold, so a new value
    // outside the old range would be cut.
    SendMessageW(SpinBox1Arrows, UDM_SETRANGE32, spin.min, spin.max);
    SendMessageW(SpinBox1Arrows, UDM_SETPOS32, 0, spin.value);
    SetWindowTextW(SpinBox1, std::to_wstring(spin.value).c_str());
    spinQuiet_ = false;
    if (moved) SpinBox1Change();
}

// The size box's text changed by typing or by its arrows: a whole number inside the
// range is taken; anything else waits, and leaving the box shows the value again.
void TForm2::spinTyped() {
    const std::wstring text = windowText(SpinBox1);
    // At most six digits keeps std::stoi far from overflow, and a sign or a space is refused. With
    // a minimum of 8, typing 12 passes through "1", which waits, and then "12", which is taken.
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return;
    const int v = std::stoi(text);
    if (v < spin.min || v > spin.max || v == spin.value) return;
    // Stored before the call, because SpinBox1Change reads the size from spin.value.
    spin.value = v;
    SpinBox1Change();
}

void TForm2::spinRange(int& min, int& max) const {
    // Zeroed first, so both are defined even if the arrows do not answer the message.
    min = 0;
    max = 0;
    SendMessageW(SpinBox1Arrows, UDM_GETRANGE32, WPARAM(&min), LPARAM(&max));
}

void TForm2::ImageControl1Click() {
    // Closing the ruler writes the settings and ends the program.
    if (Form1) PostMessageW(Form1->hwnd, WM_CLOSE, 0, 0);
}

void TForm2::ImageControl2Click() {
    if (Form5 && !Form5->Visible()) Form5->Show();
}

void TForm2::command(int id, int code) {
    qm::win::guarded([&] {
        if (id == IDCANCEL) { // Escape
            // The window is hidden, not destroyed, so its controls keep their contents.
            ShowWindow(hwnd, SW_HIDE);
            return;
        }
        // The angle buttons' ids run on from kAngleButtonId in the table's order: kAngleButtonId +
        // 2 is kAngleButtons[2]. Ids outside that run fall through to the switch.
        const int angle = id - kAngleButtonId;
        if (angle >= 0 && angle < int(std::size(d::kAngleButtons))) {
            if (code == BN_CLICKED) angleButtonClick(d::kAngleButtons[angle].angle);
            return;
        }
        switch (id) {
        case kColorList:
            if (code == LBN_SELCHANGE) ColorListBox1Change();
            break;
        case kFontList:
            if (code == LBN_SELCHANGE) ListBox1Click();
            break;
        case kSpinEdit:
            if (code == EN_CHANGE && !spinQuiet_) spinTyped();
            // Whatever text was left waiting is replaced by the last value taken, quietly, since
            // this is no new size.
            if (code == EN_KILLFOCUS) {
                spinQuiet_ = true;
                SetWindowTextW(SpinBox1, std::to_wstring(spin.value).c_str());
                spinQuiet_ = false;
            }
            break;
        default:
            if (code != BN_CLICKED) break;
            switch (id) {
            case kIroKetei:
                btnIroKeteiClick();
                break;
            case kMojIroKetei:
                btnMojIroKeteiClick();
                break;
            case kBold:
                spBoldClick();
                break;
            case kItalic:
                spItalicClick();
                break;
            case kUnder:
                spUnderClick();
                break;
            case kStrike:
                spStrikeClick();
                break;
            case kHelpPicture:
                ImageControl2Click();
                break;
            case kExitPicture:
                ImageControl1Click();
                break;
            }
        }
    });
}

// Return in the angle box applies the typed angle and presses no other button.
LRESULT CALLBACK TForm2::editProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                  DWORD_PTR data) {
    auto* self = reinterpret_cast<TForm2*>(data);
    switch (msg) {
    case WM_GETDLGCODE:
        // lp is null when the question is about no particular key. Only Return is claimed, so Tab
        // and Escape keep their dialog meaning; unclaimed, Return would go to the dialog's default
        // button.
        if (lp && reinterpret_cast<MSG*>(lp)->message == WM_KEYDOWN &&
            reinterpret_cast<MSG*>(lp)->wParam == VK_RETURN)
            return DLGC_WANTALLKEYS | DefSubclassProc(h, msg, wp, lp);
        break;
    case WM_KEYDOWN:
        if (wp == VK_RETURN) {
            // edNiniKeyDown throws on text that is no number, and an exception must not leave a
            // window procedure.
            qm::win::guarded([&] { self->edNiniKeyDown(VK_RETURN); });
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == L'\r') return 0; // no beep for the Return just taken
        break;
    case WM_NCDESTROY:
        // WM_NCDESTROY is the last message the box gets, so the subclass comes off here; the
        // message still goes on to DefSubclassProc.
        RemoveWindowSubclass(h, editProc, 1);
        break;
    }
    return DefSubclassProc(h, msg, wp, lp);
}

void TForm2::drawItem(const DRAWITEMSTRUCT& di) {
    HDC dc = di.hDC;
    const RECT r = di.rcItem;
    // Design units to device pixels, rounded: at scale 1.5, 3 gives 4.5 and so 5.
    const auto at = [&](int v) { return int(std::lround(v * scale_)); };
    if (di.CtlID == UINT(kColorList)) {
        // An empty list asks for its focus to be drawn with item -1; there is no row to read.
        if (di.itemID == UINT(-1)) return;
        const bool selected = (di.itemState & ODS_SELECTED) != 0;
        fill(dc, r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const auto c = qm::TAlphaColor(di.itemData);
        const int side = at(kSwatchSize);
        const int top = r.top + (r.bottom - r.top - side) / 2;
        RECT sw{r.left + at(3), top, r.left + at(3) + side, top + side};
        fill(dc, sw, over(c, RGB(255, 255, 255)));
        if (c == 0) { // Null: an empty frame crossed by a diagonal
            HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, sw.left, sw.bottom - 1, nullptr);
            LineTo(dc, sw.right, sw.top - 1);
            // The old pen goes back first, because a pen still selected into a device context must
            // not be deleted.
            SelectObject(dc, old);
            DeleteObject(pen);
        }
        FrameRect(dc, &sw, GetSysColorBrush(COLOR_BTNSHADOW));
        wchar_t name[64] = L"";
        // Up to 63 characters fit beside the terminator; a longer name is left blank and never
        // overruns the buffer.
        if (SendMessageW(ColorListBox1, LB_GETTEXTLEN, di.itemID, 0) < 64)
            SendMessageW(ColorListBox1, LB_GETTEXT, di.itemID, LPARAM(name));
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkMode(dc, TRANSPARENT);
        RECT tr{sw.right + at(5), r.top, r.right, r.bottom};
        DrawTextW(dc, name, -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (di.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
        return;
    }
    if (di.CtlID == UINT(kColorBox)) {
        // The colour over a checkerboard, so that its transparency shows.
        const int cell = std::max(1, at(kCheckerCell));
        for (int y = r.top; y < r.bottom; y += cell)
            for (int x = r.left; x < r.right; x += cell) {
                // Counted from the box's corner: with cells of 4, offset (0,0) gives 0, light;
                // (4,0) gives 1, dark; (4,4) gives 2, light again.
                const bool dark = ((x - r.left + y - r.top) / cell) % 2 != 0;
                // The last column and row are cut at the box's edge: in a width of 10, cells of 4
                // end with one from 8 to 10.
                RECT c{x, y, std::min<LONG>(x + cell, r.right), std::min<LONG>(y + cell, r.bottom)};
                fill(dc, c, over(ColorBox1Color, dark ? RGB(204, 204, 204) : RGB(255, 255, 255)));
            }
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    }
    if (di.CtlID == UINT(kHelpPicture) || di.CtlID == UINT(kExitPicture)) {
        // The background is painted each time, because a pressed picture moves one pixel right and
        // down and would leave its old edge behind.
        fill(dc, r, GetSysColor(COLOR_BTNFACE));
        Gdiplus::Bitmap* picture =
            (di.CtlID == UINT(kHelpPicture) ? helpPicture_ : exitPicture_).get();
        if (picture) {
            const int pushed = (di.itemState & ODS_SELECTED) ? 1 : 0;
            Gdiplus::Graphics g(dc);
            g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            // Pixels are sampled at their centres, which keeps a scaled picture from shifting by
            // half a pixel.
            g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            g.DrawImage(picture, Gdiplus::Rect(r.left + pushed, r.top + pushed, r.right - r.left,
                                               r.bottom - r.top));
        }
        if (di.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
    }
}
