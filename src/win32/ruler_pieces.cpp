// The long bar's pieces: layered windows of their own, owned by the ruler's window.
#include "ruler_window.h"

#include "ruler_parts.h"

#include "forms.h"
#include "forms_parts.h"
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

using namespace qm::win::ruler;

namespace {
constexpr wchar_t kPieceClassName[] = L"QuillmarkRulerPiece";
} // namespace

// The old bitmap is selected back first, because GDI does not delete a bitmap that is still
// selected into a device context.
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
    const bool gesture = inGesture();
    for (std::size_t k = wanted; k < pieces_.size(); ++k) {
        BarPiece* p = pieces_[k].get();
        if (!p || !p->hwnd) continue;
        if (gesture && p->bits && IsWindowVisible(p->hwnd)) {
            // Emptied, not hidden: on Wayland the compositor holds the pointer to the
            // window that took the press until the button is up, and with that window
            // gone the drag would hear no more motion.
            // Wine cuts a layered window's X shape to its pixels that are not transparent
            // and draws inside that shape only, so a bitmap transparent throughout would
            // leave the window's old pixels in place, and a compositor that takes an empty
            // shape for none (mutter) would go on showing them: one pixel stays all but
            // transparent, and where the compositor shows what lies outside the shape so
            // does each that was drawn (the press holds the pointer till the drag's end,
            // when the piece is drawn anew or hidden).
            clearRect(p->bits, p->w, p->h, {0, 0, p->w, p->h}, settles_);
            p->bits[0] = kFaint;
            p->spans.clear();
            p->drawnAt = {-1, -1};
            handOver(p->hwnd, p->dc, p->placedAt, {p->w, p->h}, nullptr);
        } else {
            ShowWindow(p->hwnd, SW_HIDE);
        }
    }
    if (wanted == 0) return;
    static const bool registered = [] {
        qm::win::forms::registerClass(kPieceClassName, &TForm1::pieceProc, nullptr);
        return true;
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
            // Owned by the program's owner window, as the ruler: hidden with it when it is
            // minimised.
            p.hwnd =
                CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                kPieceClassName, L"", WS_POPUP, 0, 0, 1, 1, owner, nullptr,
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
        bool whole = v.x != p.drawnAt.x || v.y != p.drawnAt.y, fresh = false;
        if (w != p.w || h != p.h || !p.dib) {
            whole = fresh = true;
            void* bits = nullptr;
            if (!replaceDib(p.dc, w, h, p.dib, p.oldBitmap, bits)) continue;
            p.bits = static_cast<std::uint32_t*>(bits);
            p.w = w;
            p.h = h;
        }
        p.drawnAt = {v.x, v.y};
        // As for the ruler's own window.
        if (whole && fresh && settles_)
            std::fill_n(p.bits, std::size_t(w) * std::size_t(h), kFaint);
        else if (whole)
            clearRect(p.bits, w, h, {0, 0, w, h}, settles_);
        else
            clearSpans(p.bits, w, h, p.spans, settles_);
        p.spans.assign(std::size_t(h), {0, 0});
        drawBarTurned(p.bits, w, h, v, p.from, p.to, p.spans);
        POINT dst{LONG(std::lround((Left() + v.x) * scale_)),
                  LONG(std::lround((Top() + v.y) * scale_))};
        // Nothing where the ruler's own window draws the handle (and the bar beneath it).
        RECT under;
        const RECT mine{dst.x, dst.y, dst.x + w, dst.y + h};
        if (IntersectRect(&under, &handleOnScreen_, &mine)) {
            OffsetRect(&under, -dst.x, -dst.y);
            clearRect(p.bits, w, h, under, settles_);
        }
        const SIZE size{w, h};
        timed(updateMs, [&] {
            handOver(p.hwnd, p.dc, dst, size, nullptr);
            if (settles_ && !gesture && unfaint(p.bits, w, h, {0, 0, w, h}) > 0)
                handOver(p.hwnd, p.dc, dst, size, nullptr);
        });
        const bool showing = visible && !IsWindowVisible(p.hwnd);
        const bool moved = showing || dst.x != p.placedAt.x || dst.y != p.placedAt.y;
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

// Moves the existing piece windows after the form moved, without drawing them again: their pixels
// depend on the view within the form, not on where the form stands.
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
        // Client coordinates of the piece, as the ruler's window would have them (the
        // wheel's are on the screen already).
        LPARAM forRuler = lp;
        if (msg != WM_MOUSEWHEEL && msg != WM_CONTEXTMENU) {
            POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            ClientToScreen(h, &at);
            ScreenToClient(Form1->hwnd, &at);
            forRuler = MAKELPARAM(at.x, at.y);
        }
        // Through the same guard as the ruler's own window procedure: no failure may
        // pass the system's message dispatch.
        LRESULT result = 0;
        qm::win::guarded([&] { result = Form1->handle(msg, wp, forRuler); });
        return result;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

// Looks the point up in the ruler's own window and in each piece, and returns the pixel with the
// highest alpha, without blending them. On equal alpha the one found first stays.
std::uint32_t TForm1::shownPixelAt(qm::PointF p) const {
    const auto inView = [&](const qm::RectI& v) {
        return p.x >= v.x && p.y >= v.y && p.x < v.x + v.w && p.y < v.y + v.h;
    };
    std::uint32_t best = 0;
    if (inView(viewport_.rect)) best = pixelAt(p);
    for (std::size_t k = 0; k + 1 < pieceStarts_.size() && k < pieces_.size(); ++k) {
        const BarPiece* piece = pieces_[k].get();
        if (!piece || !piece->bits || !inView(piece->view.rect)) continue;
        // From form units to this piece's bitmap: 10.5 units right of the view's edge at scale 1.5
        // is 15.75, so column 15.
        const int x = int(std::floor((p.x - piece->view.rect.x) * scale_));
        const int y = int(std::floor((p.y - piece->view.rect.y) * scale_));
        if (x < 0 || y < 0 || x >= piece->w || y >= piece->h) continue;
        const std::uint32_t q = piece->bits[std::size_t(y) * std::size_t(piece->w) + x];
        if ((q >> 24) > (best >> 24)) best = q;
    }
    return best;
}

std::vector<TForm1::ShownBitmap> TForm1::shownBitmaps() const {
    std::vector<ShownBitmap> out;
    if (bits_)
        out.push_back({{LONG(std::lround((Left() + viewport_.rect.x) * scale_)),
                        LONG(std::lround((Top() + viewport_.rect.y) * scale_))},
                       dibW_,
                       dibH_,
                       static_cast<const std::uint32_t*>(bits_)});
    for (const auto& piece : pieces_)
        if (piece && piece->hwnd && piece->bits && IsWindowVisible(piece->hwnd))
            out.push_back({piece->placedAt, piece->w, piece->h, piece->bits});
    return out;
}

void TForm1::setHugWithin(double units) {
    hugWithin_ = units;
    geometryChanged(true);
}
