#include "forms.h"

#include "decimal_text.h"
#include "gdiplus_all.h"
#include "help_text.h"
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

TForm2* Form2 = nullptr;
TForm5* Form5 = nullptr;

namespace {

namespace d = qm::design;
using qm::win::wide;

constexpr wchar_t kSettingsClass[] = L"QuillmarkSettings";
constexpr wchar_t kHelpClass[] = L"QuillmarkHelp";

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

constexpr int kColorRowHeight = 18;     // logical units
constexpr int kSwatchSize = 14;         // logical units
constexpr int kCheckerCell = 6;         // the preview's checkerboard, logical units
constexpr int kSpinW = 64, kSpinH = 23; // the size box: an edit with its arrows

// Closing these windows only hides them.
LRESULT CALLBACK hideOnClose(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE || (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL)) {
        ShowWindow(h, SW_HIDE);
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

void registerClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"IDI_ICON1");
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

} // namespace

namespace qm::win {

namespace {
double givenScale = 0;
}

void setUiScale(double scale) {
    givenScale = scale;
}

double uiScale() {
    if (givenScale > 0) return givenScale;
    HDC screen = GetDC(nullptr);
    const double s = std::max(1, GetDeviceCaps(screen, LOGPIXELSX)) / 96.0;
    ReleaseDC(nullptr, screen);
    return s;
}

} // namespace qm::win

namespace {

using qm::win::uiScale;

// A caption keeps a button's frame and a gap clear on every side (logical units).
constexpr int kCaptionGapAcross = 3, kCaptionGapUpDown = 2;

// The angle captions are digits and a degree sign: the system's UI family draws them
// narrower than a Japanese one (whose degree sign is full width). The largest size up
// to the dialog's at which every caption leaves the button's frame and gap clear.
HFONT fittingCaptionFont(const std::vector<std::wstring>& texts, int maxPixels, int width,
                         int height) {
    const std::wstring family = wide(qm::win::systemFontFamily());
    HDC dc = GetDC(nullptr);
    HFONT font = nullptr;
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
// Owned by the ruler: above it always (its owned windows share its top-most place),
// hidden with it when it is minimised.
HWND centredWindow(const wchar_t* cls, DWORD style, DWORD exStyle, int w, int h, void* self) {
    const double s = uiScale();
    RECT r{0, 0, LONG(std::lround(w * s)), LONG(std::lround(h * s))};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int ww = r.right - r.left, wh = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - ww) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - wh) / 2;
    return CreateWindowExW(exStyle, cls, L"", style, x, y, ww, wh, Form1 ? Form1->hwnd : nullptr,
                           nullptr, GetModuleHandleW(nullptr), self);
}

// Centred on the monitor that holds the ruler's zero point, whenever it is shown.
void centreOnRulerMonitor(HWND window) {
    if (!Form1) return;
    const POINT zero = Form1->screenPointOf({Form1->Rectangle1.X, Form1->Rectangle1.Y});
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromPoint(zero, MONITOR_DEFAULTTONEAREST), &mi)) return;
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(window, nullptr, (mi.rcWork.left + mi.rcWork.right - w) / 2,
                 (mi.rcWork.top + mi.rcWork.bottom - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CALLBACK hasFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool installed(const wchar_t* family) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, family, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &lf, hasFamily, LPARAM(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

// `c` laid over the opaque `under` by its alpha.
COLORREF over(qm::TAlphaColor c, COLORREF under) {
    const unsigned a = c >> 24;
    auto mix = [a](unsigned top, unsigned bottom) {
        return (top * a + bottom * (255 - a) + 127) / 255;
    };
    return RGB(mix((c >> 16) & 0xFF, GetRValue(under)), mix((c >> 8) & 0xFF, GetGValue(under)),
               mix(c & 0xFF, GetBValue(under)));
}

void fill(HDC dc, const RECT& r, COLORREF c) {
    SetBkColor(dc, c);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

std::wstring windowText(HWND h) {
    const int n = GetWindowTextLengthW(h);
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
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!data || !copy) return nullptr;
    std::memcpy(GlobalLock(copy), data, size);
    GlobalUnlock(copy);
    IStream* stream = nullptr;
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
    read.reset();
    stream->Release();
    return picture;
}

} // namespace

namespace qm::win {

HFONT japaneseUiFont(int pixels, int weight, bool italic, bool underline, bool strikeOut) {
    // Japanese captions need a family that has their glyphs; the system's own dialog
    // font may not (it shows them as empty boxes under some systems).
    static const std::wstring chosen = [] {
        static const wchar_t* const families[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic",
                                                  L"IPAGothic", L"IPAPGothic"};
        for (const wchar_t* f : families)
            if (installed(f)) return std::wstring(f);
        return wide(systemFontFamily());
    }();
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
    for (HWND w : {Form2 ? Form2->hwnd : nullptr, Form5 ? Form5->hwnd : nullptr})
        if (w && (msg.hwnd == w || IsChild(w, msg.hwnd)) && IsDialogMessageW(w, &msg)) return true;
    return false;
}

void sortFamilies(std::vector<std::string>& names) {
    std::vector<std::pair<std::wstring, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& n : names)
        keyed.emplace_back(wide(n), std::move(n));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int r =
            CompareStringEx(LOCALE_NAME_USER_DEFAULT, LINGUISTIC_IGNORECASE, a.first.c_str(), -1,
                            b.first.c_str(), -1, nullptr, nullptr, 0);
        if (r != 0) return r == CSTR_LESS_THAN;
        return _wcsicmp(a.first.c_str(), b.first.c_str()) < 0; // the call failed
    });
    names.clear();
    for (auto& k : keyed)
        names.push_back(std::move(k.second));
}

} // namespace qm::win

// ---- the settings window ----

TForm2::TForm2() {
    static const bool registered = [] {
        registerClass(kSettingsClass, wndProc);
        return true;
    }();
    (void)registered;
    scale_ = uiScale();
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_POPUP | WS_CLIPCHILDREN;
    hwnd = centredWindow(kSettingsClass, style, WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT,
                         d::kSettingsClientW, d::kSettingsClientH, this);
    if (!hwnd) throw qm::win::Failure("cannot create the settings window");
    SetWindowTextW(hwnd, wide(d::kDesignCaption).c_str());
    dialogFont_ = qm::win::japaneseUiFont(int(std::lround(d::kDialogFontPixels * scale_)));
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    auto at = [&](int v) { return int(std::lround(v * scale_)); };
    auto make = [&](const wchar_t* cls, const char* text, DWORD style, DWORD ex, int x, int y,
                    int w, int h, int id) {
        HWND c = CreateWindowExW(ex, cls, wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, at(x),
                                 at(y), at(w), at(h), hwnd, HMENU(INT_PTR(id)), inst, nullptr);
        if (!c) throw qm::win::Failure("cannot create the settings window");
        SendMessageW(c, WM_SETFONT, WPARAM(dialogFont_), FALSE);
        return c;
    };
    auto control = [&](const wchar_t* cls, const d::Control& c, DWORD style, DWORD ex, int id) {
        return make(cls, c.text, style, ex, c.x, c.y, c.w, c.h, id);
    };

    // Created in the order Tab visits them: the angles round the dial from 0°
    // clockwise, the typed angle, the colours, the font, the pictures, the families.
    lblMidasi = control(L"STATIC", d::lblMidasi, 0, 0, -1);
    std::vector<int> dial(std::size(d::kAngleButtons));
    for (std::size_t i = 0; i < dial.size(); ++i)
        dial[i] = int(i);
    auto turn = [](float a) { return a < 0 ? a + 360 : a; };
    std::sort(dial.begin(), dial.end(), [&](int a, int b) {
        return turn(d::kAngleButtons[a].angle) < turn(d::kAngleButtons[b].angle);
    });
    for (int i : dial) {
        const auto& a = d::kAngleButtons[i];
        HWND b = make(L"BUTTON", a.text, WS_TABSTOP | BS_PUSHBUTTON, 0, a.x, a.y, d::kAngleButtonW,
                      d::kAngleButtonH, kAngleButtonId + i);
        angleButtons_.push_back({b, &a});
    }
    {
        std::vector<std::wstring> captions;
        for (const auto& a : d::kAngleButtons)
            captions.push_back(wide(a.text));
        angleFont_ = fittingCaptionFont(captions, int(std::lround(d::kDialogFontPixels * scale_)),
                                        at(d::kAngleButtonW) - 2 * at(kCaptionGapAcross),
                                        at(d::kAngleButtonH) - 2 * at(kCaptionGapUpDown));
        for (const auto& b : angleButtons_)
            SendMessageW(b.hwnd, WM_SETFONT, WPARAM(angleFont_), FALSE);
    }
    lblgenzaiMidasi = control(L"STATIC", d::lblgenzaiMidasi, 0, 0, -1);
    lblGenzai = control(L"STATIC", d::lblGenzai, 0, 0, -1);
    lblNini = control(L"STATIC", d::lblNini, 0, 0, -1);
    edNini = control(L"EDIT", d::edNini, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kEdNini);
    SetWindowSubclass(edNini, editProc, 1, DWORD_PTR(this));

    ColorListBox1 = control(L"LISTBOX", d::ColorListBox1,
                            WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                                LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                            WS_EX_CLIENTEDGE, kColorList);
    for (const auto& c : qm::kNamedColors) {
        const auto i = SendMessageW(ColorListBox1, LB_ADDSTRING, 0, LPARAM(wide(c.name).c_str()));
        SendMessageW(ColorListBox1, LB_SETITEMDATA, WPARAM(i), LPARAM(c.value));
    }
    ColorBox1 = control(L"STATIC", d::ColorBox1, SS_OWNERDRAW, 0, kColorBox);
    btnIroKetei =
        control(L"BUTTON", d::btnIroKetei, WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 0, kIroKetei);
    btnMojIroKetei = control(L"BUTTON", d::btnMojIroKetei,
                             WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 0, kMojIroKetei);

    lblText = control(L"STATIC", d::lblText, SS_LEFT | SS_NOPREFIX, 0, kSample);
    // Each style button shows its letter in its own style.
    const int px = int(std::lround(d::kDialogFontPixels * scale_));
    styleFonts_[0] = qm::win::japaneseUiFont(px, FW_BOLD);
    styleFonts_[1] = qm::win::japaneseUiFont(px, FW_NORMAL, true);
    styleFonts_[2] = qm::win::japaneseUiFont(px, FW_NORMAL, false, true);
    styleFonts_[3] = qm::win::japaneseUiFont(px, FW_NORMAL, false, false, true);
    HWND* styleButtons[] = {&spBold, &spItalic, &spUnder, &spStrike};
    const d::Control* styleDesigns[] = {&d::spBold, &d::spItalic, &d::spUnder, &d::spStrike};
    for (int i = 0; i < 4; ++i) {
        *styleButtons[i] =
            control(L"BUTTON", *styleDesigns[i], WS_TABSTOP | BS_CHECKBOX | BS_PUSHLIKE, 0,
                    kBold + i); // pressed while its style is on
        SendMessageW(*styleButtons[i], WM_SETFONT, WPARAM(styleFonts_[i]), FALSE);
    }

    SpinBox1 = make(L"EDIT", "0", WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                    d::SpinBox1.x, d::SpinBox1.y, kSpinW, kSpinH, kSpinEdit);
    SpinBox1Arrows = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                                     WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                                         UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                     0, 0, 0, 0, hwnd, HMENU(INT_PTR(kSpinArrows)), inst, nullptr);
    if (!SpinBox1Arrows) throw qm::win::Failure("cannot create the settings window");
    SendMessageW(SpinBox1Arrows, UDM_SETBUDDY, WPARAM(SpinBox1), 0);
    SendMessageW(SpinBox1Arrows, UDM_SETRANGE32, spin.min, spin.max);
    SendMessageW(SpinBox1Arrows, UDM_SETPOS32, 0, spin.value);

    helpPicture_ = resourcePicture(L"HELP_PICTURE");
    exitPicture_ = resourcePicture(L"EXIT_PICTURE");
    ImageControl2 =
        control(L"BUTTON", d::ImageControl2, WS_TABSTOP | BS_OWNERDRAW, 0, kHelpPicture);
    ImageControl1 =
        control(L"BUTTON", d::ImageControl1, WS_TABSTOP | BS_OWNERDRAW, 0, kExitPicture);
    // Read aloud by screen readers; the picture stands for it on screen.
    SetWindowTextW(ImageControl2, wide(d::ImageControl2.hint).c_str());
    SetWindowTextW(ImageControl1, wide(d::ImageControl1.hint).c_str());

    ListBox1 = control(L"LISTBOX", d::ListBox1,
                       WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                       WS_EX_CLIENTEDGE, kFontList);

    hints = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                            WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, inst, nullptr);
    if (hints) SendMessageW(hints, WM_SETFONT, WPARAM(dialogFont_), FALSE);
    addHint(ImageControl2, d::ImageControl2.hint);
    addHint(ImageControl1, d::ImageControl1.hint);
    addHint(spBold, d::spBold.hint);
    addHint(spItalic, d::spItalic.hint);
    addHint(spUnder, d::spUnder.hint);
    addHint(spStrike, d::spStrike.hint);
    addHint(SpinBox1, d::SpinBox1.hint);
    addHint(SpinBox1Arrows, d::SpinBox1.hint);

    lblTextFont.family = qm::win::systemFontFamily();
    setSampleFont(lblTextFont);
}

TForm2::~TForm2() {
    if (hints) DestroyWindow(hints);
    if (hwnd) DestroyWindow(hwnd);
    for (HFONT f : {dialogFont_, angleFont_, sampleFont_, styleFonts_[0], styleFonts_[1],
                    styleFonts_[2], styleFonts_[3]})
        if (f) DeleteObject(f);
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::addHint(HWND control, const char* text) {
    if (!hints) return;
    const std::wstring w = wide(text);
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd;
    ti.uId = UINT_PTR(control);
    ti.lpszText = const_cast<wchar_t*>(w.c_str()); // copied by the control
    SendMessageW(hints, TTM_ADDTOOLW, 0, LPARAM(&ti));
}

void TForm2::FormCreate() {
    SetWindowTextW(btnIroKetei, wide(d::kIroKeteiCaption).c_str());
    SetWindowTextW(btnMojIroKetei, wide(d::kMojIroKeteiCaption).c_str());
    SetWindowTextW(hwnd, wide(d::kSettingsCaption).c_str());

    std::vector<std::string> names;
    qm::PlatformExtensions().GetSystemFonts(names);
    qm::win::sortFamilies(names);
    SendMessageW(ListBox1, WM_SETREDRAW, FALSE, 0);
    SendMessageW(ListBox1, LB_RESETCONTENT, 0, 0);
    for (const auto& n : names)
        SendMessageW(ListBox1, LB_ADDSTRING, 0, LPARAM(wide(n).c_str()));
    SendMessageW(ListBox1, WM_SETREDRAW, TRUE, 0);

    qm::FontDesc f = lblTextFont;
    f.size = d::kSampleStartSize;
    setSampleFont(f);
    // The size box announces every move of its value: the minimum moves it from 0 to
    // 7, the maximum leaves it, the value moves it to 12 — the ruler is drawn at 7,
    // then 12, then once more below.
    spinSet(&d::SpinRange::setMin, d::kSizeMin);
    spinSet(&d::SpinRange::setMax, d::kSizeMax);
    spinSet(&d::SpinRange::setValue, d::kSizeStart);
    SpinBox1Change();
}

HWND TForm2::angleButton(const char* name) const {
    for (const auto& b : angleButtons_)
        if (std::strcmp(b.design->name, name) == 0) return b.hwnd;
    return nullptr;
}

void TForm2::angleButtonClick(float angle) {
    Form1->kakudoSet(angle);
}

void TForm2::edNiniKeyDown(int key) {
    if (key != VK_RETURN) return;
    const std::string text = qm::win::utf8(windowText(edNini));
    const auto angle = qm::parseAngleText(text, qm::win::decimalSeparator());
    if (!angle) throw qm::win::Failure(qm::texts::format1(qm::texts::kNotAFloat, text));
    Form1->kakudoSet(*angle);
}

qm::TAlphaColor TForm2::listColor() const {
    const LRESULT i = SendMessageW(ColorListBox1, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return 0;
    return qm::TAlphaColor(SendMessageW(ColorListBox1, LB_GETITEMDATA, WPARAM(i), 0));
}

void TForm2::ColorListBox1Change() {
    ColorBox1Color = listColor();
    InvalidateRect(ColorBox1, nullptr, FALSE);
    pickedIro = listColor();
}

void TForm2::btnIroKeteiClick() {
    rulerState.sasiIro = pickedIro;
    Form1->sasiIroChange(rulerState.sasiIro);
}

void TForm2::btnMojIroKeteiClick() {
    rulerState.mojIro = pickedIro;
    Form1->mojIroChange(rulerState.mojIro);
}

void TForm2::ListBox1Click() {
    const LRESULT i = SendMessageW(ListBox1, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return;
    const LRESULT n = SendMessageW(ListBox1, LB_GETTEXTLEN, WPARAM(i), 0);
    std::wstring name(std::size_t(std::max<LRESULT>(n, 0)) + 1, L'\0');
    SendMessageW(ListBox1, LB_GETTEXT, WPARAM(i), LPARAM(name.data()));
    name.resize(std::wcslen(name.c_str()));
    qm::FontDesc f = lblTextFont;
    f.family = qm::win::utf8(name);
    setSampleFont(f);
    Form1->mojIroChange(rulerState.mojIro);
}

void TForm2::toggleStyle(std::uint8_t flag) {
    qm::FontDesc f = lblTextFont;
    f.style ^= flag;
    setSampleFont(f);
    showStyles();
    Form1->mojIroChange(rulerState.mojIro);
}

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
    spinQuiet_ = true;
    SendMessageW(SpinBox1Arrows, UDM_SETPOS32, 0, spin.value);
    SetWindowTextW(SpinBox1, std::to_wstring(spin.value).c_str());
    spinQuiet_ = false;

    const LRESULT family = SendMessageW(ListBox1, LB_FINDSTRINGEXACT, WPARAM(-1),
                                        LPARAM(wide(lblTextFont.family).c_str()));
    SendMessageW(ListBox1, LB_SETCURSEL, family == LB_ERR ? WPARAM(-1) : WPARAM(family), 0);
    showStyles();
    // The bar's colour when it is a named one; picking it is what the list's change does.
    const LRESULT rows = SendMessageW(ColorListBox1, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < rows; ++i) {
        if (qm::TAlphaColor(SendMessageW(ColorListBox1, LB_GETITEMDATA, WPARAM(i), 0)) !=
            rulerState.sasiIro)
            continue;
        SendMessageW(ColorListBox1, LB_SETCURSEL, WPARAM(i), 0);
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

void TForm2::spinSet(bool (qm::design::SpinRange::*set)(int), int v) {
    const bool moved = (spin.*set)(v);
    spinQuiet_ = true;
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
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return;
    const int v = std::stoi(text);
    if (v < spin.min || v > spin.max || v == spin.value) return;
    spin.value = v;
    SpinBox1Change();
}

void TForm2::spinRange(int& min, int& max) const {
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

void TForm2::setSampleFont(const qm::FontDesc& font) {
    lblTextFont = font;
    HFONT old = sampleFont_;
    sampleFont_ = CreateFontW(-int(std::lround(double(font.size) * scale_)), 0, 0, 0,
                              (font.style & qm::fsBold) ? FW_BOLD : FW_NORMAL,
                              (font.style & qm::fsItalic) != 0, (font.style & qm::fsUnderline) != 0,
                              (font.style & qm::fsStrikeOut) != 0, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                              DEFAULT_PITCH, wide(font.family.substr(0, LF_FACESIZE - 1)).c_str());
    SendMessageW(lblText, WM_SETFONT, WPARAM(sampleFont_), TRUE);
    if (old) DeleteObject(old);
}

void TForm2::Show() {
    qm::win::swallowed([&] { showRulerState(); });
    if (!Visible()) centreOnRulerMonitor(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    const HWND focus = GetFocus();
    if (!focus || !IsChild(hwnd, focus)) SetFocus(edNini); // ready for a typed angle
}

bool TForm2::Visible() const {
    return IsWindowVisible(hwnd) != FALSE;
}

void TForm2::setCurrentAngle(const std::wstring& text) {
    lblGenzaiText = text;
    SetWindowTextW(lblGenzai, text.c_str());
}

LRESULT CALLBACK TForm2::wndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<TForm2*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd = h; // its messages are handled from the first one on
        SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(self));
    }
    auto* self = reinterpret_cast<TForm2*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    return self ? self->handle(msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

LRESULT TForm2::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCDESTROY: // with the ruler, its owner
        hwnd = nullptr;
        break;
    case WM_CLOSE:
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    case WM_COMMAND:
        command(LOWORD(wp), HIWORD(wp));
        return 0;
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        m->itemHeight = UINT(std::lround(kColorRowHeight * scale_));
        return TRUE;
    }
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void TForm2::command(int id, int code) {
    qm::win::guarded([&] {
        if (id == IDCANCEL) { // Escape
            ShowWindow(hwnd, SW_HIDE);
            return;
        }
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
        if (lp && reinterpret_cast<MSG*>(lp)->message == WM_KEYDOWN &&
            reinterpret_cast<MSG*>(lp)->wParam == VK_RETURN)
            return DLGC_WANTALLKEYS | DefSubclassProc(h, msg, wp, lp);
        break;
    case WM_KEYDOWN:
        if (wp == VK_RETURN) {
            qm::win::guarded([&] { self->edNiniKeyDown(VK_RETURN); });
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == L'\r') return 0; // no beep for the Return just taken
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(h, editProc, 1);
        break;
    }
    return DefSubclassProc(h, msg, wp, lp);
}

void TForm2::drawItem(const DRAWITEMSTRUCT& di) {
    HDC dc = di.hDC;
    const RECT r = di.rcItem;
    const auto at = [&](int v) { return int(std::lround(v * scale_)); };
    if (di.CtlID == UINT(kColorList)) {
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
            SelectObject(dc, old);
            DeleteObject(pen);
        }
        FrameRect(dc, &sw, GetSysColorBrush(COLOR_BTNSHADOW));
        wchar_t name[64] = L"";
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
                const bool dark = ((x - r.left + y - r.top) / cell) % 2 != 0;
                RECT c{x, y, std::min<LONG>(x + cell, r.right), std::min<LONG>(y + cell, r.bottom)};
                fill(dc, c, over(ColorBox1Color, dark ? RGB(204, 204, 204) : RGB(255, 255, 255)));
            }
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    }
    if (di.CtlID == UINT(kHelpPicture) || di.CtlID == UINT(kExitPicture)) {
        fill(dc, r, GetSysColor(COLOR_BTNFACE));
        Gdiplus::Bitmap* picture =
            (di.CtlID == UINT(kHelpPicture) ? helpPicture_ : exitPicture_).get();
        if (picture) {
            const int pushed = (di.itemState & ODS_SELECTED) ? 1 : 0;
            Gdiplus::Graphics g(dc);
            g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            g.DrawImage(picture, Gdiplus::Rect(r.left + pushed, r.top + pushed, r.right - r.left,
                                               r.bottom - r.top));
        }
        if (di.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
    }
}

// ---- the help window ----

TForm5::TForm5() {
    static const bool registered = [] {
        registerClass(kHelpClass, hideOnClose);
        return true;
    }();
    (void)registered;
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_POPUP;
    hwnd = centredWindow(kHelpClass, style, WS_EX_CONTROLPARENT, d::kHelpClientW, d::kHelpClientH,
                         nullptr);
    if (!hwnd) throw qm::win::Failure("cannot create the help window");
    SetWindowTextW(hwnd, wide(qm::texts::kHelpCaption).c_str());
    std::wstring text;
    for (const std::string& l : qm::texts::helpLines(qm::texts::Build::Win32))
        text += wide(l) + L"\r\n";
    RECT r;
    GetClientRect(hwnd, &r);
    Memo1 =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
                        // Lines wrap at the window's width: never a sideways scroll.
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                            ES_READONLY | ES_AUTOVSCROLL,
                        0, 0, r.right, r.bottom, hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    font_ = qm::win::japaneseUiFont(int(std::lround(d::kHelpFontPixels * uiScale())));
    SendMessageW(Memo1, WM_SETFONT, WPARAM(font_), TRUE);
}

TForm5::~TForm5() {
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd); // gone already when the ruler closed
    if (font_) DeleteObject(font_);
    if (Form5 == this) Form5 = nullptr;
}

void TForm5::FormCreate() {
    // The version goes before the first line.
    const std::wstring text = wide(qm::texts::kVersionLine) + L"\r\n" + windowText(Memo1);
    SetWindowTextW(Memo1, text.c_str());
}

void TForm5::Show() {
    if (!Visible()) centreOnRulerMonitor(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
}

bool TForm5::Visible() const {
    return IsWindowVisible(hwnd) != FALSE;
}
