/*
 * Holds the Win32 windows' common helpers for scale, placement, fonts, text and pictures, and the
 * whole help window built on them. Layout sizes are logical units, multiplied by a scale in which
 * 1 means 96 dpi. The help window takes its scale at construction, and WM_DPICHANGED leads through
 * wndProc to rescale, which resizes the window, then its text box, then the font. Closing a window
 * hides it, so its object and controls stay ready for the next Show.
 */
#include "forms.h"

#include "forms_parts.h"

#include "catalogue.h"
#include "decimal_text.h"
#include "desktop.h"
#include "gdiplus_all.h"
#include "named_colors.h"
#include "ruler_texts.h"
#include "ruler_window.h"
#include "system_fonts.h"
#include "units_window.h"
#include "viewport.h"
#include "win_util.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

TForm2* Form2 = nullptr;
TForm5* Form5 = nullptr;

namespace qm::win {

namespace {
double givenScale = 0;
}

void setUiScale(double scale) {
    givenScale = scale;
}

double uiScale() {
    // A given scale wins over the screen's, here and in windowScale.
    if (givenScale > 0) return givenScale;
    HDC screen = GetDC(nullptr);
    // A screen of 144 dpi gives 1.5. The lower bound of 1 keeps the scale above zero.
    const double s = std::max(1, GetDeviceCaps(screen, LOGPIXELSX)) / 96.0;
    ReleaseDC(nullptr, screen);
    return s;
}

double windowScale(HWND window) {
    if (givenScale > 0 || !window) return uiScale();
    // Loaded at run time: the program still starts where the call is missing.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up once and kept. A missing function and a dpi of 0 both end in uiScale() below.
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpi ? getDpi(window) : 0;
    return dpi > 0 ? dpi / 96.0 : uiScale();
}

double scaleForDpi(unsigned dpi) {
    return dpi > 0 ? dpi / 96.0 : uiScale();
}

} // namespace qm::win

namespace qm::win::forms {

LRESULT CALLBACK hideOnClose(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // IsDialogMessageW turns Escape into a WM_COMMAND with IDCANCEL, so Escape and the close box
    // end up here alike. Passing WM_CLOSE on to DefWindowProcW would destroy the window.
    if (msg == WM_CLOSE || (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL)) {
        ShowWindow(h, SW_HIDE);
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

void registerClass(const wchar_t* name, WNDPROC proc, HBRUSH background) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"IDI_ICON1");
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

void placeAtScale(const PlacedControl& c, double scale) {
    // The design rectangle's right and bottom hold a width and a height, not edges. Each value is
    // rounded by itself: at scale 1.5 a left of 10 becomes 15 and a width of 25 becomes 38.
    const auto at = [&](LONG v) { return int(std::lround(v * scale)); };
    SetWindowPos(c.hwnd, nullptr, at(c.design.left), at(c.design.top), at(c.design.right),
                 at(c.design.bottom), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The angle captions are digits and a degree sign: the system's UI family draws them
// narrower than a Japanese one (whose degree sign is full width). The largest size up
// to the dialog's at which every caption leaves the button's frame and gap clear.
HFONT fittingCaptionFont(const std::vector<std::wstring>& texts, int maxPixels, int width,
                         int height) {
    const std::wstring family = wide(qm::win::systemFontFamily());
    HDC dc = GetDC(nullptr);
    HFONT font = nullptr;
    // Tries sizes downwards and stops at the first that fits. At 6 pixels the font is taken even
    // if a caption is too large, so a start of 6 or more always ends the search there at the
    // latest; a smaller start gives null. The caller owns the result.
    for (int px = maxPixels; px >= 6 && !font; --px) {
        HFONT f = CreateFontW(-px, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                              DEFAULT_PITCH, family.c_str());
        const HGDIOBJ old = SelectObject(dc, f);
        bool fits = true;
        for (const std::wstring& t : texts) {
            RECT r{0, 0, 0, 0};
            DrawTextW(dc, t.c_str(), int(t.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            fits = fits && r.right <= width && r.bottom <= height;
        }
        // The font must be out of the device context before it can be deleted.
        SelectObject(dc, old);
        if (fits || px == 6)
            font = f;
        else
            DeleteObject(f);
    }
    ReleaseDC(nullptr, dc);
    return font;
}

// A window of `style` whose client area is w × h logical units, centred on the screen.
// Owned by the program's owner window, as the ruler is, and top-most like it: shown
// above it, hidden with it when the program is minimised.
namespace {
// The outer size of a window of these styles whose client area is w × h logical units
// at `scale`.
SIZE outerSize(int w, int h, double scale, DWORD style, DWORD exStyle) {
    RECT r{0, 0, LONG(std::lround(w * scale)), LONG(std::lround(h * scale))};
    // The call widens the rectangle outwards, so left and top may turn negative; the size is the
    // difference of the edges, not right and bottom alone.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return {r.right - r.left, r.bottom - r.top};
}
} // namespace

HWND centredWindow(const wchar_t* cls, DWORD style, DWORD exStyle, int w, int h, double s,
                   void* self) {
    const SIZE o = outerSize(w, h, s, style, exStyle);
    // These metrics describe the primary monitor. centreOnRulerMonitor moves the window to the
    // ruler's monitor when it is shown.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - o.cx) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - o.cy) / 2;
    return CreateWindowExW(exStyle | WS_EX_TOPMOST, cls, L"", style, x, y, o.cx, o.cy,
                           Form1 ? Form1->owner : nullptr, nullptr, GetModuleHandleW(nullptr),
                           self);
}

void placeScaled(HWND window, int w, int h, double scale, const RECT* suggested) {
    // A rectangle from the system is taken as it is, already an outer one, and w, h and scale then
    // play no part.
    if (suggested) {
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    RECT now;
    GetWindowRect(window, &now);
    const SIZE o = outerSize(w, h, scale, DWORD(GetWindowLongPtrW(window, GWL_STYLE)),
                             DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    // Half the sum of the edges is the centre. A window from 100 to 500 that becomes 600 wide gets
    // (100 + 500 - 600) / 2 = 0 as its left edge, and its centre stays at 300.
    SetWindowPos(window, nullptr, (now.left + now.right - o.cx) / 2,
                 (now.top + now.bottom - o.cy) / 2, o.cx, o.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Beside the ruler on the monitor that holds its zero point, never over that point,
// whenever it is shown.
void centreOnRulerMonitor(HWND window) {
    if (!Form1) return;
    const POINT zero = Form1->screenPointOf({Form1->Rectangle1.X, Form1->Rectangle1.Y});
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromPoint(zero, MONITOR_DEFAULTTONEAREST), &mi)) return;
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The ruler's bounding box on the screen, from two corners of its tight rectangle.
    const qm::RectI t =
        qm::tightViewport(Form1->rulerGeometry(), Form1->Rectangle1.RotationAngle).rect;
    const POINT a = Form1->screenPointOf({float(t.x), float(t.y)});
    const POINT b = Form1->screenPointOf({float(t.x + t.w), float(t.y + t.h)});
    const RECT& work = mi.rcWork;
    // The window goes in at 0, 0 because its size is all that counts here; the answer's x and y
    // are used and its size is ignored.
    const qm::RectI at = qm::besideRuler(
        {0, 0, w, h}, {int(a.x), int(a.y), int(b.x - a.x), int(b.y - a.y)}, int(zero.x),
        int(zero.y),
        {int(work.left), int(work.top), int(work.right - work.left), int(work.bottom - work.top)});
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
int CALLBACK hasFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration: one match answers the question.
    return 0;
}
} // namespace

// `c` laid over the opaque `under` by its alpha.
COLORREF over(qm::TAlphaColor c, COLORREF under) {
    const unsigned a = c >> 24;
    auto mix = [a](unsigned top, unsigned bottom) {
        // Adding 127 before the division rounds to the nearest value. Alpha 128 with 255 over 0
        // gives (32640 + 127) / 255 = 128; alpha 255 gives exactly the top value and alpha 0
        // exactly the bottom one.
        return (top * a + bottom * (255 - a) + 127) / 255;
    };
    // The colour carries alpha, red, green and blue from the highest byte down, whereas a COLORREF
    // has red in the lowest, so the channels are taken out one by one.
    return RGB(mix((c >> 16) & 0xFF, GetRValue(under)), mix((c >> 8) & 0xFF, GetGValue(under)),
               mix(c & 0xFF, GetBValue(under)));
}

void fill(HDC dc, const RECT& r, COLORREF c) {
    SetBkColor(dc, c);
    // With ETO_OPAQUE and an empty text the call paints just the rectangle in the background
    // colour, with no brush to create and delete. The context keeps that background colour
    // afterwards.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

std::wstring windowText(HWND h) {
    const int n = GetWindowTextLengthW(h);
    // One more character than the reported length, for the terminating null. The reported length
    // can exceed the real one, so the text is cut at the null afterwards.
    std::wstring text(std::size_t(n) + 1, L'\0');
    GetWindowTextW(h, text.data(), n + 1);
    text.resize(std::wcslen(text.c_str()));
    return text;
}

// A picture stored in the program's resources (PNG), decoded once.
std::unique_ptr<Gdiplus::Bitmap> resourcePicture(const wchar_t* name) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (!found) return nullptr;
    const DWORD size = SizeofResource(module, found);
    const void* data = LockResource(LoadResource(module, found));
    // The stream needs a movable global block of its own, which the resource's memory is not.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!data || !copy) return nullptr;
    void* to = GlobalLock(copy);
    if (!to) {
        GlobalFree(copy);
        return nullptr;
    }
    std::memcpy(to, data, size);
    GlobalUnlock(copy);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last release. If no stream was
    // made, the block is still this function's to free.
    if (CreateStreamOnHGlobal(copy, TRUE, &stream) != S_OK) {
        GlobalFree(copy);
        return nullptr;
    }
    // A bitmap read from a stream keeps reading it; a copy stands on its own.
    std::unique_ptr<Gdiplus::Bitmap> read(Gdiplus::Bitmap::FromStream(stream));
    std::unique_ptr<Gdiplus::Bitmap> picture;
    if (read && read->GetLastStatus() == Gdiplus::Ok)
        picture.reset(read->Clone(0, 0, INT(read->GetWidth()), INT(read->GetHeight()),
                                  PixelFormat32bppPARGB));
    // The bitmap that reads from the stream has to go before the stream does. If decoding failed,
    // the result is null.
    read.reset();
    stream->Release();
    return picture;
}

} // namespace qm::win::forms

using namespace qm::win::forms;
using qm::win::wide;

namespace qm::win {

bool familyInstalled(const wchar_t* family) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Copies at most 31 characters; the zeroed structure supplies the terminating null.
    wcsncpy(lf.lfFaceName, family, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = GetDC(nullptr);
    // The callback runs when the name matches a family, so found stays false when there is none.
    EnumFontFamiliesExW(dc, &lf, hasFamily, LPARAM(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

HFONT japaneseUiFont(int pixels, int weight, bool italic, bool underline, bool strikeOut) {
    // Japanese captions need a family that has their glyphs; the system's own dialog
    // font may not (it shows them as empty boxes under some systems).
    static const std::wstring chosen = [] {
        static const wchar_t* const families[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic",
                                                  L"IPAGothic", L"IPAPGothic"};
        for (const wchar_t* f : families)
            if (familyInstalled(f)) return std::wstring(f);
        return wide(systemFontFamily());
    }();
    // A negative height asks for the height of the characters without internal leading. Each call
    // makes a new font, which the caller must delete.
    return CreateFontW(-pixels, 0, 0, 0, weight, italic, underline, strikeOut, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                       chosen.c_str());
}

std::string systemFontFamily() {
    NONCLIENTMETRICSW m{};
    m.cbSize = sizeof m;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0))
        return utf8(m.lfMessageFont.lfFaceName);
    return "Tahoma";
}

bool dialogMessage(MSG& msg) {
    const TUnitsForm* units = Form1 ? Form1->unitsForm() : nullptr;
    // A message counts for a window when it is addressed to the window itself or to a control
    // inside it. IsDialogMessageW has already dispatched what it accepts, so after true the
    // message loop must not dispatch it again.
    for (HWND w : {Form2 ? Form2->hwnd : nullptr, Form5 ? Form5->hwnd : nullptr,
                   units ? units->hwnd : nullptr})
        if (w && (msg.hwnd == w || IsChild(w, msg.hwnd)) && IsDialogMessageW(w, &msg)) return true;
    return false;
}

void sortFamilies(std::vector<std::string>& names) {
    std::vector<std::pair<std::wstring, std::string>> keyed;
    keyed.reserve(names.size());
    // The wide form is ready before the name is moved, since std::move alone moves nothing; the
    // pair takes the string over once both arguments are evaluated. Converting here spares a
    // conversion in each comparison.
    for (auto& n : names)
        keyed.emplace_back(wide(n), std::move(n));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int r =
            CompareStringEx(LOCALE_NAME_USER_DEFAULT, LINGUISTIC_IGNORECASE, a.first.c_str(), -1,
                            b.first.c_str(), -1, nullptr, nullptr, 0);
        // A result of 0 means failure, not equality. Equal names give CSTR_EQUAL, hence false in
        // both directions, and the stable sort leaves them in order.
        if (r != 0) return r == CSTR_LESS_THAN;
        return _wcsicmp(a.first.c_str(), b.first.c_str()) < 0; // the call failed
    });
    // What remains here are moved-from strings, so the list is emptied and refilled from the
    // sorted pairs.
    names.clear();
    for (auto& k : keyed)
        names.push_back(std::move(k.second));
}

} // namespace qm::win

// ---- the help window ----

namespace {
std::wstring helpText() {
    // An edit control breaks lines at a carriage return with a line feed, so each line ends in
    // both.
    std::wstring text;
    for (const std::string& l : qm::texts::helpLines(qm::texts::Build::Win32))
        text += wide(l) + L"\r\n";
    return text;
}
} // namespace

TForm5::TForm5() {
    // A static initialiser runs once, so further help windows find the class registered.
    static const bool registered = [] {
        registerClass(kHelpClass, wndProc);
        return true;
    }();
    (void)registered;
    scale_ = qm::win::uiScale();
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_POPUP;
    hwnd = centredWindow(kHelpClass, style, WS_EX_CONTROLPARENT, d::kHelpClientW, d::kHelpClientH,
                         scale_, this);
    if (!hwnd) throw qm::win::Failure(qm::texts::text(qm::texts::Id::CannotCreateHelp));
    SetWindowTextW(hwnd, wide(qm::texts::text(qm::texts::Id::HelpCaption)).c_str());
    const std::wstring text = helpText();
    RECT r;
    GetClientRect(hwnd, &r);
    Memo1 =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
                        // Lines wrap at the window's width: never a sideways scroll.
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                            ES_READONLY | ES_AUTOVSCROLL,
                        0, 0, r.right, r.bottom, hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The edit control uses the font without owning it, so font_ keeps it until rescale or the
    // destructor deletes it.
    font_ = qm::win::japaneseUiFont(int(std::lround(d::kHelpFontPixels * scale_)));
    SendMessageW(Memo1, WM_SETFONT, WPARAM(font_), TRUE);
}

LRESULT CALLBACK TForm5::wndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = formOf<TForm5>(h, msg, lp);
    // The low word of wp is the new dpi, and lp points to the rectangle the system proposes for
    // the window.
    if (msg == WM_DPICHANGED && self) {
        qm::win::guarded([&] {
            self->rescale(qm::win::scaleForDpi(LOWORD(wp)), reinterpret_cast<const RECT*>(lp));
        });
        return 0;
    }
    return hideOnClose(h, msg, wp, lp);
}

void TForm5::rescale(double scale, const RECT* suggested) {
    scale_ = scale;
    placeScaled(hwnd, d::kHelpClientW, d::kHelpClientH, scale_, suggested);
    RECT r;
    // Read after the window has its new size, so the text box fills the new client area.
    GetClientRect(hwnd, &r);
    if (Memo1) SetWindowPos(Memo1, nullptr, 0, 0, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    // The old font is deleted last, after the text box has been given the new one; until then the
    // box still draws with it.
    HFONT old = font_;
    font_ = qm::win::japaneseUiFont(int(std::lround(d::kHelpFontPixels * scale_)));
    SendMessageW(Memo1, WM_SETFONT, WPARAM(font_), TRUE);
    if (old) DeleteObject(old);
}

TForm5::~TForm5() {
    // The window goes before the font, because its text box still uses it. Destroying the window
    // destroys the text box too.
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd); // gone already when the ruler closed
    if (font_) DeleteObject(font_);
    if (Form5 == this) Form5 = nullptr;
}

void TForm5::retranslate() {
    SetWindowTextW(hwnd, wide(qm::texts::text(qm::texts::Id::HelpCaption)).c_str());
    SetWindowTextW(Memo1, (wide(qm::texts::kVersionLine) + L"\r\n" + helpText()).c_str());
}

void TForm5::FormCreate() {
    // The version goes before the first line.
    const std::wstring text = wide(qm::texts::kVersionLine) + L"\r\n" + windowText(Memo1);
    SetWindowTextW(Memo1, text.c_str());
}

void TForm5::Show() {
    // A window already on screen stays where the user put it and is just brought to the front.
    if (!Visible()) centreOnRulerMonitor(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
}

bool TForm5::Visible() const {
    return IsWindowVisible(hwnd) != FALSE;
}
