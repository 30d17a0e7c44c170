// The ruler window's keys and mouse.
#include "ruler_window.h"

#include "ruler_parts.h"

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

using namespace qm::win::ruler;

namespace {

using qm::win::wide;
// Turns the button bits of a mouse message's wParam into the kLeft, kRight and kMiddle mask.
unsigned buttonsOf(WPARAM wp) {
    return ((wp & MK_LBUTTON) ? kLeft : 0) | ((wp & MK_RBUTTON) ? kRight : 0) |
           ((wp & MK_MBUTTON) ? kMiddle : 0);
}
} // namespace

bool TForm1::keyDown(WPARAM vk) {
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (ctrl && vk == 'C') {
        qm::win::guarded([&] { copyMeasurement(); });
        return true;
    }
    if (ctrl && (vk == VK_RIGHT || vk == VK_LEFT)) {
        qm::win::guarded([&] { endToNextEdge(vk == VK_RIGHT); });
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
        kakudoSet(turnTo); // as a typed angle
        loupeAfterKey();   // the far end moved: a moment's look at where it is now
        break;
    case KeyEffect::Lengthened:
        // As a drag of the handle: label and scale anew, then the handle to the far end
        // by the angle setter, which draws the window once.
        lblkakudoKak(s.kakudo, Form2 ? Form2->lblTextFont : lblDmy, s.mojIro);
        memoriKak(s.mojIro);
        kakudoSet(s.kakudo);
        loupeAfterKey();
        break;
    }
}

std::string TForm1::measurement() const {
    return units.measurement(Rectangle1.Width, longAngle(rulerState.kakudo),
                             qm::win::decimalSeparator());
}

void TForm1::copyMeasurement() {
    const std::wstring text = wide(measurement());
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* to = mem ? GlobalLock(mem) : nullptr;
    if (!to) {
        if (mem) GlobalFree(mem);
        throw qm::win::Failure(qm::texts::text(qm::texts::Id::CannotCopy));
    }
    std::memcpy(to, text.c_str(), bytes);
    GlobalUnlock(mem);
    // Another program may hold the clipboard for a moment (a clipboard manager reading
    // what was just copied): asked again a few times before giving up.
    bool open = false;
    for (int attempt = 0; attempt < 10 && !(open = OpenClipboard(hwnd)); ++attempt)
        Sleep(20);
    if (!open) {
        GlobalFree(mem);
        throw qm::win::Failure(qm::texts::text(qm::texts::Id::CannotOpenClipboard));
    }
    const bool placed = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
    if (!placed) {
        GlobalFree(mem); // the system keeps it only once it was placed
        throw qm::win::Failure(qm::texts::text(qm::texts::Id::CannotCopy));
    }
}

void TForm1::mouseDown(unsigned button, WPARAM wp) {
    const DWORD pos = GetMessagePos();
    const POINT screen{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
    const qm::PointF p = formPointAt(screen);
    const unsigned buttons = buttonsOf(wp) | button;
    lastDragMotion_ = screen;
    const qm::PressButton pressed = button == kMiddle  ? qm::PressButton::Middle
                                    : button == kRight ? qm::PressButton::Right
                                                       : qm::PressButton::Left;
    if (qm::pressTakesTheKeys(pressed, handleContains(p), barContains(p))) takeKeyboard();
    if (handleContains(p)) {
        Selection1MouseDown(buttons);
        if (button == kLeft) {
            handleDrag_ = beginHandleDrag(p);
            // The handle is in the ruler's own window, which took the press.
            RECT r{};
            GetWindowRect(hwnd, &r);
            lag_.press({float(screen.x), float(screen.y)}, {float(r.left), float(r.top)});
            SetCapture(hwnd);
        }
    } else if (barContains(p)) {
        Rectangle1MouseDown(buttons, screen);
    }
}

POINT TForm1::laggedPlace(POINT reported) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    const qm::PointF p =
        lag_.place({float(reported.x), float(reported.y)}, {float(r.left), float(r.top)});
    return {LONG(std::lround(p.x)), LONG(std::lround(p.y))};
}

void TForm1::handleMotion(POINT screen, WPARAM wp) {
    lastDragMotion_ = screen;
    dragHandleTo(*handleDrag_, formPointAt(screen));
    // With Shift the angle snaps to 15° steps.
    const bool shift = (wp & MK_SHIFT) != 0;
    bool changed = track(rulerState, {float(screen.x / scale_), float(screen.y / scale_)}, shift);
    // With Ctrl the end snaps to the nearest edge of the screen's pixels; the window is
    // then drawn once for both.
    if (wp & MK_CONTROL) changed = snapEndToEdge(shift) || changed;
    if (changed)
        trackShown();
    else
        geometryChanged();
    showLoupe(screen);
}

void TForm1::mouseMove(WPARAM wp) {
    const DWORD pos = GetMessagePos();
    const POINT screen{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
    const qm::PointF p = formPointAt(screen);
    if (handleDrag_ && (wp & MK_LBUTTON)) {
        handleMotion(laggedPlace(screen), wp);
        return;
    }
    if (windowDrag_ && (wp & MK_LBUTTON)) {
        lastDragMotion_ = screen;
        // Pieces that hug a slanted bar are many windows to move at every step (about a
        // millisecond each under wine): from its first motion the drag moves the few its
        // cost picks, and its end cuts the bar anew.
        if (extraPieces() >= qm::kMaxBarPieces) geometryChanged(false);
        // The whole form moves with the pointer; the real window with it.
        moveFormTo(windowDrag_->formAtPress.x +
                       int(std::lround((screen.x - windowDrag_->pressScreen.x) / scale_)),
                   windowDrag_->formAtPress.y +
                       int(std::lround((screen.y - windowDrag_->pressScreen.y) / scale_)));
        const POINT at{LONG(std::lround((Left() + viewport_.rect.x) * scale_)),
                       LONG(std::lround((Top() + viewport_.rect.y) * scale_))};
        places_.asked({at.x, at.y, shownSize_.cx, shownSize_.cy});
        SetWindowPos(hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        placePieces();
        return;
    }
    const int part = handleContains(p) ? 2 : barContains(p) ? 1 : 0;
    if (part != hoverPart_) {
        hoverPart_ = part;
        if (tooltip) SendMessageW(tooltip, TTM_POP, 0, 0);
    }
}

void TForm1::mouseUp(unsigned button, WPARAM wp) {
    if (button != kLeft) return;
    // A drag ends where the button went up. A program behind its queue can handle an
    // older motion after the one the system made up from where the pointer had got to
    // (when the window moved under it), so the last motion handled is not always the
    // pointer's last place. Only where the two differ: a Shift let go before the button
    // keeps the angle it snapped to.
    const DWORD pos = GetMessagePos();
    POINT up{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
    if (handleDrag_) up = laggedPlace(up);
    const bool moved = up.x != lastDragMotion_.x || up.y != lastDragMotion_.y;
    if (handleDrag_ && moved)
        handleMotion(up, wp | MK_LBUTTON);
    else if (windowDrag_ && moved)
        mouseMove(wp | MK_LBUTTON);
    const bool wasHandleDrag = handleDrag_.has_value();
    handleDrag_.reset();
    if (wasHandleDrag) hideLoupe();
    const bool wasWindowDrag = windowDrag_.has_value();
    windowDrag_.reset();
    if (GetCapture() == hwnd) ReleaseCapture();
    // The drag is over: the window shrinks back to what the ruler needs, cut to the
    // desktop where it now stands.
    if (wasHandleDrag || wasWindowDrag) geometryChanged(true);
}
