// The loupe at the bar's far end and the edges of the screen's pixels along the bar.
#include "ruler_window.h"

#include "exe_path.h"
#include "forms.h"
#include "forms_parts.h"
#include "ruler_parts.h"
#include "win_util.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr wchar_t kLoupeClass[] = L"QuillmarkLoupe";
constexpr UINT kLoupeAfterKeyMs = 1500; // the loupe after a key moved the end

// What the loupe shows, kept for its painting.
struct LoupeContent {
    qm::LoupeLayout layout;
    std::vector<std::uint32_t> pixels;
    std::wstring notice;
};
LoupeContent& content() {
    static LoupeContent c;
    return c;
}

// Wine on a Wayland desktop runs on XWayland, which refuses to give the desktop's
// image: wine's copy then comes back black, as if read.
bool waylandUnderWine() {
    static const bool wayland = qm::underWine() && qm::win::waylandSession();
    return wayland;
}

// The screen's device pixels in `r`: a copy without CAPTUREBLT, which leaves layered
// windows (the ruler, the loupe) out.
std::optional<std::vector<std::uint32_t>> readScreen(const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0 || waylandUnderWine()) return std::nullopt;
    HDC screen = GetDC(nullptr);
    if (!screen) return std::nullopt;
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP dib = nullptr;
    HGDIOBJ first = nullptr;
    void* bits = nullptr;
    std::optional<std::vector<std::uint32_t>> out;
    if (mem && qm::win::ruler::replaceDib(mem, w, h, dib, first, bits) &&
        BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY)) {
        const auto* p = static_cast<const std::uint32_t*>(bits);
        out.emplace(p, p + std::size_t(w) * h);
        for (auto& px : *out)
            px |= 0xFF000000u;
    }
    if (mem) {
        if (first) SelectObject(mem, first);
        DeleteDC(mem);
    }
    if (dib) DeleteObject(dib);
    ReleaseDC(nullptr, screen);
    return out;
}

// `shown` = `ours` (premultiplied) over `under`: `under` again, where `ours` lets any
// of it through.
std::uint32_t unblend(std::uint32_t shown, std::uint32_t ours) {
    const int a = int(ours >> 24);
    if (a == 0) return shown;
    if (a == 255) return shown; // nothing of what is below shows: kept as seen
    std::uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const int s = int((shown >> shift) & 0xFF), o = int((ours >> shift) & 0xFF);
        const int u = int(std::lround((s - o) * 255.0 / (255 - a)));
        out |= std::uint32_t(std::clamp(u, 0, 255)) << shift;
    }
    return out;
}

} // namespace

std::optional<std::vector<std::uint32_t>> TForm1::readBelow(const RECT& r) const {
    auto pixels = readScreen(r);
    // Wine builds the screen's image from the X server's, which holds every window, the
    // layered ones included: what the ruler drew there is taken out again.
    if (!pixels || !qm::underWine()) return pixels;
    const int w = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t ours = shownPixelAt(
                {float((x + 0.5) / scale_ - Left()), float((y + 0.5) / scale_ - Top())});
            auto& px = (*pixels)[std::size_t(y - r.top) * w + (x - r.left)];
            px = unblend(px, ours);
        }
    return pixels;
}

qm::PointD TForm1::farEndDevice() const {
    const qm::PointF e = farEnd();
    return {(e.x + Left()) * scale_, (e.y + Top()) * scale_};
}

RECT TForm1::monitorDevice(qm::PointD at) const {
    const POINT p{LONG(std::floor(at.x)), LONG(std::floor(at.y))};
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &mi);
    return mi.rcMonitor;
}

void TForm1::showLoupe(POINT pointer) {
    if (!loupe_) {
        static const bool registered = [] {
            qm::win::forms::registerClass(kLoupeClass, &TForm1::loupeProc, nullptr);
            return true;
        }();
        (void)registered;
        // Layered, so that a copy of the screen leaves it out; never active, never
        // taking the pointer.
        // Under wine, where the copy holds every window anyway, a plain one, which
        // wine moves at a tenth of a layered one's cost.
        const DWORD layered = qm::underWine() ? 0 : WS_EX_LAYERED;
        loupe_ = CreateWindowExW(layered | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE |
                                     WS_EX_TRANSPARENT,
                                 kLoupeClass, L"", WS_POPUP, 0, 0, 1, 1, owner, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        if (!loupe_) return;
        if (layered) SetLayeredWindowAttributes(loupe_, 0, 255, LWA_ALPHA);
    }
    loupePointer_ = pointer;
    const qm::PointD end = farEndDevice();
    const RECT m = monitorDevice(end);
    const qm::LoupeLayout l = qm::loupeLayout(
        end, {double(pointer.x), double(pointer.y)},
        {m.left, m.top, m.right - m.left, m.bottom - m.top}, scale_, magnification_,
        shapesOnScreen(Left(), Top(), scale_), // clear of the bar and the handle
        IsWindowVisible(loupe_) && content().notice.empty() ? content().layout.window
                                                            : qm::RectI{});
    LoupeContent& c = content();
    const auto pixels =
        readBelow({l.source.x, l.source.y, l.source.x + l.source.w, l.source.y + l.source.h});
    RECT place{l.window.x, l.window.y, l.window.x + l.window.w, l.window.y + l.window.h};
    if (pixels) {
        c.layout = l;
        c.pixels = *pixels;
        c.notice.clear();
    } else {
        c.pixels.clear();
        c.notice = qm::win::wide(qm::texts::text(qm::texts::Id::ScreenUnreadable));
        const int gap = int(std::lround(qm::kLoupeGap * scale_));
        place = {pointer.x + gap, pointer.y + gap, pointer.x + gap + int(std::lround(420 * scale_)),
                 pointer.y + gap + int(std::lround(24 * scale_))};
    }
    // Moved (and sized, shown) only as far as it changed: each call is one to the server.
    RECT now;
    GetWindowRect(loupe_, &now);
    const bool visible = IsWindowVisible(loupe_) != FALSE;
    const bool sameSize = now.right - now.left == place.right - place.left &&
                          now.bottom - now.top == place.bottom - place.top;
    if (!visible || !EqualRect(&now, &place))
        SetWindowPos(loupe_, HWND_TOPMOST, place.left, place.top, place.right - place.left,
                     place.bottom - place.top,
                     SWP_NOACTIVATE | (visible ? SWP_NOZORDER : SWP_SHOWWINDOW) |
                         (visible && sameSize ? SWP_NOSIZE : 0));
    InvalidateRect(loupe_, nullptr, FALSE);
    UpdateWindow(loupe_);
    if (pixels) SetTimer(hwnd, kLoupeRefreshTimer, qm::kLoupeRefreshMs, nullptr);
}

void TForm1::refreshLoupe() {
    if (loupe_ && IsWindowVisible(loupe_) && content().notice.empty())
        showLoupe(loupePointer_);
    else
        KillTimer(hwnd, kLoupeRefreshTimer);
}

void TForm1::hideLoupe() {
    KillTimer(hwnd, kLoupeRefreshTimer);
    if (loupe_) ShowWindow(loupe_, SW_HIDE);
}

LRESULT CALLBACK TForm1::loupeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCHITTEST) return HTTRANSPARENT;
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    if (msg != WM_PAINT) return DefWindowProcW(h, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    const LoupeContent& c = content();
    if (!c.notice.empty()) {
        HBRUSH pale = CreateSolidBrush(RGB(255, 255, 225));
        FillRect(dc, &r, pale);
        DeleteObject(pale);
        FrameRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, c.notice.c_str(), int(c.notice.size()), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else if (!c.pixels.empty()) {
        const qm::LoupeLayout& l = c.layout;
        const int m = l.magnification;
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = l.source.w;
        bi.bmiHeader.biHeight = -l.source.h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        SetStretchBltMode(dc, COLORONCOLOR); // each pixel a plain square
        StretchDIBits(dc, 0, 0, l.source.w * m, l.source.h * m, 0, 0, l.source.w, l.source.h,
                      c.pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
        if (l.grid) {
            HPEN grid = CreatePen(PS_SOLID, 1, RGB(160, 160, 160));
            HGDIOBJ old = SelectObject(dc, grid);
            for (int i = 1; i < l.source.w; ++i) {
                MoveToEx(dc, i * m, 0, nullptr);
                LineTo(dc, i * m, l.source.h * m);
            }
            for (int j = 1; j < l.source.h; ++j) {
                MoveToEx(dc, 0, j * m, nullptr);
                LineTo(dc, l.source.w * m, j * m);
            }
            SelectObject(dc, old);
            DeleteObject(grid);
        }
        // The end's pixel framed, in a colour the bar never has.
        HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
        RECT framed{l.framedX * m, l.framedY * m, (l.framedX + 1) * m, (l.framedY + 1) * m};
        FrameRect(dc, &framed, magenta);
        InflateRect(&framed, -1, -1);
        FrameRect(dc, &framed, magenta);
        DeleteObject(magenta);
        FrameRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(h, &ps);
    return 0;
}

namespace {
qm::RectI rectI(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}
RECT rectOf(const qm::RectI& r) {
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}
} // namespace

bool TForm1::snapEndToEdge(bool snapAngle) {
    const qm::PointD end = farEndDevice();
    const qm::RectI box = qm::pixelsAround(end, int(qm::kSnapReach) + 3, rectI(monitorDevice(end)));
    const auto pixels = readBelow(rectOf(box));
    if (!pixels) return false;
    const qm::PixelView view{pixels->data(), box.w, box.h, box.w};
    const qm::PointF u = along();
    const auto by =
        qm::snapToEdge(view, {end.x - box.x, end.y - box.y}, {u.x, u.y}, edgeTolerance_);
    if (!by || *by == 0) return false;
    return moveEndAlong(rulerState, *by / scale_, snapAngle);
}

void TForm1::endToNextEdge(bool forward) {
    const qm::PointD end = farEndDevice();
    const qm::RectI m = rectI(monitorDevice(end));
    const qm::PointF u = along();
    const qm::PointD dir{forward ? u.x : -u.x, forward ? u.y : -u.y};
    const double reach = qm::reachInside(end, dir, m);
    if (reach == 0) return;
    const qm::RectI box = qm::pixelsAlong(end, {end.x + dir.x * reach, end.y + dir.y * reach}, m);
    if (const auto pixels = readBelow(rectOf(box))) {
        const qm::PixelView view{pixels->data(), box.w, box.h, box.w};
        const double by = qm::nextEdge(view, {end.x - box.x, end.y - box.y}, {u.x, u.y}, forward,
                                       edgeTolerance_, reach);
        if (by != 0 && moveEndAlong(rulerState, by / scale_, false)) {
            // As a key's new length: label and scale anew, the handle to the far end.
            if (Form2) {
                lblkakudoKak(rulerState.kakudo, Form2->lblTextFont, rulerState.mojIro);
                memoriKak(rulerState.mojIro);
            }
            kakudoSet(rulerState.kakudo);
        }
    }
    loupeAfterKey();
}

void TForm1::loupeAfterKey() {
    POINT pointer;
    GetCursorPos(&pointer);
    showLoupe(pointer);
    SetTimer(hwnd, kLoupeTimer, kLoupeAfterKeyMs, nullptr);
}
