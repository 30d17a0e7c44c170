#include "forms.h"

#include "help_text.h"
#include "ruler_window.h"
#include "win_util.h"

#include <string>

TForm2* Form2 = nullptr;
TForm5* Form5 = nullptr;

namespace {

using qm::win::wide;

constexpr wchar_t kSettingsClass[] = L"QuillmarkSettings";
constexpr wchar_t kHelpClass[] = L"QuillmarkHelp";
constexpr int kSettingsW = 666, kSettingsH = 257; // client size, logical units
constexpr int kHelpW = 492, kHelpH = 653;

// Closing these windows only hides them.
LRESULT CALLBACK hideOnClose(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE) {
        ShowWindow(h, SW_HIDE);
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

void registerClass(const wchar_t* name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = hideOnClose;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"IDI_ICON1");
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

double uiScale() {
    HDC screen = GetDC(nullptr);
    const double s = std::max(1, GetDeviceCaps(screen, LOGPIXELSX)) / 96.0;
    ReleaseDC(nullptr, screen);
    return s;
}

// A window of `style` whose client area is w × h logical units, centred on the screen.
HWND centredWindow(const wchar_t* cls, DWORD style, DWORD exStyle, int w, int h) {
    const double s = uiScale();
    RECT r{0, 0, LONG(w * s), LONG(h * s)};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int ww = r.right - r.left, wh = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - ww) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - wh) / 2;
    return CreateWindowExW(exStyle, cls, L"", style, x, y, ww, wh, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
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

} // namespace

namespace qm::win {

HFONT japaneseUiFont(int pixels) {
    // Japanese captions need a family that has their glyphs; the system's own dialog
    // font may not (it shows them as empty boxes under some systems).
    static const wchar_t* const families[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic",
                                              L"IPAGothic", L"IPAPGothic"};
    std::wstring chosen;
    for (const wchar_t* f : families)
        if (installed(f)) {
            chosen = f;
            break;
        }
    if (chosen.empty()) chosen = wide(systemFontFamily());
    return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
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

} // namespace qm::win

// ---- the settings window ----

TForm2::TForm2() {
    registerClass(kSettingsClass);
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_POPUP;
    hwnd = centredWindow(kSettingsClass, style, WS_EX_TOOLWINDOW, kSettingsW, kSettingsH);
    if (!hwnd) throw qm::win::Failure("cannot create the settings window");
    dialogFont_ = qm::win::japaneseUiFont(int(12 * uiScale()));
    const double s = uiScale();
    lblGenzai_ = CreateWindowExW(0, L"STATIC", lblGenzaiText.c_str(), WS_CHILD | WS_VISIBLE,
                                 int(102 * s), int(116 * s), int(49 * s), int(17 * s), hwnd,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(lblGenzai_, WM_SETFONT, WPARAM(dialogFont_), TRUE);
    lblTextFont.family = qm::win::systemFontFamily();
}

TForm2::~TForm2() {
    if (hwnd) DestroyWindow(hwnd);
    if (dialogFont_) DeleteObject(dialogFont_);
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::FormCreate() {
    SetWindowTextW(hwnd, L"Quillmark V1.3");
    lblTextFont.size = 12;
    // The size box starts at 0 in 0..100; its minimum 7 moves the value to 7, then the
    // value 12, then one direct run: three redraws, at 7, 12 and 12.
    SpinBox1Change(7);
    SpinBox1Change(12);
    SpinBox1Change(12);
}

void TForm2::SpinBox1Change(float value) {
    lblTextFont.size = value;
    if (Form1) Form1->mojIroChange(rulerState.mojIro);
}

void TForm2::Show() {
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
}

bool TForm2::Visible() const {
    return IsWindowVisible(hwnd) != FALSE;
}

void TForm2::setCurrentAngle(const std::wstring& text) {
    lblGenzaiText = text;
    SetWindowTextW(lblGenzai_, text.c_str());
}

// ---- the help window ----

TForm5::TForm5() {
    registerClass(kHelpClass);
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_POPUP;
    hwnd = centredWindow(kHelpClass, style, 0, kHelpW, kHelpH);
    if (!hwnd) throw qm::win::Failure("cannot create the help window");
    SetWindowTextW(hwnd, wide(qm::texts::kHelpCaption).c_str());
    std::wstring text;
    for (const char* l : qm::texts::kHelpLines)
        text += wide(l) + L"\r\n";
    RECT r;
    GetClientRect(hwnd, &r);
    Memo1 =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                            ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                        0, 0, r.right, r.bottom, hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    font_ = qm::win::japaneseUiFont(int(14 * uiScale()));
    SendMessageW(Memo1, WM_SETFONT, WPARAM(font_), TRUE);
}

TForm5::~TForm5() {
    if (hwnd) DestroyWindow(hwnd);
    if (font_) DeleteObject(font_);
    if (Form5 == this) Form5 = nullptr;
}

void TForm5::FormCreate() {
    // The version goes before the first line.
    const int len = GetWindowTextLengthW(Memo1);
    std::wstring text(std::size_t(len) + 1, L'\0');
    GetWindowTextW(Memo1, text.data(), len + 1);
    text.resize(std::size_t(len));
    text = wide(qm::texts::kVersionLine) + L"\r\n" + text;
    SetWindowTextW(Memo1, text.c_str());
}

void TForm5::Show() {
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
}

bool TForm5::Visible() const {
    return IsWindowVisible(hwnd) != FALSE;
}
