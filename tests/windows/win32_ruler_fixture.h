// What the in-process tests of the Windows ruler window share: the fixture with its
// gestures (posted mouse messages at form points), the bar's points, the real window
// holding the ruler, and a key pressed as the system delivers it.
#pragma once

#include "number_text.h"
#include "win32_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qmtest {

inline constexpr double kPi = 3.14159265358979323846;

inline std::string t(float v) {
    return qm::numberText(v);
}

inline qm::PointF whole(double x, double y) {
    return {float(std::round(x)), float(std::round(y))};
}

class Win32Ruler : public ProgramTest {
  protected:
    void dragWhole(qm::PointF from, qm::PointF to, int steps = 4) {
        post(WM_LBUTTONDOWN, from, MK_LBUTTON);
        for (int i = 1; i <= steps; ++i)
            post(WM_MOUSEMOVE,
                 whole(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps),
                 MK_LBUTTON);
        post(WM_LBUTTONUP, to, 0);
    }
    // A mouse message at a point of the screen, as the system posts it: the pointer
    // there and the message in the queue, not yet handled.
    void queueOnScreen(UINT msg, POINT at, WPARAM keys) {
        SetCursorPos(at.x, at.y);
        POINT c = at;
        ScreenToClient(f->hwnd, &c);
        PostMessageW(f->hwnd, msg, keys, MAKELPARAM(c.x, c.y));
    }
    // A drag whose pointer travels `by` on the screen while the window moves under it.
    void dragOnScreen(qm::PointF from, qm::PointF by, int steps = 4) {
        const POINT s = f->screenPointOf(from);
        auto send = [&](UINT msg, POINT at, WPARAM keys) {
            queueOnScreen(msg, at, keys);
            pump();
        };
        send(WM_LBUTTONDOWN, s, MK_LBUTTON);
        for (int i = 1; i <= steps; ++i)
            send(WM_MOUSEMOVE, {LONG(s.x + by.x * i / steps), LONG(s.y + by.y * i / steps)},
                 MK_LBUTTON);
        send(WM_LBUTTONUP, {LONG(s.x + by.x), LONG(s.y + by.y)}, 0);
    }
    void wheel(qm::PointF at, int delta, WORD keys = 0) {
        const POINT s = f->screenPointOf(at);
        SetCursorPos(s.x, s.y);
        PostMessageW(f->hwnd, WM_MOUSEWHEEL, MAKEWPARAM(keys, delta), MAKELPARAM(s.x, s.y));
        pump();
    }
    qm::PointF handleCentre() const {
        return whole(f->Selection1.X + f->Selection1.Width / 2,
                     f->Selection1.Y + f->Selection1.Height / 2);
    }
    qm::PointF onBar(double along, double down = 25) const {
        const double a = f->Rectangle1.RotationAngle * kPi / 180;
        return whole(f->Rectangle1.X + along * std::cos(a) - down * std::sin(a),
                     f->Rectangle1.Y + along * std::sin(a) + down * std::cos(a));
    }
    std::string snapshot() const {
        const auto& s = rulerState;
        std::ostringstream o;
        o << "form " << f->Left() << "," << f->Top() << " " << f->ClientWidth() << "x"
          << f->ClientHeight() << " bar " << t(f->Rectangle1.X) << "," << t(f->Rectangle1.Y)
          << " w=" << t(f->Rectangle1.Width) << " a=" << t(f->Rectangle1.RotationAngle)
          << " handle " << t(f->Selection1.X) << "," << t(f->Selection1.Y) << " "
          << t(f->Selection1.Width) << "x" << t(f->Selection1.Height) << " dX=" << t(s.dX)
          << " dY=" << t(s.dY) << " nagasa=" << t(s.nagasa) << " last=" << t(s.lastX) << ","
          << t(s.lastY) << " op=" << t(s.toumeido) << " haba=" << s.haba;
        return o.str();
    }
    // The real window holds every corner of the bar and the handle the form and the
    // desktop can show.
    void expectWindowHoldsTheRuler() const {
        RECT w;
        GetWindowRect(f->hwnd, &w);
        std::vector<qm::PointF> corners;
        if (f->Rectangle1.Width > 0)
            corners =
                qm::turnedRect({f->Rectangle1.X, f->Rectangle1.Y}, f->Rectangle1.RotationAngle,
                               f->Rectangle1.Width, f->Rectangle1.Height);
        const auto& h = f->Selection1;
        for (float dx : {0.0f, h.Width})
            for (float dy : {0.0f, h.Height})
                corners.push_back({h.X + dx, h.Y + dy});
        for (const auto& c : corners) {
            if (c.x < 0 || c.y < 0 || c.x > f->ClientWidth() || c.y > f->ClientHeight()) continue;
            const qm::RectI d = f->desktop().bounds();
            if (c.x + f->Left() < d.x || c.x + f->Left() > d.x + d.w || c.y + f->Top() < d.y ||
                c.y + f->Top() > d.y + d.h)
                continue;
            const double x = (c.x + f->Left()) * f->scale(), y = (c.y + f->Top()) * f->scale();
            EXPECT_TRUE(x >= w.left - 1 && x <= w.right + 1 && y >= w.top - 1 && y <= w.bottom + 1)
                << c.x << "," << c.y;
        }
    }
};

// A key pressed on the ruler with Shift and Ctrl as told, as the system delivers it.
inline void pressKey(HWND w, WPARAM vk, bool shift, bool ctrl = false) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(w, WM_KEYDOWN, vk, 1);
    pump();
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}

} // namespace qmtest
