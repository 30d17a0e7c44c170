// What the program's windows share inside the Windows front end: their
// classes, control identifiers, and small drawing and placement helpers.
#pragma once

#include "forms.h"
#include "named_colors.h"
#include "settings_design.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

namespace qm::win::forms {

namespace d = qm::design;

inline constexpr wchar_t kSettingsClass[] = L"QuillmarkSettings";
inline constexpr wchar_t kHelpClass[] = L"QuillmarkHelp";

// Control identifiers. IDOK and IDCANCEL (1, 2) are the dialog keyboard's Return and
// Escape, so no control uses them.
enum : int {
    kAngleButtonId = 100, // + the button's index in the design
    kEdNini = 200,
    kColorList,
    kColorBox,
    kIroKetei,
    kMojIroKetei,
    kSample,
    kBold,
    kItalic,
    kUnder,
    kStrike,
    kSpinEdit,
    kSpinArrows,
    kHelpPicture,
    kExitPicture,
    kFontList,
};

inline constexpr int kColorRowHeight = 18;     // logical units
inline constexpr int kSwatchSize = 14;         // logical units
inline constexpr int kCheckerCell = 6;         // the preview's checkerboard, logical units
inline constexpr int kSpinW = 64, kSpinH = 23; // the size box: an edit with its arrows
// A caption keeps a button's frame and a gap clear on every side (logical units).
inline constexpr int kCaptionGapAcross = 3, kCaptionGapUpDown = 2;

// The object a window of the program belongs to: handed over in CreateWindowEx's last
// argument, kept with the window from its first message on (its `hwnd` set at once).
template <class Form> Form* formOf(HWND h, UINT msg, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd = h;
        SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(self));
    }
    return reinterpret_cast<Form*>(GetWindowLongPtrW(h, GWLP_USERDATA));
}

// Closing these windows only hides them.
LRESULT CALLBACK hideOnClose(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// The class of one of the program's windows, with the program's icon; the layered
// ruler windows, which paint every pixel themselves, take no background.
void registerClass(const wchar_t* name, WNDPROC proc,
                   HBRUSH background = HBRUSH(COLOR_BTNFACE + 1));
// The control at its design place at `scale`.
void placeAtScale(const PlacedControl& c, double scale);
// The largest size up to `maxPixels` at which every text fits width × height.
HFONT fittingCaptionFont(const std::vector<std::wstring>& texts, int maxPixels, int width,
                         int height);
// A window of `style` whose client area is w × h logical units at `scale`, centred on
// the primary screen. Owned by the ruler: above it always (its owned windows share its
// top-most place), hidden with it when it is minimised.
HWND centredWindow(const wchar_t* cls, DWORD style, DWORD exStyle, int w, int h, double scale,
                   void* self);
// A window whose client area is w × h logical units, brought to `scale`: to the
// system's suggested rectangle where there is one, otherwise about its own centre.
void placeScaled(HWND window, int w, int h, double scale, const RECT* suggested);
// Centred on the monitor that holds the ruler's zero point, whenever it is shown.
void centreOnRulerMonitor(HWND window);
// `c` laid over the opaque `under` by its alpha.
COLORREF over(qm::TAlphaColor c, COLORREF under);
void fill(HDC dc, const RECT& r, COLORREF c);
std::wstring windowText(HWND h);
// A picture stored in the program's resources (PNG), decoded once.
std::unique_ptr<Gdiplus::Bitmap> resourcePicture(const wchar_t* name);
// The scale a window of the program is at: its monitor's dpi / 96 where the system
// tells it per window, otherwise uiScale().
double windowScale(HWND window);

} // namespace qm::win::forms
