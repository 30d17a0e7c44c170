#include "ruler_window.h"

#include "forms.h"
#include "gdiplus_all.h"
#include "number_text.h"
#include "ruler_keys.h"
#include "ruler_texts.h"
#include "settings_io.h"
#include "settings_location.h"
#include "win_util.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <vector>

qm::RulerState rulerState;
TForm1* Form1 = nullptr;

namespace {

using qm::win::wide;

constexpr wchar_t kClassName[] = L"QuillmarkRuler";
constexpr wchar_t kPieceClassName[] = L"QuillmarkRulerPiece";
// What handing a layered window's frame to the system costs besides its area, in
// device pixels of area (measured under wine: about 1.8 ms a call, 6 ns a pixel).
constexpr double kUpdateCallPixels = 300000;
// For this many frames after a window is shown its place is checked at every frame:
// a window manager's placing of a newly mapped window reaches wine a little later.
constexpr int kSettleFrames = 60;
constexpr unsigned kLeft = 1, kRight = 2, kMiddle = 4; // the Shift set's buttons
constexpr double kPi = 3.14159265358979323846;

unsigned buttonsOf(WPARAM wp) {
    return ((wp & MK_LBUTTON) ? kLeft : 0) | ((wp & MK_RBUTTON) ? kRight : 0) |
           ((wp & MK_MBUTTON) ? kMiddle : 0);
}

Gdiplus::Color withOpacity(qm::TAlphaColor c, float opacity) {
    const double a = double((c >> 24) & 0xFF) * std::clamp(double(opacity), 0.0, 1.0);
    return Gdiplus::Color(BYTE(std::lround(a)), BYTE((c >> 16) & 0xFF), BYTE((c >> 8) & 0xFF),
                          BYTE(c & 0xFF));
}

// A colour at an opacity, premultiplied, as the DIB holds it (0xAARRGGBB).
std::uint32_t premultiplied(qm::TAlphaColor c, float opacity) {
    const double a = double((c >> 24) & 0xFF) * std::clamp(double(opacity), 0.0, 1.0) / 255;
    const auto ch = [&](int shift) {
        return std::uint32_t(std::lround(((c >> shift) & 0xFF) * a));
    };
    return (std::uint32_t(std::lround(a * 255)) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// Each channel of a premultiplied pixel times `k` in 0..256.
inline std::uint32_t scaled(std::uint32_t p, std::uint32_t k) {
    const std::uint32_t rb = ((p & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
    return rb | ag;
}

// Runs `f` and adds the time it took to `ms` (the figures the move bench reads).
template <class F> void timed(double& ms, F&& f) {
    static const double ticksPerMs = [] {
        LARGE_INTEGER freq;
        QueryPerformanceFrequency(&freq);
        return double(freq.QuadPart) / 1000;
    }();
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    f();
    QueryPerformanceCounter(&t1);
    ms += double(t1.QuadPart - t0.QuadPart) / ticksPerMs;
}

// A top-down 32-bit DIB of w × h selected into `dc` in place of `dib` (which is
// deleted; the DC's own first bitmap is kept in `first`). False when there is no memory
// for it: the last frame stays.
bool replaceDib(HDC dc, int w, int h, HBITMAP& dib, HGDIOBJ& first, void*& bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* newBits = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &newBits, nullptr, 0);
    if (!made) return false;
    HGDIOBJ old = SelectObject(dc, made);
    if (!first) first = old;
    if (dib) DeleteObject(dib);
    dib = made;
    bits = newBits;
    return true;
}

// Clears, row by row, the columns a frame drew (the next frame draws anew).
void clearSpans(std::uint32_t* bits, int w, int h, const std::vector<std::pair<int, int>>& spans) {
    for (std::size_t y = 0; y < spans.size() && y < std::size_t(h); ++y) {
        const auto [x0, x1] = spans[y];
        if (x1 > x0)
            std::memset(bits + y * std::size_t(w) + std::size_t(x0), 0, std::size_t(x1 - x0) * 4);
    }
}

// Hands a premultiplied bitmap to a layered window standing at `dst`.
void handOver(HWND hwnd, HDC dc, POINT dst, SIZE size, const RECT* dirty) {
    POINT src{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof info;
    info.pptDst = &dst;
    info.psize = &size;
    info.hdcSrc = dc;
    info.pptSrc = &src;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    info.prcDirty = dirty;
    UpdateLayeredWindowIndirect(hwnd, &info);
}

// A GDI+ font for a font description; a family that is not installed falls back to
// a generic one, as the settings file may name any family.
std::unique_ptr<Gdiplus::Font> makeFont(const qm::FontDesc& d) {
    int style = Gdiplus::FontStyleRegular;
    if (d.style & qm::fsBold) style |= Gdiplus::FontStyleBold;
    if (d.style & qm::fsItalic) style |= Gdiplus::FontStyleItalic;
    if (d.style & qm::fsUnderline) style |= Gdiplus::FontStyleUnderline;
    if (d.style & qm::fsStrikeOut) style |= Gdiplus::FontStyleStrikeout;
    const float size = std::clamp(d.size, 1.0f, 200.0f);
    const std::wstring candidates[] = {wide(d.family), wide(qm::win::systemFontFamily()), L"Arial",
                                       L"Liberation Sans"};
    for (const auto& name : candidates) {
        Gdiplus::FontFamily family(name.c_str());
        if (!family.IsAvailable()) continue;
        auto f = std::make_unique<Gdiplus::Font>(&family, size, style, Gdiplus::UnitPixel);
        if (f->GetLastStatus() == Gdiplus::Ok) return f;
    }
    return std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(), size, style,
                                           Gdiplus::UnitPixel);
}

bool sameFont(const qm::FontDesc& a, const qm::FontDesc& b) {
    return a.family == b.family && a.size == b.size && a.style == b.style;
}

// Looking a family up costs a font enumeration: the last fonts are kept.
const Gdiplus::Font& cachedFont(const qm::FontDesc& d) {
    static std::vector<std::pair<qm::FontDesc, std::unique_ptr<Gdiplus::Font>>> cache;
    for (const auto& [desc, font] : cache)
        if (sameFont(desc, d)) return *font;
    if (cache.size() >= 4) cache.erase(cache.begin());
    cache.emplace_back(d, makeFont(d));
    return *cache.back().second;
}

std::string shortAngle(float k) {
    return qm::shortAngleText(k, qm::win::decimalSeparator());
}
std::string longAngle(float k) {
    return qm::longAngleText(k, qm::win::decimalSeparator());
}

} // namespace

TForm1::TForm1() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &TForm1::wndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"IDI_ICON1");
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    // Topmost and layered; a popup with a task-bar entry (WS_EX_APPWINDOW), so it can
    // be restored after minimising.
    hwnd =
        CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_APPWINDOW, kClassName, L"Quillmark",
                        WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU, 0, 0, ClientWidth(), ClientHeight(),
                        nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd) throw qm::win::Failure("cannot create the ruler window");
    scale_ = qm::win::uiScale();

    lblKakudo.Font.family = qm::kDefaultFamily;
    lblKakudo.Font.size = qm::kDefaultFontSize;

    PopupMenu1 = CreatePopupMenu();
    for (int i = 0; i < int(std::size(qm::texts::kRulerMenu)); ++i) {
        const auto& m = qm::texts::kRulerMenu[i];
        if (std::string_view(m.text) == "-")
            AppendMenuW(PopupMenu1, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(PopupMenu1, MF_STRING, UINT_PTR(i + 1), wide(m.text).c_str());
    }

    tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tooltip) {
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = hwnd;
        ti.uId = UINT_PTR(hwnd);
        ti.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(tooltip, TTM_ADDTOOLW, 0, LPARAM(&ti));
        SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 600);
        // The hints are Japanese: a family that has their glyphs.
        tooltipFont_ = qm::win::japaneseUiFont(int(std::lround(12 * scale_)));
        SendMessageW(tooltip, WM_SETFONT, WPARAM(tooltipFont_), FALSE);
    }
}

TForm1::~TForm1() {
    pieces_.clear();
    Image1.reset();
    if (memDC_) {
        SelectObject(memDC_, oldBitmap_);
        DeleteDC(memDC_);
    }
    if (dib_) DeleteObject(dib_);
    if (PopupMenu1) DestroyMenu(PopupMenu1);
    if (tooltipFont_) DeleteObject(tooltipFont_);
    if (hwnd) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    if (Form1 == this) Form1 = nullptr;
}

// ---- creation, show, close ----

void TForm1::FormCreate() {
    auto& s = rulerState;
    s.mojIro = qm::kBlack;
    s.sasiIro = qm::kGreenYellow;
    iniYomu();
    // The form is twice the screen, centred on it: half a screen beyond every edge.
    createForm(s, 0, 0, GetSystemMetrics(SM_CXSCREEN) / scale_,
               GetSystemMetrics(SM_CYSCREEN) / scale_);
    sasiIroChange(s.sasiIro);
    geometryChanged(true);
}

void TForm1::Show() {
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    framesSinceShown_ = 0;
    // Under a window manager wine may take the window's place from the manager's
    // reparenting while the X window stands where it was asked: then no mouse message
    // finds the program. The place is asked for once more once the window is mapped.
    if (placed_) {
        SetWindowPos(hwnd, nullptr, placedAt_.x, placedAt_.y, placedSize_.cx, placedSize_.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        keepPlace();
    }
}

void TForm1::keepPlace() {
    RECT r;
    if (!placed_ || !IsWindowVisible(hwnd) || IsIconic(hwnd) || !GetWindowRect(hwnd, &r)) return;
    if (r.left == placedAt_.x && r.top == placedAt_.y && r.right - r.left == placedSize_.cx &&
        r.bottom - r.top == placedSize_.cy)
        return;
    ++placesReasserted;
    SetWindowPos(hwnd, nullptr, placedAt_.x, placedAt_.y, placedSize_.cx, placedSize_.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::FormShow() {
    startUpDone();
    qm::win::swallowed([&] {
        if (!Form2) return;
        Form2->setSampleFont(lblDmy); // the loaded font reaches the sample
        memoriKak(rulerState.mojIro);
        lblkakudoKak(rulerState.kakudo, Form2->lblTextFont, rulerState.mojIro);
    });
    geometryChanged(true);
}

bool TForm1::FormCloseQuery() {
    try {
        iniKaku();
        ended_ = true;
        return true;
    } catch (const std::exception& e) {
        qm::win::report(e.what());
        ended_ = qm::win::askYesNo(qm::texts::kQuitWithoutSaving);
        return ended_;
    }
}

void TForm1::endSession() {
    if (ended_) return;
    ended_ = true;
    try {
        iniKaku();
    } catch (...) {
        // Nobody is there to read a report; the session ends regardless.
    }
}

// ---- gestures ----

void TForm1::Rectangle1MouseDown(unsigned buttons, qm::PointF p) {
    if (buttons & kLeft) {
        POINT at;
        GetCursorPos(&at);
        windowDrag_ = WindowDrag{at, {Left(), Top()}};
        SetCapture(hwnd);
    } else if (buttons & kRight) {
        // The menu opens at the pointer, rounded to whole units.
        const int x = int(std::lround(qm::roundEven(p.x) * scale_));
        const int y = int(std::lround(qm::roundEven(p.y) * scale_));
        SetForegroundWindow(hwnd);
        const int id =
            TrackPopupMenu(PopupMenu1, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, hwnd, nullptr);
        PostMessageW(hwnd, WM_NULL, 0, 0);
        if (id > 0) command(id);
    } else if (buttons & kMiddle) {
        ShowWindow(hwnd, SW_MINIMIZE);
    }
}

void TForm1::Rectangle1MouseWheel(int wheelDelta) {
    if (stepOpacity(rulerState, wheelDelta)) render();
}

void TForm1::Selection1MouseDown(unsigned buttons) {
    if (!(buttons & (kLeft | kRight)) && (buttons & kMiddle)) kakudoSet(0);
}

bool TForm1::Selection1Track() {
    POINT p;
    GetCursorPos(&p);
    return Selection1Track({float(p.x / scale_), float(p.y / scale_)});
}

bool TForm1::Selection1Track(qm::PointF pointer, bool snap) {
    auto& s = rulerState;
    if (!track(s, pointer, snap)) return false;
    if (!Form2) { // during the ruler's own creation
        geometryChanged();
        return true;
    }
    Form2->setCurrentAngle(wide(longAngle(s.kakudo)));
    lblkakudoKak(s.kakudo, Form2->lblTextFont, s.mojIro);
    memoriKak(s.mojIro);
    geometryChanged();
    return true;
}

void TForm1::kakudoSet(float kak) {
    auto& s = rulerState;
    s.kakudo = kak;
    if (Form2) Form2->setCurrentAngle(wide(longAngle(s.kakudo)));
    setAngle(s, kak);
    lblKakudo.Text = shortAngle(s.kakudo);
    geometryChanged();
}

void TForm1::lblkakudoKak(float kak, const qm::FontDesc& fon, qm::TAlphaColor iro) {
    lblKakudo.Font = fon;
    lblKakudo.Color = iro;
    lblKakudo.Text = shortAngle(kak);
}

void TForm1::memoriKak(qm::TAlphaColor iro) {
    ++memoriRuns;
    auto& s = rulerState;
    const qm::FontDesc font = Form2 ? Form2->lblTextFont : lblDmy;
    if (!faceFontKnown_ || !sameFont(font, faceFont_)) {
        // The size of "100" in the sample font stands for every number's box.
        const Gdiplus::Font* f = &cachedFont(font);
        Gdiplus::Bitmap probe(1, 1, PixelFormat32bppPARGB);
        Gdiplus::Graphics g(&probe);
        Gdiplus::RectF box;
        g.MeasureString(L"100", 3, f, Gdiplus::PointF(0, 0),
                        Gdiplus::StringFormat::GenericTypographic(), &box);
        faceHundred_ = {box.Width, double(f->GetHeight(96.0f))};
        // A font the system cannot measure still gets boxes of a sensible size.
        if (!(faceHundred_.width > 0)) faceHundred_.width = 1.7 * font.size;
        if (!(faceHundred_.height > 0)) faceHundred_.height = 1.2 * font.size;
        faceFont_ = font;
        faceFontKnown_ = true;
        faceTexts_.clear();
    }
    const qm::ScaleFace face =
        qm::layoutScale(Rectangle1.Width, Rectangle1.Height, s.sasiIro, iro, faceHundred_, s.haba);
    Circle1Fill = s.sasiIro;
    if (face.bitmapWidth <= 0 || face.bitmapHeight <= 0) return;
    // The face is drawn for the width rounded up to a step, at the monitor's
    // resolution, and only when something it shows changed: the bar shows its own
    // width of it.
    const FaceKey key{
        font,  face.background, face.ink, qm::faceStepWidth(face.bitmapWidth), face.bitmapHeight,
        scale_};
    if (Image1 && faceKey_ && sameFont(faceKey_->font, key.font) &&
        faceKey_->background == key.background && faceKey_->ink == key.ink &&
        faceKey_->stepWidth == key.stepWidth && faceKey_->height == key.height &&
        faceKey_->scale == key.scale)
        return;
    std::int32_t stepHaba = 0;
    const qm::ScaleFace drawn = qm::layoutScale(float(key.stepWidth), Rectangle1.Height, s.sasiIro,
                                                iro, faceHundred_, stepHaba);
    const int pw = int(std::ceil(key.stepWidth * scale_));
    const int ph = int(std::ceil(key.height * scale_));
    // Never cleared: a new size gives a new, transparent face, while the same size
    // keeps the previous one under the new drawing.
    if (!Image1 || int(Image1->GetWidth()) != pw || int(Image1->GetHeight()) != ph) {
        Image1 = std::make_unique<Gdiplus::Bitmap>(pw, ph, PixelFormat32bppPARGB);
        if (Image1->GetLastStatus() != Gdiplus::Ok) {
            Image1.reset(); // no memory for it: no face rather than a failure
            faceKey_.reset();
            return;
        }
    }
    faceKey_ = key;
    ++faceVersion_;
    Gdiplus::Graphics g(Image1.get());
    g.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    g.ScaleTransform(float(scale_), float(scale_));
    Gdiplus::SolidBrush background(withOpacity(face.background, 1));
    g.FillRectangle(&background, 0, 0, key.stepWidth, key.height);
    // Lines are axis-aligned: each a crisp one-unit strip on the whole-unit grid.
    Gdiplus::SolidBrush ink(withOpacity(face.ink, 1));
    for (const auto& l : drawn.lines) {
        if (l.x1 == l.x2)
            g.FillRectangle(&ink, Gdiplus::RectF(float(l.x1), float(l.y1), 1, float(l.y2 - l.y1)));
        else
            g.FillRectangle(&ink, Gdiplus::RectF(float(l.x1), float(l.y1), float(l.x2 - l.x1), 1));
    }
    // A drag redraws the same numbers again and again: each is rendered once per font
    // and colour, then only copied into its box.
    if (face.ink != faceInk_) {
        faceTexts_.clear();
        faceInk_ = face.ink;
    }
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit); // grayscale
    for (const auto& t : drawn.texts) {
        const FaceText& text = faceText(t.text, font, face.ink);
        if (!text.bitmap) continue;
        const double bw = t.right - t.left, bh = t.bottom - t.top;
        const double x = t.horizontal == qm::TextAlign::Leading  ? t.left
                         : t.horizontal == qm::TextAlign::Center ? t.left + (bw - text.width) / 2
                                                                 : t.right - text.width;
        const double y = t.vertical == qm::TextAlign::Leading  ? t.top
                         : t.vertical == qm::TextAlign::Center ? t.top + (bh - text.height) / 2
                                                               : t.bottom - text.height;
        if (scale_ == 1) {
            g.DrawImage(text.bitmap.get(), INT(std::lround(x)) - kTextPad,
                        INT(std::lround(y)) - kTextPad);
        } else { // drawn at the monitor's resolution, not a copy scaled up
            const std::wstring w = wide(t.text);
            g.DrawString(w.c_str(), int(w.size()), &cachedFont(font),
                         Gdiplus::PointF(float(std::lround(x)), float(std::lround(y))),
                         Gdiplus::StringFormat::GenericTypographic(), &ink);
        }
    }
}

const TForm1::FaceText& TForm1::faceText(const std::string& text, const qm::FontDesc& font,
                                         qm::TAlphaColor ink) {
    auto it = faceTexts_.find(text);
    if (it != faceTexts_.end()) return it->second;
    FaceText out;
    const Gdiplus::Font* f = &cachedFont(font);
    const std::wstring w = wide(text);
    Gdiplus::RectF box;
    {
        Gdiplus::Bitmap probe(1, 1, PixelFormat32bppPARGB);
        Gdiplus::Graphics g(&probe);
        g.MeasureString(w.c_str(), int(w.size()), f, Gdiplus::PointF(0, 0),
                        Gdiplus::StringFormat::GenericTypographic(), &box);
    }
    out.width = box.Width;
    out.height = double(f->GetHeight(96.0f));
    const int bw = int(std::ceil(out.width)) + 2 * kTextPad;
    const int bh = int(std::ceil(out.height)) + 2 * kTextPad;
    if (bw > 0 && bh > 0 && bw < 4096 && bh < 4096) {
        out.bitmap = std::make_unique<Gdiplus::Bitmap>(bw, bh, PixelFormat32bppPARGB);
        Gdiplus::Graphics g(out.bitmap.get());
        g.Clear(Gdiplus::Color(0, 0, 0, 0));
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit); // grayscale
        Gdiplus::SolidBrush brush(withOpacity(ink, 1));
        g.DrawString(w.c_str(), int(w.size()), f, Gdiplus::PointF(float(kTextPad), float(kTextPad)),
                     Gdiplus::StringFormat::GenericTypographic(), &brush);
    }
    return faceTexts_.emplace(text, std::move(out)).first->second;
}

void TForm1::sasiIroChange(qm::TAlphaColor iro) {
    Rectangle1.Fill = iro;
    restyle();
}

void TForm1::mojIroChange(qm::TAlphaColor) {
    restyle();
}

void TForm1::restyle() {
    bool drawn = false;
    qm::win::swallowed([&] {
        if (appearanceChangeTracks()) {
            drawn = Selection1Track();
        } else if (Form2) {
            lblkakudoKak(rulerState.kakudo, Form2->lblTextFont, rulerState.mojIro);
            memoriKak(rulerState.mojIro);
        }
    });
    if (shown_ && !drawn) render();
}

void TForm1::iniYomu() {
    const qm::LoadedSettings loaded = qm::readSettings(*qm::openSettings());
    rulerState.sasiIro = loaded.sasiIro;
    rulerState.mojIro = loaded.mojIro;
    lblKakudo.Font.family = loaded.angleLabelFamily;
    lblDmy = loaded.font;
    if (loaded.badStyleName) {
        // Reported, then the ruler starts with no style: a bad style must not keep
        // the program from ever starting again.
        qm::win::report(qm::texts::format1(qm::texts::kBadStyleName, *loaded.badStyleName));
    }
}

void TForm1::iniKaku() {
    const auto ini = qm::openSettings(qm::SettingsUse::Write);
    const qm::FontDesc sample = Form2 ? Form2->lblTextFont : lblDmy;
    try {
        qm::writeSettings(*ini, rulerState.sasiIro, rulerState.mojIro, sample);
    } catch (const qm::IniWriteError& e) {
        throw qm::win::Failure(qm::texts::format1(qm::texts::kCannotWrite, e.path()));
    }
}

void TForm1::pmColorClick() {
    if (Form2 && !Form2->Visible()) Form2->Show();
}

void TForm1::pmsaisyouClick() {
    ShowWindow(hwnd, SW_MINIMIZE);
}

void TForm1::pmAboutClick() {
    if (Form5) Form5->Show();
}

void TForm1::pmSyuryoClick() {
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

void TForm1::command(int id) {
    switch (id - 1) {
    case qm::texts::pmColor:
        pmColorClick();
        break;
    case qm::texts::pmsaisyou:
        pmsaisyouClick();
        break;
    case qm::texts::pmAbout:
        pmAboutClick();
        break;
    case qm::texts::pmSyuryo:
        pmSyuryoClick();
        break;
    default:
        break;
    }
}

// ---- geometry and drawing ----

POINT TForm1::screenPointOf(qm::PointF p) const {
    return {LONG(std::lround((p.x + Left()) * scale_)), LONG(std::lround((p.y + Top()) * scale_))};
}

qm::PointF TForm1::formPointAt(POINT screen) const {
    return {float(screen.x / scale_ - Left()), float(screen.y / scale_ - Top())};
}

void TForm1::geometryChanged(bool) {
    // A layered window is moved, resized and repainted in one call, and each call
    // costs in proportion to its area: the window holds the ruler tightly. During a
    // handle drag it keeps its size while the ruler stays inside, growing in steps (a
    // new size is a new bitmap and a whole drawing); the drag's end shrinks it.
    const qm::RulerGeometry g = rulerGeometry();
    const float angle = Rectangle1.RotationAngle;
    pieceStarts_ = barShown() ? qm::barPieceStarts(g, angle, kUpdateCallPixels / (scale_ * scale_),
                                                   int(pieceStarts_.size()))
                              : std::vector<double>{0};
    mainFrom_ = pieceStarts_.back();
    const qm::RulerGeometry mine =
        mainFrom_ > 0 ? qm::barPiece(g, angle, mainFrom_, INFINITY, true) : g;
    viewport_ = handleDrag_ ? qm::followTightViewport(mine, angle, viewport_)
                            : qm::tightViewport(mine, angle);
    if (shown_) render();
}

std::uint32_t TForm1::pixelAt(qm::PointF p) const {
    if (!bits_) return 0;
    const int x = int(std::floor((p.x - viewport_.rect.x) * scale_));
    const int y = int(std::floor((p.y - viewport_.rect.y) * scale_));
    if (x < 0 || y < 0 || x >= dibW_ || y >= dibH_) return 0;
    return static_cast<const std::uint32_t*>(
        bits_)[std::size_t(y) * std::size_t(dibW_) + std::size_t(x)];
}

RECT TForm1::coverInDib() const {
    // What the bar and the handle cover, in the DIB's pixels, with a margin for the
    // antialiased edges.
    std::vector<qm::PointF> pts;
    if (barShown())
        pts = qm::turnedRect({Rectangle1.X, Rectangle1.Y}, Rectangle1.RotationAngle,
                             Rectangle1.Width, Rectangle1.Height);
    const auto h = handleRect();
    if (std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.w) && std::isfinite(h.h)) {
        pts.push_back({h.x, h.y});
        pts.push_back({h.x + h.w, h.y + h.h});
    }
    if (pts.empty()) return {0, 0, 0, 0};
    double l = pts[0].x, t = pts[0].y, r = l, b = t;
    for (const auto& p : pts) {
        l = std::min(l, double(p.x));
        t = std::min(t, double(p.y));
        r = std::max(r, double(p.x));
        b = std::max(b, double(p.y));
    }
    const qm::RectI& v = viewport_.rect;
    auto px = [&](double u, int origin, int limit) {
        return LONG(std::clamp(std::floor((u - origin) * scale_), 0.0, double(limit)));
    };
    constexpr double m = 3;
    return {px(l - m, v.x, dibW_), px(t - m, v.y, dibH_), px(std::ceil(r + m + 1), v.x, dibW_),
            px(std::ceil(b + m + 1), v.y, dibH_)};
}

void TForm1::composeBar() {
    const std::uint32_t fill = premultiplied(Rectangle1.Fill, Rectangle1.Opacity);
    if (composedVersion_ == faceVersion_ && composedFill_ == Rectangle1.Fill &&
        composedOpacity_ == Rectangle1.Opacity && (!Image1 || !barImage_.empty()))
        return;
    composedVersion_ = faceVersion_;
    composedFill_ = Rectangle1.Fill;
    composedOpacity_ = Rectangle1.Opacity;
    barImage_.clear();
    barImageW_ = barImageH_ = 0;
    if (!Image1) return;
    const int fw = int(Image1->GetWidth()), fh = int(Image1->GetHeight());
    Gdiplus::BitmapData data;
    Gdiplus::Rect all(0, 0, fw, fh);
    if (Image1->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) !=
        Gdiplus::Ok)
        return;
    barImage_.resize(std::size_t(fw) * std::size_t(fh));
    const std::uint32_t k =
        std::uint32_t(std::lround(std::clamp(double(Rectangle1.Opacity), 0.0, 1.0) * 256));
    for (int y = 0; y < fh; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const BYTE*>(data.Scan0) + std::ptrdiff_t(y) * data.Stride);
        for (int x = 0; x < fw; ++x) {
            // The face at the bar's opacity over the fill.
            const std::uint32_t f = scaled(row[x], k);
            barImage_[std::size_t(y) * std::size_t(fw) + std::size_t(x)] =
                f + scaled(fill, 256 - ((f >> 24) + ((f >> 24) >> 7)));
        }
    }
    Image1->UnlockBits(&data);
    barImageW_ = fw;
    barImageH_ = fh;
}

void TForm1::drawBarTurned(std::uint32_t* px, int dibW, int dibH, const qm::RectI& v, double from,
                           double to, std::vector<std::pair<int, int>>& spans) const {
    const double s = scale_;
    const double a = double(Rectangle1.RotationAngle) * 3.14159265358979323846 / 180;
    const double c = std::cos(a), sn = std::sin(a);
    // In the bar's own device pixels: along it (u) and across it (t).
    const double W = double(Rectangle1.Width) * s, H = double(Rectangle1.Height) * s;
    // The face shows its Round(width) of the bar; the fill alone beyond it.
    const double faceEnd = std::min(double(rulerState.haba) * s, double(barImageW_));
    const std::uint32_t fill = premultiplied(Rectangle1.Fill, Rectangle1.Opacity);
    const int fw = barImageW_, fh = barImageH_;
    const auto texel = [&](int x, int y) -> std::uint32_t {
        if (x < 0) x = 0;
        if (y < 0) y = 0;
        if (y >= fh) y = fh - 1;
        if (fw == 0 || x >= int(faceEnd) || fh == 0) return fill;
        return barImage_[std::size_t(y) * std::size_t(fw) + std::size_t(x)];
    };
    // Where this piece starts and ends, in the bar's device pixels; a cut inside the bar
    // is hard (the next piece goes on from it), the bar's own ends are antialiased.
    const bool cutFrom = from > 0, cutTo = std::isfinite(to) && to * s < W;
    const double uFrom = cutFrom ? from * s : -1, uTo = cutTo ? to * s : W + 1;
    for (int y = 0; y < dibH; ++y) {
        // The pixel centres of this row, in bar pixels, at x = 0, and per step in x.
        const double fy = double(v.y) + (y + 0.5) / s - Rectangle1.Y;
        const double fx0 = double(v.x) + 0.5 / s - Rectangle1.X;
        const double u0 = (fx0 * c + fy * sn) * s, t0 = (-fx0 * sn + fy * c) * s;
        const double du = c, dt = -sn;
        // The columns where u lies in -1..W+1 and t in -1..H+1.
        double lo = 0, hi = dibW - 1;
        const auto within = [&](double start, double step, double from, double to) {
            if (std::abs(step) < 1e-12) {
                if (start < from || start > to) hi = -1;
                return;
            }
            double x0 = (from - start) / step, x1 = (to - start) / step;
            if (x0 > x1) std::swap(x0, x1);
            lo = std::max(lo, std::ceil(x0));
            hi = std::min(hi, std::floor(x1));
        };
        within(u0, du, uFrom - 1, uTo + 1);
        within(t0, dt, -1, H + 1);
        if (!(lo <= hi)) continue;
        const int x0 = int(lo), x1 = int(hi) + 1;
        spans[std::size_t(y)] = {x0, x1};
        std::uint32_t* out = px + std::size_t(y) * std::size_t(dibW);
        // Along the row in 16.16 fixed point: the sample point (pixel centre less half a
        // texel) and its steps.
        constexpr double kOne = 65536;
        std::int64_t su = std::llround((u0 + du * x0 - 0.5) * kOne);
        std::int64_t st = std::llround((t0 + dt * x0 - 0.5) * kOne);
        const std::int64_t dsu = std::llround(du * kOne), dst = std::llround(dt * kOne);
        // Inside by more than half a pixel from every side: whole coverage.
        const std::int64_t suMax = std::llround((W - 1) * kOne),
                           stMax = std::llround((H - 1) * kOne);
        for (int x = x0; x < x1; ++x, su += dsu, st += dst) {
            if (cutFrom || cutTo) { // each pixel belongs to the piece its centre is in
                const double uc = u0 + du * x;
                if ((cutFrom && uc < uFrom) || (cutTo && uc >= uTo)) continue;
            }
            // Texel centres sit at half-integers: the sample lies between iu and iu + 1.
            const std::int64_t fu = su + 2 * std::int64_t(kOne), ft = st + 2 * std::int64_t(kOne);
            const int iu = int(fu >> 16) - 2, it = int(ft >> 16) - 2;
            const std::uint32_t wu = std::uint32_t(fu >> 8) & 0xFF,
                                wt = std::uint32_t(ft >> 8) & 0xFF;
            std::uint32_t sample;
            if (iu >= 0 && iu + 1 < int(faceEnd) && it >= 0 && it + 1 < fh) {
                const std::uint32_t* p = barImage_.data() + std::size_t(it) * std::size_t(fw) + iu;
                const std::uint32_t top = scaled(p[0], 256 - wu) + scaled(p[1], wu);
                const std::uint32_t bottom = scaled(p[fw], 256 - wu) + scaled(p[fw + 1], wu);
                sample = scaled(top, 256 - wt) + scaled(bottom, wt);
            } else {
                const std::uint32_t top =
                    scaled(texel(iu, it), 256 - wu) + scaled(texel(iu + 1, it), wu);
                const std::uint32_t bottom =
                    scaled(texel(iu, it + 1), 256 - wu) + scaled(texel(iu + 1, it + 1), wu);
                sample = scaled(top, 256 - wt) + scaled(bottom, wt);
            }
            if (su >= 0 && su <= suMax && st >= 0 && st <= stMax) {
                out[x] = sample;
                continue;
            }
            // Edge coverage along each axis, for antialiased sides.
            const double u = double(su) / kOne + 0.5, t = double(st) / kOne + 0.5;
            const double cu = std::clamp(std::min(u, W - u) + 0.5, 0.0, 1.0);
            const double ct = std::clamp(std::min(t, H - t) + 0.5, 0.0, 1.0);
            const std::uint32_t cover = std::uint32_t(cu * ct * 256 + 0.5);
            if (cover != 0) out[x] = cover >= 256 ? sample : scaled(sample, cover);
        }
    }
}

SIZE TForm1::faceBitmapSize() const {
    return Image1 ? SIZE{LONG(Image1->GetWidth()), LONG(Image1->GetHeight())} : SIZE{0, 0};
}

std::vector<std::uint32_t> TForm1::referenceBar() const {
    // Each pixel the average of 4 × 4 points inside it, each taking the texel it falls
    // on (or nothing outside the bar): slow, plain, and independent of the placing's
    // interpolation and edge coverage.
    std::vector<std::uint32_t> out(std::size_t(dibW_) * std::size_t(dibH_), 0);
    if (out.empty() || !barShown()) return out;
    const qm::RectI& v = viewport_.rect;
    const double s = scale_;
    const double a = double(Rectangle1.RotationAngle) * 3.14159265358979323846 / 180;
    const double c = std::cos(a), sn = std::sin(a);
    const double W = double(Rectangle1.Width) * s, H = double(Rectangle1.Height) * s;
    const double faceEnd = std::min(double(rulerState.haba) * s, double(barImageW_));
    const std::uint32_t fill = premultiplied(Rectangle1.Fill, Rectangle1.Opacity);
    for (int y = 0; y < dibH_; ++y)
        for (int x = 0; x < dibW_; ++x) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const double fx = v.x + (x + (i + 0.5) / 4) / s - Rectangle1.X;
                    const double fy = v.y + (y + (j + 0.5) / 4) / s - Rectangle1.Y;
                    const double u = (fx * c + fy * sn) * s, t = (-fx * sn + fy * c) * s;
                    if (u < 0 || u >= W || t < 0 || t >= H || u < mainFrom_ * s) continue;
                    const int iu = int(u), it = std::min(int(t), barImageH_ - 1);
                    const std::uint32_t p = (u < faceEnd && barImageH_ > 0)
                                                ? barImage_[std::size_t(it) * barImageW_ + iu]
                                                : fill;
                    for (int k = 0; k < 4; ++k)
                        sum[k] += (p >> (8 * k)) & 0xFF;
                }
            std::uint32_t p = 0;
            for (int k = 0; k < 4; ++k)
                p |= ((sum[k] + 8) / 16) << (8 * k);
            out[std::size_t(y) * dibW_ + x] = p;
        }
    return out;
}

void TForm1::render() {
    const qm::RectI& v = viewport_.rect;
    const int w = std::max(1, int(std::ceil(v.w * scale_)));
    const int h = std::max(1, int(std::ceil(v.h * scale_)));
    if (!memDC_) {
        memDC_ = CreateCompatibleDC(nullptr);
        if (!memDC_) return;
    }
    // Only what the ruler covered and now covers is drawn and handed over, unless the
    // window moved within the form or changed its size.
    bool whole = v.x != drawnAt_.x || v.y != drawnAt_.y;
    if (w != dibW_ || h != dibH_) {
        whole = true;
        if (!replaceDib(memDC_, w, h, dib_, oldBitmap_, bits_)) return;
        dibW_ = w;
        dibH_ = h;
    }
    drawnAt_ = {v.x, v.y};
    const RECT now = coverInDib();
    RECT dirty{0, 0, w, h};
    if (!whole) UnionRect(&dirty, &lastCover_, &now);
    lastCover_ = now;
    if (dirty.right <= dirty.left || dirty.bottom <= dirty.top) return;
    auto* px = static_cast<std::uint32_t*>(bits_);
    if (whole) {
        std::memset(px, 0, std::size_t(w) * std::size_t(h) * 4);
    } else {
        // Only what the last frame drew: the bar's spans and the handle's box.
        clearSpans(px, w, h, barSpans_);
        for (LONG y = std::max(lastHandle_.top, 0L); y < std::min(lastHandle_.bottom, LONG(h));
             ++y) {
            const LONG x0 = std::max(lastHandle_.left, 0L),
                       x1 = std::min(lastHandle_.right, LONG(w));
            if (x1 > x0)
                std::memset(px + std::size_t(y) * std::size_t(w) + std::size_t(x0), 0,
                            std::size_t(x1 - x0) * 4);
        }
    }
    barSpans_.assign(std::size_t(h), {0, 0});
    if (barShown()) {
        composeBar();
        drawBarTurned(px, w, h, v, mainFrom_, INFINITY, barSpans_);
    }
    const auto hr = handleRect();
    lastHandle_ = {0, 0, 0, 0};
    if (std::isfinite(hr.x) && std::isfinite(hr.y) && std::isfinite(hr.w) && std::isfinite(hr.h)) {
        // The handle's box only, cut to the bitmap: GDI+ straight into the DIB's bits
        // there, premultiplied, so per-pixel alpha is kept.
        const RECT box{std::clamp(LONG(std::floor((hr.x - v.x) * scale_)) - 2, 0L, LONG(w)),
                       std::clamp(LONG(std::floor((hr.y - v.y) * scale_)) - 2, 0L, LONG(h)),
                       std::clamp(LONG(std::ceil((hr.x + hr.w - v.x) * scale_)) + 2, 0L, LONG(w)),
                       std::clamp(LONG(std::ceil((hr.y + hr.h - v.y) * scale_)) + 2, 0L, LONG(h))};
        if (box.right > box.left && box.bottom > box.top) {
            lastHandle_ = box;
            Gdiplus::Bitmap canvas(
                box.right - box.left, box.bottom - box.top, w * 4, PixelFormat32bppPARGB,
                reinterpret_cast<BYTE*>(px + std::size_t(box.top) * std::size_t(w) +
                                        std::size_t(box.left)));
            Gdiplus::Graphics g(&canvas);
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
            g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            g.TranslateTransform(float(-box.left), float(-box.top));
            g.ScaleTransform(float(scale_), float(scale_));
            g.TranslateTransform(float(-v.x), float(-v.y));
            const float d = std::min(hr.w, hr.h);
            Gdiplus::SolidBrush disc(withOpacity(Circle1Fill, Selection1.Opacity));
            g.FillEllipse(&disc, hr.x + hr.w / 2 - d / 2, hr.y + hr.h / 2 - d / 2, d, d);
            const Gdiplus::Font* f = &cachedFont(lblKakudo.Font);
            Gdiplus::StringFormat fmt;
            fmt.SetAlignment(Gdiplus::StringAlignmentNear);
            fmt.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            Gdiplus::SolidBrush ink(withOpacity(lblKakudo.Color, Selection1.Opacity));
            const std::wstring text = wide(lblKakudo.Text);
            g.SetClip(Gdiplus::RectF(hr.x, hr.y, hr.w, hr.h), Gdiplus::CombineModeIntersect);
            g.DrawString(text.c_str(), int(text.size()), f, Gdiplus::RectF(hr.x, hr.y, hr.w, hr.h),
                         &fmt, &ink);
        }
    }
    POINT dst{LONG(std::lround((Left() + v.x) * scale_)),
              LONG(std::lround((Top() + v.y) * scale_))};
    SIZE size{w, h};
    timed(updateMs, [&] { handOver(hwnd, memDC_, dst, size, &dirty); });
    ++frames;
    // Checked when the place changes (a drag inside the window's room does not move it),
    // and for a while after showing, when a window manager may still move it.
    const bool moved = !placed_ || dst.x != placedAt_.x || dst.y != placedAt_.y ||
                       size.cx != placedSize_.cx || size.cy != placedSize_.cy ||
                       framesSinceShown_++ < kSettleFrames;
    placed_ = true;
    placedAt_ = dst;
    placedSize_ = size;
    if (moved) keepPlace();
    renderPieces();
}

TForm1::BarPiece::~BarPiece() {
    if (dc) {
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
    }
    if (dib) DeleteObject(dib);
    if (hwnd) DestroyWindow(hwnd);
}

void TForm1::renderPieces() {
    const std::size_t wanted = pieceStarts_.size() - 1;
    for (std::size_t k = wanted; k < pieces_.size(); ++k)
        if (pieces_[k] && pieces_[k]->hwnd) ShowWindow(pieces_[k]->hwnd, SW_HIDE);
    if (wanted == 0) return;
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &TForm1::pieceProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kPieceClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    const bool visible = IsWindowVisible(hwnd) && !IsIconic(hwnd);
    const qm::RulerGeometry g = rulerGeometry();
    const float angle = Rectangle1.RotationAngle;
    if (pieces_.size() < wanted) pieces_.resize(wanted);
    for (std::size_t k = 0; k < wanted; ++k) {
        auto& slot = pieces_[k];
        if (!slot) slot = std::make_unique<BarPiece>();
        BarPiece& p = *slot;
        if (!p.hwnd) {
            // Owned by the ruler's window: above it, hidden with it when it is minimised.
            p.hwnd =
                CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                kPieceClassName, L"", WS_POPUP, 0, 0, 1, 1, hwnd, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
            if (!p.hwnd) continue;
        }
        p.from = pieceStarts_[k];
        p.to = pieceStarts_[k + 1];
        const qm::RulerGeometry part = qm::barPiece(g, angle, p.from, p.to, false);
        p.view = handleDrag_ ? qm::followTightViewport(part, angle, p.view)
                             : qm::tightViewport(part, angle);
        const qm::RectI& v = p.view.rect;
        const int w = std::max(1, int(std::ceil(v.w * scale_)));
        const int h = std::max(1, int(std::ceil(v.h * scale_)));
        if (!p.dc) p.dc = CreateCompatibleDC(nullptr);
        if (!p.dc) continue;
        bool whole = v.x != p.drawnAt.x || v.y != p.drawnAt.y;
        if (w != p.w || h != p.h || !p.dib) {
            whole = true;
            void* bits = nullptr;
            if (!replaceDib(p.dc, w, h, p.dib, p.oldBitmap, bits)) continue;
            p.bits = static_cast<std::uint32_t*>(bits);
            p.w = w;
            p.h = h;
        }
        p.drawnAt = {v.x, v.y};
        if (whole)
            std::memset(p.bits, 0, std::size_t(w) * std::size_t(h) * 4);
        else
            clearSpans(p.bits, w, h, p.spans);
        p.spans.assign(std::size_t(h), {0, 0});
        drawBarTurned(p.bits, w, h, v, p.from, p.to, p.spans);
        POINT dst{LONG(std::lround((Left() + v.x) * scale_)),
                  LONG(std::lround((Top() + v.y) * scale_))};
        const SIZE size{w, h};
        timed(updateMs, [&] { handOver(p.hwnd, p.dc, dst, size, nullptr); });
        const bool showing = visible && !IsWindowVisible(p.hwnd);
        if (showing) p.framesSinceShown = 0;
        const bool moved = showing || dst.x != p.placedAt.x || dst.y != p.placedAt.y ||
                           p.framesSinceShown++ < kSettleFrames;
        p.placedAt = dst;
        if (showing) {
            ShowWindow(p.hwnd, SW_SHOWNOACTIVATE);
            // Under the settings and help windows, which stay above the ruler.
            for (HWND above : {Form5 ? Form5->hwnd : nullptr, Form2 ? Form2->hwnd : nullptr})
                if (above && IsWindowVisible(above))
                    SetWindowPos(p.hwnd, above, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        // As for the ruler's own window: a window manager may place a newly shown
        // window elsewhere; the piece goes where the bar needs it.
        RECT r;
        if (moved && GetWindowRect(p.hwnd, &r) && (r.left != dst.x || r.top != dst.y))
            SetWindowPos(p.hwnd, nullptr, dst.x, dst.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm1::placePieces() {
    for (std::size_t k = 0; k + 1 < pieceStarts_.size() && k < pieces_.size(); ++k) {
        BarPiece* p = pieces_[k].get();
        if (!p || !p->hwnd) continue;
        p->placedAt = {LONG(std::lround((Left() + p->view.rect.x) * scale_)),
                       LONG(std::lround((Top() + p->view.rect.y) * scale_))};
        SetWindowPos(p->hwnd, nullptr, p->placedAt.x, p->placedAt.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// A piece passes the mouse to the ruler's window, which works from screen positions.
LRESULT CALLBACK TForm1::pieceProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    // Nobody moves a piece but the program: a window manager that places it anew (at
    // its mapping, which wine hears of a little later) is put right at once.
    if (msg == WM_WINDOWPOSCHANGED && Form1) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
        for (const auto& piece : Form1->pieces_)
            if (piece && piece->hwnd == h && !(pos->flags & SWP_NOMOVE) && piece->placedAt.x >= 0 &&
                (pos->x != piece->placedAt.x || pos->y != piece->placedAt.y))
                PostMessageW(h, WM_APP, 0, 0);
        return 0;
    }
    if (msg == WM_APP && Form1) {
        for (const auto& piece : Form1->pieces_)
            if (piece && piece->hwnd == h)
                SetWindowPos(h, nullptr, piece->placedAt.x, piece->placedAt.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (Form1 && Form1->hwnd &&
        ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_CONTEXTMENU)) {
        if (msg == WM_MOUSEWHEEL || msg == WM_CONTEXTMENU) return Form1->handle(msg, wp, lp);
        // Client coordinates of the piece, as the ruler's window would have them.
        POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ClientToScreen(h, &at);
        ScreenToClient(Form1->hwnd, &at);
        return Form1->handle(msg, wp, MAKELPARAM(at.x, at.y));
    }
    return DefWindowProcW(h, msg, wp, lp);
}

std::uint32_t TForm1::shownPixelAt(qm::PointF p) const {
    const auto inView = [&](const qm::RectI& v) {
        return p.x >= v.x && p.y >= v.y && p.x < v.x + v.w && p.y < v.y + v.h;
    };
    std::uint32_t best = 0;
    if (inView(viewport_.rect)) best = pixelAt(p);
    for (std::size_t k = 0; k + 1 < pieceStarts_.size() && k < pieces_.size(); ++k) {
        const BarPiece* piece = pieces_[k].get();
        if (!piece || !piece->bits || !inView(piece->view.rect)) continue;
        const int x = int(std::floor((p.x - piece->view.rect.x) * scale_));
        const int y = int(std::floor((p.y - piece->view.rect.y) * scale_));
        if (x < 0 || y < 0 || x >= piece->w || y >= piece->h) continue;
        const std::uint32_t q = piece->bits[std::size_t(y) * std::size_t(piece->w) + x];
        if ((q >> 24) > (best >> 24)) best = q;
    }
    return best;
}

// ---- the window procedure ----

LRESULT CALLBACK TForm1::wndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(cs->lpCreateParams));
        static_cast<TForm1*>(cs->lpCreateParams)->hwnd = h; // before CreateWindowEx returns
    }
    auto* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!self) return DefWindowProcW(h, msg, wp, lp);
    LRESULT result = 0;
    bool handled = false;
    qm::win::guarded([&] {
        result = self->handle(msg, wp, lp);
        handled = true;
    });
    return handled ? result : 0;
}

LRESULT TForm1::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        mouseDown(kLeft, wp);
        return 0;
    case WM_RBUTTONDOWN:
        mouseDown(kRight, wp);
        return 0;
    case WM_MBUTTONDOWN:
        mouseDown(kMiddle, wp);
        return 0;
    case WM_MOUSEMOVE:
        timed(moveMs, [&] { mouseMove(wp); });
        return 0;
    case WM_LBUTTONUP:
        mouseUp(kLeft);
        return 0;
    case WM_CAPTURECHANGED:
        if (handleDrag_) geometryChanged(true);
        handleDrag_.reset();
        windowDrag_.reset();
        return 0;
    case WM_KEYDOWN:
        if (keyDown(wp)) return 0;
        return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_MOUSEWHEEL: {
        const POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (barContains(formPointAt(at))) Rectangle1MouseWheel(GET_WHEEL_DELTA_WPARAM(wp));
        return 0;
    }
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lp);
        if (nm->hwndFrom == tooltip && nm->code == TTN_GETDISPINFOW) {
            auto* di = reinterpret_cast<NMTTDISPINFOW*>(lp);
            static std::wstring text;
            text = hoverPart_ == 2   ? wide(qm::texts::kHandleHint)
                   : hoverPart_ == 1 ? wide(qm::texts::kBarHint)
                                     : std::wstring();
            di->lpszText = text.data();
        }
        return 0;
    }
    case WM_CLOSE: {
        bool canClose = false;
        qm::win::guarded([&] { canClose = FormCloseQuery(); });
        if (canClose) DestroyWindow(hwnd);
        return 0;
    }
    case WM_QUERYENDSESSION:
        return TRUE; // the ruler never holds a session up
    case WM_ENDSESSION:
        if (wp) endSession();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0); // closing the ruler ends the program
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

bool TForm1::keyDown(WPARAM vk) {
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (ctrl && vk == 'C') {
        qm::win::guarded([&] { copyMeasurement(); });
        return true;
    }
    qm::RulerKey key;
    switch (vk) {
    case VK_LEFT:
        key = qm::RulerKey::Left;
        break;
    case VK_RIGHT:
        key = qm::RulerKey::Right;
        break;
    case VK_UP:
        key = qm::RulerKey::Up;
        break;
    case VK_DOWN:
        key = qm::RulerKey::Down;
        break;
    case VK_PRIOR:
        key = qm::RulerKey::PageUp;
        break;
    case VK_NEXT:
        key = qm::RulerKey::PageDown;
        break;
    case VK_ADD:
    case VK_OEM_PLUS:
        key = qm::RulerKey::Plus;
        break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        key = qm::RulerKey::Minus;
        break;
    default:
        return false;
    }
    qm::win::guarded([&] { rulerKey(key, shift); });
    return true;
}

void TForm1::rulerKey(qm::RulerKey key, bool shift) {
    auto& s = rulerState;
    float turnTo = 0;
    switch (applyKey(s, key, shift, turnTo)) {
    case KeyEffect::None:
        break;
    case KeyEffect::Moved:
        geometryChanged();
        break;
    case KeyEffect::Turned:
        kakudoSet(turnTo);
        break; // as a typed angle
    case KeyEffect::Lengthened:
        // As a drag of the handle: label and scale anew, then the handle to the far end
        // by the angle setter, which draws the window once.
        lblkakudoKak(s.kakudo, Form2 ? Form2->lblTextFont : lblDmy, s.mojIro);
        memoriKak(s.mojIro);
        kakudoSet(s.kakudo);
        break;
    }
}

std::string TForm1::measurement() const {
    return qm::measurementText(Rectangle1.Width, longAngle(rulerState.kakudo),
                               qm::win::decimalSeparator());
}

void TForm1::copyMeasurement() {
    const std::wstring text = wide(measurement());
    if (!OpenClipboard(hwnd)) throw qm::win::Failure("cannot open the clipboard");
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (mem) {
        std::memcpy(GlobalLock(mem), text.c_str(), bytes);
        GlobalUnlock(mem);
        if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem); // kept by the system otherwise
    }
    CloseClipboard();
}

void TForm1::mouseDown(unsigned button, WPARAM wp) {
    const DWORD pos = GetMessagePos();
    const POINT screen{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
    const qm::PointF p = formPointAt(screen);
    const unsigned buttons = buttonsOf(wp) | button;
    if (handleContains(p) || barContains(p)) SetFocus(hwnd); // the ruler's keys
    if (handleContains(p)) {
        Selection1MouseDown(buttons);
        if (button == kLeft) {
            handleDrag_ = beginHandleDrag(p);
            SetCapture(hwnd);
        }
    } else if (barContains(p)) {
        Rectangle1MouseDown(buttons, {float(screen.x / scale_), float(screen.y / scale_)});
    }
}

void TForm1::mouseMove(WPARAM wp) {
    const DWORD pos = GetMessagePos();
    const POINT screen{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
    const qm::PointF p = formPointAt(screen);
    if (handleDrag_ && (wp & MK_LBUTTON)) {
        dragHandleTo(*handleDrag_, p);
        // With Shift the angle snaps to 15° steps.
        if (!Selection1Track({float(screen.x / scale_), float(screen.y / scale_)},
                             (wp & MK_SHIFT) != 0))
            geometryChanged();
        return;
    }
    if (windowDrag_ && (wp & MK_LBUTTON)) {
        // The whole form moves with the pointer; the real window with it.
        moveFormTo(windowDrag_->formAtPress.x +
                       int(std::lround((screen.x - windowDrag_->pressScreen.x) / scale_)),
                   windowDrag_->formAtPress.y +
                       int(std::lround((screen.y - windowDrag_->pressScreen.y) / scale_)));
        placedAt_ = {LONG(std::lround((Left() + viewport_.rect.x) * scale_)),
                     LONG(std::lround((Top() + viewport_.rect.y) * scale_))};
        SetWindowPos(hwnd, nullptr, placedAt_.x, placedAt_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        keepPlace();
        placePieces();
        return;
    }
    const int part = handleContains(p) ? 2 : barContains(p) ? 1 : 0;
    if (part != hoverPart_) {
        hoverPart_ = part;
        if (tooltip) SendMessageW(tooltip, TTM_POP, 0, 0);
    }
}

void TForm1::mouseUp(unsigned button) {
    if (button != kLeft) return;
    const bool wasHandleDrag = handleDrag_.has_value();
    handleDrag_.reset();
    windowDrag_.reset();
    if (GetCapture() == hwnd) ReleaseCapture();
    // The drag is over: the window shrinks back to what the ruler needs.
    if (wasHandleDrag) geometryChanged(true);
}
