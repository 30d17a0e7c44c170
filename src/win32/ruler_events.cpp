// The ruler window's procedure: what the system tells the ruler window, handed to the
// ruler's gestures, timers and window-system changes.
#include "ruler_window.h"

#include "forms.h"
#include "ruler_parts.h"
#include "ruler_texts.h"
#include "win_util.h"

#include <commctrl.h>
#include <windowsx.h>

#include <string>

using namespace qm::win::ruler;
using qm::win::wide;

LRESULT CALLBACK TForm1::wndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(cs->lpCreateParams));
        static_cast<TForm1*>(cs->lpCreateParams)->hwnd = h; // before CreateWindowEx returns
    }
    auto* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (msg == WM_NCDESTROY) {
        // The window is gone: nothing may reach the object through it any more.
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        if (self && self->hwnd == h) self->hwnd = nullptr;
        return DefWindowProcW(h, msg, wp, lp);
    }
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
    case WM_MOUSEACTIVATE:
        // A click never makes the ruler active (an active window that moves is one wine
        // hands to the window manager): the keyboard window takes the keys instead.
        return MA_NOACTIVATE;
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
        mouseUp(kLeft, wp);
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
        if (handleDrag_) {
            // During a drag: the loupe's magnification, with Ctrl the edges' tolerance.
            const int delta = GET_WHEEL_DELTA_WPARAM(wp);
            if (GET_KEYSTATE_WPARAM(wp) & MK_CONTROL)
                edgeTolerance_ = qm::steppedTolerance(edgeTolerance_, delta);
            else
                magnification_ = qm::steppedMagnification(magnification_, delta);
            showLoupe(at);
            return 0;
        }
        if (barContains(formPointAt(at))) Rectangle1MouseWheel(GET_WHEEL_DELTA_WPARAM(wp));
        return 0;
    }
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lp);
        if (nm->hwndFrom == tooltip && nm->code == TTN_GETDISPINFOW) {
            auto* di = reinterpret_cast<NMTTDISPINFOW*>(lp);
            static std::wstring text;
            text = hoverPart_ == 2   ? wide(qm::texts::text(qm::texts::Id::HandleHint))
                   : hoverPart_ == 1 ? wide(qm::texts::text(qm::texts::Id::BarHint))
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
    case WM_WINDOWPOSCHANGED:
        if ((reinterpret_cast<const WINDOWPOS*>(lp)->flags & (SWP_NOMOVE | SWP_NOSIZE)) !=
            (SWP_NOMOVE | SWP_NOSIZE))
            followPlace();
        return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_DISPLAYCHANGE:
        displayChanged();
        return 0;
    case WM_TIMER:
        // Wine tells of no display change made outside it (a monitor switched off with
        // xrandr): the monitors are compared now and then, and a change taken as if the
        // system had told of it.
        if (wp == kMonitorCheckTimer && !(monitorsDesktop() == desktop())) displayChanged();
        if (wp == kLoupeTimer) {
            KillTimer(hwnd, kLoupeTimer);
            if (!handleDrag_) hideLoupe();
        }
        if (wp == kLoupeRefreshTimer) refreshLoupe();
        return 0;
    case WM_DPICHANGED:
        dpiChanged(qm::win::scaleForDpi(LOWORD(wp)));
        return 0;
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
