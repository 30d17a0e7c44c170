// The Windows ruler window in-process, driven by posted window messages: the same
// table of gestures as the Qt ruler's, with the same resulting form and state; the
// layered window's pixels; minimise and restore; the close road through the settings
// file. Runs under wine with an X display.
#include "exe_path.h"
#include "forms.h"
#include "number_text.h"
#include "scale_layout.h"
#include "win32_ruler_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qmtest;

#include "ruler_keys_cases.inc"

// The session as wine passes it on, while this lives: the desktops it names (none:
// unset) and whether it is Wayland's.
struct Session {
    Session(const wchar_t* desktops, bool wayland) {
        SetEnvironmentVariableW(L"XDG_CURRENT_DESKTOP", desktops);
        SetEnvironmentVariableW(L"WAYLAND_DISPLAY", wayland ? L"wayland-0" : nullptr);
    }
    ~Session() {
        SetEnvironmentVariableW(L"XDG_CURRENT_DESKTOP", nullptr);
        SetEnvironmentVariableW(L"WAYLAND_DISPLAY", nullptr);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    static std::string named(const wchar_t* desktops, bool wayland) {
        return (desktops ? qm::win::utf8(desktops) : "none") +
               (wayland ? " on Wayland" : " on X11");
    }
};

std::string clipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "<no clipboard>";
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        text = qm::win::utf8(static_cast<const wchar_t*>(GlobalLock(h)));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
}

std::string keyLine(const TForm1* f) {
    return "form " + std::to_string(f->Left()) + "," + std::to_string(f->Top()) +
           " a=" + t(rulerState.kakudo) + " w=" + t(f->Rectangle1.Width) +
           " handle=" + t(f->Selection1.X) + "," + t(f->Selection1.Y) +
           " genzai=" + qm::win::utf8(Form2->lblGenzaiText) + " label=" + f->lblKakudo.Text;
}

TEST_F(Win32Ruler, TheKeysMoveTurnAndLengthenTheRulerAsInTheQtBuild) {
    const struct {
        const char* name;
        WPARAM vk;
    } keys[] = {{"Left", VK_LEFT},     {"Right", VK_RIGHT},    {"Up", VK_UP},
                {"Down", VK_DOWN},     {"PageUp", VK_PRIOR},   {"PageDown", VK_NEXT},
                {"Plus", VK_OEM_PLUS}, {"Minus", VK_OEM_MINUS}};
    const int runs = f->memoriRuns;
    for (const auto& c : kRulerKeyCases) {
        WPARAM vk = 0;
        for (const auto& k : keys)
            if (std::string_view(k.name) == c.key) vk = k.vk;
        pressKey(f->hwnd, vk, c.shift);
        EXPECT_EQ(keyLine(f), c.after) << c.key << (c.shift ? " with Shift" : "");
        expectWindowHoldsTheRuler();
    }
    EXPECT_EQ(f->memoriRuns, runs + 3);
    pressKey(f->hwnd, 'C', false, true);
    EXPECT_EQ(clipboardText(), kCopiedAfterKeys);
    pressKey(f->hwnd, 'A', false); // not the ruler's
    EXPECT_EQ(keyLine(f), kRulerKeyCases[std::size(kRulerKeyCases) - 1].after);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Win32Ruler, AShiftDragSnapsToFifteenDegrees) {
    const qm::PointF from = handleCentre();
    const double a = 47 * kPi / 180;
    const qm::PointF to = whole(1920 + 400 * std::cos(a), 1080 + 400 * std::sin(a));
    post(WM_LBUTTONDOWN, from, MK_LBUTTON);
    for (int i = 1; i <= 6; ++i)
        post(WM_MOUSEMOVE,
             whole(from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6),
             MK_LBUTTON | MK_SHIFT);
    post(WM_LBUTTONUP, to, MK_SHIFT);
    EXPECT_EQ(keyLine(f), kAfterShiftDrag);
    EXPECT_EQ(f->Rectangle1.RotationAngle, 45.0f);
}

#include "lagging_pointer_cases.inc"
#include "late_drag_cases.inc"
#include "loupe_wheel_cases.inc"
#include "pointer_lag.h"
#include "resting_window_cases.inc"

// At rest, none of the ruler's windows beside a level bar, as in the Qt build.
TEST_F(Win32Ruler, AtRestTheWindowsLeaveTheSideOfALevelBarFree) {
    for (const auto& c : kRestingWindowCases) {
        restart();
        if (c.dx || c.dy) {
            const qm::PointF h = handleCentre();
            dragWhole(h, {h.x + float(c.dx), h.y + float(c.dy)});
        }
        if (std::isfinite(c.angle)) f->kakudoSet(c.angle);
        pump();
        std::vector<HWND> windows{f->hwnd};
        for (int k = 0; k < f->extraPieces(); ++k)
            windows.push_back(f->pieceWindow(k));
        for (double along : c.along) {
            double x = 0, y = 0;
            besideTheBar(f->Rectangle1.X, f->Rectangle1.Y, f->Rectangle1.RotationAngle, along,
                         c.off, x, y);
            const POINT p = f->screenPointOf({float(x), float(y)});
            for (HWND w : windows) {
                RECT r;
                GetWindowRect(w, &r);
                EXPECT_FALSE(PtInRect(&r, p)) << c.name << ": " << p.x << "," << p.y;
            }
        }
    }
}

// During a handle drag the wheel sets the loupe's magnification, Ctrl+wheel the edges'
// tolerance, as in the Qt build; the loupe is up.
TEST_F(Win32Ruler, TheWheelDuringAHandleDragSetsTheLoupe) {
    const qm::PointF from = handleCentre(), to{from.x + 30, from.y + 10};
    post(WM_LBUTTONDOWN, from, MK_LBUTTON);
    post(WM_MOUSEMOVE, to, MK_LBUTTON);
    ASSERT_NE(f->loupeWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(f->loupeWindow()));
    for (const auto& c : kLoupeWheelSteps) {
        for (int i = 0; i < c.notches; ++i)
            wheel(to, c.delta, WORD(MK_LBUTTON | (c.ctrl ? MK_CONTROL : 0)));
        EXPECT_EQ(f->magnification(), c.magnification);
        EXPECT_EQ(f->edgeTolerance(), c.tolerance);
    }
    post(WM_LBUTTONUP, to, 0);
    EXPECT_FALSE(IsWindowVisible(f->loupeWindow()));
}

// A key that moves the far end shows the loupe for a moment; an arrow, which moves the
// whole ruler, does not, as in the Qt build.
TEST_F(Win32Ruler, AKeyThatMovesTheFarEndShowsTheLoupeForAMoment) {
    pressKey(f->hwnd, VK_LEFT, false);
    EXPECT_EQ(f->loupeWindow(), nullptr);
    pressKey(f->hwnd, VK_NEXT, false);
    ASSERT_NE(f->loupeWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(f->loupeWindow()));
    for (int i = 0; i < 500 && IsWindowVisible(f->loupeWindow()); ++i) {
        Sleep(10); // the moment passes on the ruler's timer, seen through its messages
        pump();
    }
    EXPECT_FALSE(IsWindowVisible(f->loupeWindow()));
    pressKey(f->hwnd, VK_ADD, false);
    EXPECT_TRUE(IsWindowVisible(f->loupeWindow()));
}

const char* const kQtTable[] = {
#include "ruler_viewport_expected.inc"
};

TEST_F(Win32Ruler, TheSameGesturesGiveTheSameFormAndStateAsTheQtRuler) {
    std::vector<std::string> seen;
    auto step = [&] {
        seen.push_back(snapshot());
        expectWindowHoldsTheRuler();
    };
    step();
    dragWhole(handleCentre(), {handleCentre().x - 300, handleCentre().y + 300});
    step();
    dragWhole(handleCentre(), {2870, 1200}, 6); // 950 long: the window grows
    step();
    {
        const qm::PointF from = handleCentre();
        post(WM_LBUTTONDOWN, from, MK_LBUTTON);
        qm::PointF at = from;
        for (int i = 0; i <= 24; ++i) {
            const double a = i * 15 * kPi / 180;
            at = whole(1920 + 500 * std::cos(a), 1080 + 500 * std::sin(a));
            post(WM_MOUSEMOVE, at, MK_LBUTTON);
            if (i % 6 == 0) step();
        }
        post(WM_LBUTTONUP, at, 0);
        step();
    }
    const qm::PointF corner =
        whole(f->Selection1.X + f->Selection1.Width, f->Selection1.Y + f->Selection1.Height);
    dragWhole(corner, {corner.x + 40, corner.y + 30});
    step();
    dragOnScreen(onBar(200), {123, -77});
    step();
    wheel(onBar(200), -120);
    wheel(onBar(200), -120);
    step();
    post(WM_MBUTTONDOWN, handleCentre(), MK_MBUTTON); // 0°
    post(WM_MBUTTONUP, handleCentre(), 0);
    step();
    dragWhole(handleCentre(), {1920 + 60, 1080 + 10});
    step();
    dragWhole(handleCentre(), {1920 - 5, 1080 - 400});
    step();
    dragOnScreen(onBar(100), {-300, 200});
    step();
    ASSERT_EQ(seen.size(), std::size(kQtTable));
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], kQtTable[i]) << "step " << i;
    EXPECT_FALSE(IsIconic(f->hwnd));
    EXPECT_TRUE(reports.empty());
}

// The program behind its queue (a busy machine): the pointer has gone on by the time the
// button-down is handled, and a motion handled last can be older than one before it
// (the system makes one up from where the pointer has got to when the window moves under
// it). The drags of the table shared with the Qt build, each from the start.
TEST_F(Win32Ruler, ADragHandledLateEndsByThePointersTravel) {
    for (const auto& c : kLateDragCases) {
        restart();
        const qm::PointF from = c.handle ? handleCentre() : onBar(200);
        const int left = f->Left(), top = f->Top();
        const POINT s = f->screenPointOf(from);
        auto queue = [&](UINT msg, int q, WPARAM keys) { // at `q` quarters of the travel
            queueOnScreen(msg, {s.x + c.dx * q / 4, s.y + c.dy * q / 4}, keys);
        };
        queue(WM_LBUTTONDOWN, 0, MK_LBUTTON);
        for (int q : kLateDragQuarters)
            queue(WM_MOUSEMOVE, q, MK_LBUTTON);
        queue(WM_LBUTTONUP, 4, 0);
        pump();
        if (c.handle) {
            EXPECT_EQ(handleCentre().x, from.x + c.dx) << c.name;
            EXPECT_EQ(handleCentre().y, from.y + c.dy) << c.name;
        } else {
            EXPECT_EQ(f->Left(), left + c.dx) << c.name;
            EXPECT_EQ(f->Top(), top + c.dy) << c.name;
        }
    }
}

// Pointer places that lag the window's own moves (the table shared with the Qt ruler).
TEST_F(Win32Ruler, AHandleDragStaysUnderThePointerWhereItsPlacesLagTheWindow) {
    for (const auto& c : kLaggingPointerCases) {
        restart();
        const POINT start = f->screenPointOf(handleCentre());
        POINT moved{}, before = start; // the window's move and the handle, by the event before
        int lagging = 0;
        auto send = [&](UINT msg, POINT at, bool lags, WPARAM keys) {
            RECT was{}, now{};
            GetWindowRect(f->hwnd, &was);
            const bool jumped = lags && laggingJump(c, moved.x, moved.y);
            lagging += jumped;
            queueOnScreen(msg, jumped ? POINT{at.x + moved.x, at.y + moved.y} : at, keys);
            pump();
            GetWindowRect(f->hwnd, &now);
            moved = {now.left - was.left, now.top - was.top};
            const POINT handle = f->screenPointOf(handleCentre());
            const bool exact = handle.x == at.x && handle.y == at.y;
            EXPECT_TRUE(
                msg == WM_LBUTTONUP
                    ? exact
                    : laggingHandleRight(std::hypot(handle.x - at.x, handle.y - at.y),
                                         std::hypot(handle.x - before.x, handle.y - before.y)))
                << c.name << ": handle at " << handle.x << "," << handle.y << " for " << at.x << ","
                << at.y;
            before = handle;
        };
        send(WM_LBUTTONDOWN, start, false, MK_LBUTTON);
        bool up = false;
        for (int i = 1; i <= kLaggingSteps && !up; ++i) {
            const POINT at{start.x + c.dx * i / kLaggingSteps, start.y + c.dy * i / kLaggingSteps};
            send(WM_MOUSEMOVE, at, c.laggingMotions, MK_LBUTTON);
            if (c.laggingRelease && laggingJump(c, moved.x, moved.y)) {
                send(WM_LBUTTONUP, at, true, 0);
                up = true;
            }
        }
        if (!up) send(WM_LBUTTONUP, {start.x + c.dx, start.y + c.dy}, false, 0);
        EXPECT_GT(lagging, 0) << c.name; // the window did jump under the drag
    }
}

TEST_F(Win32Ruler, StartsWithTheDocumentedRulerAndLabels) {
    EXPECT_EQ(t(f->Rectangle1.Width), "300.960113525391");
    EXPECT_EQ(t(rulerState.kakudo), "4.39870452880859");
    EXPECT_EQ(f->lblKakudo.Text, "4.3");
    EXPECT_EQ(Form2->lblGenzaiText, L"4.3987");
    EXPECT_EQ(f->Left(), -960);
    EXPECT_EQ(f->ClientWidth(), 3840);
    // The sample font was handed the loaded font at the first show; the settings
    // window's creation drew the face at sizes 7, 12 and 12, the show once more.
    EXPECT_EQ(Form2->lblTextFont.family, "MyricaM M");
    EXPECT_EQ(Form2->lblTextFont.size, 15.0f);
    EXPECT_EQ(f->memoriRuns, 4);
    const LONG ex = GetWindowLongW(f->hwnd, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    // Nothing a window manager takes in: no system menu, no task-bar entry of its own;
    // the owner carries that, to restore the program from.
    EXPECT_FALSE(ex & WS_EX_APPWINDOW);
    EXPECT_FALSE(GetWindowLongW(f->hwnd, GWL_STYLE) & (WS_SYSMENU | WS_CAPTION | WS_THICKFRAME));
    EXPECT_EQ(GetWindow(f->hwnd, GW_OWNER), f->owner);
    EXPECT_TRUE(GetWindowLongW(f->owner, GWL_STYLE) & WS_MINIMIZEBOX);
    EXPECT_FALSE(GetWindowLongW(f->owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

// The system's idea of the window's place is held to the program's as it is shown:
// under a window manager wine can lose the place then, and no click would arrive.
TEST_F(Win32Ruler, ShownTheWindowStandsWhereTheProgramAsked) {
    const auto asked = [&] {
        const qm::Viewport v = f->viewport();
        return POINT{LONG(std::lround((f->Left() + v.rect.x) * f->scale())),
                     LONG(std::lround((f->Top() + v.rect.y) * f->scale()))};
    };
    RECT r;
    GetWindowRect(f->hwnd, &r);
    EXPECT_EQ(r.left, asked().x);
    EXPECT_EQ(r.top, asked().y);
    ShowWindow(f->hwnd, SW_HIDE);
    SetWindowPos(f->hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    f->Show();
    pump();
    GetWindowRect(f->hwnd, &r);
    EXPECT_EQ(r.left, asked().x);
    EXPECT_EQ(r.top, asked().y);
}

// The program's own placing of the turned bar against a plain drawing of the same bar
// (4 × 4 point samples a pixel) into a bitmap of the same size: per pixel within a
// tolerance, and only a few pixels beyond it. The handle's box is left out; so are the
// bar's sides, which both antialias in their own way.
struct BarComparison {
    int barPixels = 0, beyond = 0, worst = 0;
};
BarComparison compareWithReference(const TForm1* f) {
    const std::vector<std::uint32_t> reference = f->referenceBar();
    const qm::RectI& v = f->viewport().rect;
    const auto hr = f->handleRect();
    BarComparison r;
    for (int y = 0; y < f->dibHeight(); ++y)
        for (int x = 0; x < f->dibWidth(); ++x) {
            const double fx = v.x + (x + 0.5) / f->scale(), fy = v.y + (y + 0.5) / f->scale();
            if (fx > hr.x - 4 && fx < hr.x + hr.w + 4 && fy > hr.y - 4 && fy < hr.y + hr.h + 4)
                continue;
            const double turn = f->Rectangle1.RotationAngle * kPi / 180;
            const double px = fx - f->Rectangle1.X, py = fy - f->Rectangle1.Y;
            const double u = (px * std::cos(turn) + py * std::sin(turn)) * f->scale();
            const double t = (-px * std::sin(turn) + py * std::cos(turn)) * f->scale();
            const double W = f->Rectangle1.Width * f->scale(),
                         H = f->Rectangle1.Height * f->scale();
            if (std::abs(u) < 1.5 || std::abs(u - W) < 1.5 || std::abs(t) < 1.5 ||
                std::abs(t - H) < 1.5)
                continue;
            const std::uint32_t a = f->dibPixel(x, y),
                                b = reference[std::size_t(y) * f->dibWidth() + x];
            if ((b >> 24) > 0) ++r.barPixels;
            int diff = 0;
            for (int shift : {0, 8, 16, 24})
                diff =
                    std::max(diff, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            r.worst = std::max(r.worst, diff);
            if (diff > 40) ++r.beyond;
        }
    return r;
}

TEST_F(Win32Ruler, TheTurnedBarMatchesAPlainDrawingAtEveryAngleAndLength) {
    // After a drag (the frames drawn as a drag draws them: only what changed cleared).
    for (float angle : {0.0f, 30.0f, 45.0f, 90.0f}) {
        const double a = angle * kPi / 180, len = 400 + 25;
        const qm::PointF to =
            whole(f->Rectangle1.X + len * std::cos(a), f->Rectangle1.Y + len * std::sin(a));
        dragWhole(handleCentre(), to, 6);
        const BarComparison r = compareWithReference(f);
        EXPECT_GT(r.barPixels, 400 * 50 * 9 / 10) << "after a drag to " << angle;
        EXPECT_LE(r.beyond, r.barPixels / 50) << "after a drag to " << angle;
    }
    // Long bars, set through the angle setter (past any screen a drag could reach).
    for (float length : {2000.0f, 5000.0f})
        for (float angle : {0.0f, 30.0f, 45.0f, 90.0f}) {
            f->Rectangle1.Width = length;
            f->memoriKak(rulerState.mojIro);
            f->kakudoSet(angle);
            pump();
            const BarComparison r = compareWithReference(f);
            EXPECT_GT(r.barPixels, 0) << length << " at " << angle;
            EXPECT_LE(r.beyond, r.barPixels / 50) << length << " at " << angle;
        }
}

// At 144 dpi the face is drawn at the monitor's resolution (not the 96-dpi face scaled
// up), and the turned bar is placed as at 96.
TEST_F(Win32Ruler, At144DpiTheFaceIsDrawnAtTheMonitorsResolution) {
    restart(nullptr, 1.5);
    EXPECT_EQ(f->scale(), 1.5);
    const SIZE face = f->faceBitmapSize();
    EXPECT_EQ(face.cx, LONG(std::ceil(qm::faceStepWidth(rulerState.haba) * 1.5)));
    EXPECT_EQ(face.cy, 75); // 50 units
    for (float angle : {0.0f, 45.0f}) {
        f->kakudoSet(angle);
        pump();
        const BarComparison r = compareWithReference(f);
        EXPECT_GT(r.barPixels, 300 * 50 * 2);
        EXPECT_LE(r.beyond, r.barPixels / 50) << angle;
    }
}

// A bar 1400 long at 45°, from near the screen's top-left corner so that all of it is
// on the screen.
void longSlantedBar(TForm1* f) {
    f->moveFormTo(40 - f->ClientWidth() / 2, 30 - f->ClientHeight() / 2);
    f->Rectangle1.Width = 1400;
    f->memoriKak(rulerState.mojIro);
    f->kakudoSet(45);
    pump();
}

// A long bar at a slant is shown in pieces, windows owned by the ruler's: all of the
// bar shows, the mouse on a piece reaches the ruler, and a level bar is one window again.
TEST_F(Win32Ruler, ALongSlantedBarIsShownInPiecesThatPassTheMouseOn) {
    longSlantedBar(f);
    ASSERT_GE(f->extraPieces(), 1);
    const double a = 45 * kPi / 180;
    const auto along = [&](double u) {
        return qm::PointF{float(f->Rectangle1.X + u * std::cos(a) - 25 * std::sin(a)),
                          float(f->Rectangle1.Y + u * std::sin(a) + 25 * std::cos(a))};
    };
    for (double u = 20; u < 1400; u += 37)
        EXPECT_GT(f->shownPixelAt(along(u)) >> 24, 0u) << u;
    for (int k = 0; k < f->extraPieces(); ++k) {
        EXPECT_EQ(GetWindow(f->pieceWindow(k), GW_OWNER), f->owner);
        EXPECT_TRUE(IsWindowVisible(f->pieceWindow(k)));
    }
    // The wheel over the bar near the pivot, as the system gives it to the first piece,
    // fades the ruler.
    const float before = f->Rectangle1.Opacity;
    const POINT s = f->screenPointOf(along(100));
    SetCursorPos(s.x, s.y);
    PostMessageW(f->pieceWindow(0), WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(s.x, s.y));
    pump();
    EXPECT_LT(f->Rectangle1.Opacity, before);
    // Level again: one window.
    const HWND piece = f->pieceWindow(0);
    f->kakudoSet(0);
    pump();
    EXPECT_EQ(f->extraPieces(), 0);
    EXPECT_FALSE(IsWindowVisible(piece));
}

// In a Wayland session, whose compositor picks the window a modifier drag takes by its
// rectangle (or, GNOME's on a busy machine, now and then does), the pieces of a long
// slanted bar hug it: no window of the ruler holds a point 64 beside the bar on either
// side, and all of the bar still shows. In an X session, where the pieces are chosen by
// their cost alone, some window does.
TEST_F(Win32Ruler, WhereTheCompositorPicksByRectanglesThePiecesHugTheBar) {
    // How many of the points 64 beside the bar, on either side, a window of the ruler holds.
    const auto held = [&] {
        std::vector<HWND> windows{f->hwnd};
        for (int k = 0; k < f->extraPieces(); ++k)
            windows.push_back(f->pieceWindow(k));
        int n = 0;
        for (double along = 50; along < 1400; along += 50)
            for (double off : {64.0, -64.0 - f->Rectangle1.Height}) {
                double x = 0, y = 0;
                besideTheBar(f->Rectangle1.X, f->Rectangle1.Y, f->Rectangle1.RotationAngle, along,
                             off, x, y);
                const POINT p = f->screenPointOf({float(x), float(y)});
                for (HWND w : windows) {
                    RECT r;
                    GetWindowRect(w, &r);
                    n += PtInRect(&r, p) ? 1 : 0;
                }
            }
        return n;
    };
    const struct {
        const wchar_t* desktops;
        bool wayland;
    } cases[] = {{L"KDE", true}, {nullptr, true}, {L"GNOME", true}, {L"GNOME", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Session::named(c.desktops, c.wayland));
        const Session session(c.desktops, c.wayland);
        const bool hug = c.wayland;
        restart();
        longSlantedBar(f);
        EXPECT_EQ(held() == 0, hug) << held() << " points held";
        for (double u = 20; u < 1400; u += 37)
            EXPECT_GT(f->shownPixelAt(onBar(u)) >> 24, 0u) << u;
        // A bar drag moves few windows at each step, and hides none until its end (on
        // Wayland the one that took the press holds the pointer); at its end the pieces
        // hug again.
        std::vector<HWND> shown;
        for (int k = 0; k < f->extraPieces(); ++k)
            shown.push_back(f->pieceWindow(k));
        post(WM_LBUTTONDOWN, onBar(100), MK_LBUTTON);
        post(WM_MOUSEMOVE, whole(onBar(100).x + 30, onBar(100).y + 20), MK_LBUTTON);
        EXPECT_LT(f->extraPieces(), qm::kMaxBarPieces);
        for (HWND w : shown)
            EXPECT_TRUE(IsWindowVisible(w));
        post(WM_LBUTTONUP, whole(onBar(100).x, onBar(100).y), 0);
        EXPECT_EQ(held() == 0, hug) << held() << " points held after a bar drag";
    }
}

#include "bar_pieces_cases.inc"

// What the ruler's windows show together on the 1920 × 1080 screen, the ruler's own
// window composed last, and at how many pixels more than one of them draws.
struct ComposedRuler {
    std::vector<std::uint32_t> pixels;
    int drawnTwice = 0;
};
ComposedRuler composed(const TForm1* f) {
    constexpr int W = 1920, H = 1080;
    ComposedRuler out{std::vector<std::uint32_t>(std::size_t(W) * H, 0), 0};
    std::vector<std::uint8_t> drawers(out.pixels.size(), 0);
    auto shown = f->shownBitmaps();
    std::rotate(shown.begin(), shown.begin() + 1, shown.end());
    for (const auto& b : shown)
        for (int y = std::max(0, -int(b.at.y)); y < b.h && b.at.y + y < H; ++y)
            for (int x = std::max(0, -int(b.at.x)); x < b.w && b.at.x + x < W; ++x) {
                const std::uint32_t src = b.bits[std::size_t(y) * std::size_t(b.w) + x];
                if (!(src >> 24)) continue;
                const std::size_t i = std::size_t(b.at.y + y) * W + std::size_t(b.at.x + x);
                if (drawers[i]++) ++out.drawnTwice;
                std::uint32_t& dst = out.pixels[i];
                const std::uint32_t keep = 255 - (src >> 24);
                std::uint32_t over = 0;
                for (int k = 0; k < 32; k += 8)
                    over |= std::min(255u, ((src >> k) & 0xFF) + ((dst >> k) & 0xFF) * keep / 255)
                            << k;
                dst = over;
            }
    return out;
}

// The pieces that hug a long slanted bar show what the fewest windows show, and no two
// of the ruler's windows draw the same pixel: under wine the system's stacking of them
// need not reach the X server (a piece may lie above the handle's window there), so
// their order must not matter. The same cases as the Qt build's.
TEST_F(Win32Ruler, ThePiecesShowWhatFewerWindowsShowAtEveryLengthAndAngle) {
    for (float length : kBarPieceLengths)
        for (float angle : kBarPieceAngles) {
            SCOPED_TRACE(testing::Message() << length << " at " << angle);
            layBarPieceCase(*f, length, angle);
            pump();
            if (length >= 1400) {
                EXPECT_GE(f->extraPieces(), 1);
            }
            const ComposedRuler hugging = composed(f);
            f->setHugWithin(INFINITY);
            pump();
            const ComposedRuler fewest = composed(f);
            EXPECT_EQ(hugging.drawnTwice, 0);
            EXPECT_EQ(fewest.drawnTwice, 0);
            int off = 0, drawn = 0;
            for (std::size_t i = 0; i < hugging.pixels.size(); ++i) {
                const std::uint32_t p = hugging.pixels[i], q = fewest.pixels[i];
                drawn += q ? 1 : 0;
                for (int k = 0; k < 32; k += 8)
                    if (std::abs(int((p >> k) & 0xFF) - int((q >> k) & 0xFF)) > 16) {
                        ++off;
                        break;
                    }
            }
            EXPECT_GT(drawn, 1000);
            EXPECT_LE(off, 4);
        }
}

// Wine draws a layered window only inside the shape of its pixels that are not
// transparent. Where the compositor shows what lies outside (weston's session), what
// turns transparent is handed over all but transparent first, so that nothing of an old
// frame stays, and at rest transparent, so that the shape is the ruler's again;
// elsewhere each frame is handed over once. No shown window is ever transparent
// throughout (mutter takes an empty shape for none): pieces emptied during a drag keep
// such pixels.
TEST_F(Win32Ruler, PixelsThatTurnTransparentAreHandedOverFaintFirstWhereWestonShowsThem) {
    const struct {
        const wchar_t* desktops;
        bool wayland, settles;
    } cases[] = {{nullptr, true, true},
                 {L"KDE", true, false},
                 {L"GNOME", true, false},
                 {nullptr, false, false}};
    const auto drawn = [](const TForm1::ShownBitmap& b) {
        return std::any_of(b.bits, b.bits + std::size_t(b.w) * std::size_t(b.h),
                           [](std::uint32_t p) { return p != 0; });
    };
    // All but transparent pixels of the ruler's own window: an antialiased edge gives
    // one now and then, the handle's old disc hundreds.
    const auto faint = [&] {
        const TForm1::ShownBitmap b = f->shownBitmaps().front();
        return std::count(b.bits, b.bits + std::size_t(b.w) * std::size_t(b.h), 0x01000000u);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Session::named(c.desktops, c.wayland));
        const Session session(c.desktops, c.wayland);
        restart();
        longSlantedBar(f);
        const qm::PointF from = handleCentre();
        post(WM_LBUTTONDOWN, from, MK_LBUTTON);
        for (int i = 1; i <= 4; ++i) {
            post(WM_MOUSEMOVE, whole(from.x - 30 * i, from.y - 20 * i), MK_LBUTTON);
            EXPECT_EQ(faint() > 200, c.settles) << "step " << i << ": " << faint();
            EXPECT_EQ(f->lastFaintPixels, 0) << "step " << i;
            for (const auto& b : f->shownBitmaps())
                EXPECT_TRUE(drawn(b)) << "step " << i;
        }
        post(WM_LBUTTONUP, whole(from.x - 120, from.y - 80), 0);
        EXPECT_EQ(f->lastFaintPixels > 0, c.settles) << "at rest";
        if (c.settles) {
            EXPECT_EQ(faint(), 0) << "at rest";
        }
        for (const auto& b : f->shownBitmaps())
            EXPECT_TRUE(drawn(b)) << "at rest";
    }
}

// Moves of the handle inside the window's room keep the window's size (and bitmap);
// the drag's end gives the tight window back.
TEST_F(Win32Ruler, AHandleDragKeepsTheWindowsSizeInsideItsRoom) {
    const qm::PointF from = handleCentre();
    post(WM_LBUTTONDOWN, from, MK_LBUTTON);
    post(WM_MOUSEMOVE, {from.x + 6, from.y + 4}, MK_LBUTTON); // the first move makes room
    const qm::RectI roomy = f->viewport().rect;
    const int width = f->dibWidth(), height = f->dibHeight();
    for (int i = 1; i <= 10; ++i) {
        post(WM_MOUSEMOVE, {from.x + 6 + float(i % 3), from.y + 4 + float(i % 4)}, MK_LBUTTON);
        EXPECT_EQ(f->dibWidth(), width);
        EXPECT_EQ(f->dibHeight(), height);
    }
    EXPECT_EQ(f->viewport().rect, roomy);
    post(WM_LBUTTONUP, {from.x + 6, from.y + 4}, 0);
    EXPECT_LT(f->viewport().rect.w * f->viewport().rect.h, roomy.w * roomy.h);
}

TEST_F(Win32Ruler, TheLayeredBitmapHasTheBarColourInsideAndNothingOutside) {
    // Below the numbers, inside the bar: fill and face each at opacity 0.5.
    const std::uint32_t in = f->pixelAt(onBar(150, 40));
    const int a = int(in >> 24), r = int((in >> 16) & 0xFF), g = int((in >> 8) & 0xFF),
              b = int(in & 0xFF);
    EXPECT_NEAR(a, 191, 3);
    EXPECT_NEAR(r * 255 / a, 0xAD, 4); // premultiplied
    EXPECT_NEAR(g * 255 / a, 0xFF, 4);
    EXPECT_NEAR(b * 255 / a, 0x2F, 4);
    EXPECT_EQ(f->pixelAt(onBar(150, -10)) >> 24, 0u); // above the measuring edge
    EXPECT_EQ(f->pixelAt({f->Rectangle1.X - 20, f->Rectangle1.Y + 20}) >> 24, 0u);
    // The handle's disc.
    EXPECT_GT(f->pixelAt({f->Selection1.X + 40, f->Selection1.Y + 25}) >> 24, 100u);
}

TEST_F(Win32Ruler, WheelFadesMiddleClickMinimisesAndTheTaskBarRestores) {
    wheel(onBar(100), -120);
    EXPECT_EQ(t(rulerState.toumeido), "0.449999988079071");
    EXPECT_EQ(f->Selection1.Opacity, rulerState.toumeido);
    wheel({100, 100}, -120); // off the bar
    EXPECT_EQ(t(rulerState.toumeido), "0.449999988079071");
    post(WM_MBUTTONDOWN, onBar(100), MK_MBUTTON);
    post(WM_MBUTTONUP, onBar(100), 0);
    EXPECT_TRUE(IsIconic(f->owner));
    EXPECT_FALSE(IsWindowVisible(f->hwnd));
    ShowWindow(f->owner, SW_RESTORE); // as the task bar does
    pump();
    EXPECT_FALSE(IsIconic(f->owner));
    EXPECT_TRUE(IsWindowVisible(f->hwnd));
    EXPECT_EQ(t(f->Rectangle1.Width), "300.960113525391"); // the ruler as it was
}

// The task-bar window: off every monitor with no size, so that wine maps nothing of it
// until it is minimised; on GNOME's desktop one transparent pixel at the primary
// monitor's top-left, mapped all along, which minimising and restoring leave there. In
// a Wayland session that names no desktop (weston's) nothing could restore the ruler:
// it stays.
TEST_F(Win32Ruler, TheTaskBarWindowIsNothingToSeeAndMinimisingLeavesItSo) {
    const struct {
        const wchar_t* desktops;
        bool wayland;
        RECT place;
        bool layered, minimises;
    } cases[] = {{nullptr, false, {-32000, -32000, -32000, -32000}, false, true},
                 {L"KDE", true, {-32000, -32000, -32000, -32000}, false, true},
                 {L"ubuntu:GNOME", true, {0, 0, 1, 1}, true, true},
                 {L"GNOME", false, {0, 0, 1, 1}, true, true},
                 {nullptr, true, {-32000, -32000, -32000, -32000}, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Session::named(c.desktops, c.wayland));
        const Session session(c.desktops, c.wayland);
        restart();
        for (const bool minimisedOnce : {false, true}) {
            RECT r{};
            GetWindowRect(f->owner, &r);
            EXPECT_EQ(r.left, c.place.left) << minimisedOnce;
            EXPECT_EQ(r.top, c.place.top) << minimisedOnce;
            EXPECT_EQ(r.right, c.place.right) << minimisedOnce;
            EXPECT_EQ(r.bottom, c.place.bottom) << minimisedOnce;
            EXPECT_TRUE(IsWindowVisible(f->owner));
            const LONG_PTR ex = GetWindowLongPtrW(f->owner, GWL_EXSTYLE);
            EXPECT_EQ((ex & WS_EX_LAYERED) != 0, c.layered);
            EXPECT_EQ((GetWindowLongPtrW(f->owner, GWL_STYLE) & WS_CAPTION) == WS_CAPTION,
                      !c.layered); // a caption is a frame for the manager to draw
            post(WM_MBUTTONDOWN, onBar(100), MK_MBUTTON);
            post(WM_MBUTTONUP, onBar(100), 0);
            EXPECT_EQ(IsIconic(f->owner) != 0, c.minimises);
            EXPECT_EQ(IsWindowVisible(f->hwnd) != 0, !c.minimises);
            if (c.minimises) {
                ShowWindow(f->owner, SW_RESTORE);
                pump();
            }
            EXPECT_TRUE(IsWindowVisible(f->hwnd));
        }
    }
}

TEST_F(Win32Ruler, ClosingWritesTheSevenDefaultLines) {
    PostMessageW(f->hwnd, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(IsWindow(f->hwnd));
    EXPECT_EQ(readFile(settings), "[sasi]\r\ncolor=-5374161\r\n[moji]\r\ncolor=-16777216\r\n"
                                  "fontfamily=MyricaM M\r\nsize=15\r\nstyle=\r\n");
    f->hwnd = nullptr; // already gone
}

TEST_F(Win32Ruler, AFailedWriteIsReportedAndTheRulerStaysWhenTheUserSaysNo) {
    qm::setSettingsPathOverride(tempFolder() + "\\no such folder\\Quillmark.ini");
    std::vector<std::string> asked;
    qm::win::setQuestionSink([&](const std::string& q) {
        asked.push_back(q);
        return false;
    });
    PostMessageW(f->hwnd, WM_CLOSE, 0, 0);
    pump();
    EXPECT_TRUE(IsWindow(f->hwnd));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(" に書き込めません（フォルダーがありません）."), std::string::npos)
        << reports[0];
    EXPECT_EQ(asked.size(), 1u);
}

// Sign-out, shutdown and update restarts never send WM_CLOSE: the session's end
// writes the file itself, and asks nothing, since nobody is there to answer.
TEST_F(Win32Ruler, TheSessionsEndWritesTheSevenLinesWithoutADialog) {
    std::vector<std::string> asked;
    qm::win::setQuestionSink([&](const std::string& q) {
        asked.push_back(q);
        return false;
    });
    EXPECT_EQ(SendMessageW(f->hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(readFile(settings), ""); // asking is not ending
    SendMessageW(f->hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(readFile(settings), "[sasi]\r\ncolor=-5374161\r\n[moji]\r\ncolor=-16777216\r\n"
                                  "fontfamily=MyricaM M\r\nsize=15\r\nstyle=\r\n");
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(asked.empty());
}

TEST_F(Win32Ruler, ACancelledEndWritesNothingAndAFailedOneAsksNothing) {
    std::vector<std::string> asked;
    qm::win::setQuestionSink([&](const std::string& q) {
        asked.push_back(q);
        return false;
    });
    SendMessageW(f->hwnd, WM_ENDSESSION, FALSE, 0); // another program said no
    EXPECT_EQ(GetFileAttributesW(qm::win::wide(settings).c_str()), INVALID_FILE_ATTRIBUTES);

    qm::setSettingsPathOverride(tempFolder() + "\\no such folder\\Quillmark.ini");
    SendMessageW(f->hwnd, WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(Win32Ruler, APreparedFileGivesItsColoursAndFont) {
    restart("[sasi]\r\ncolor=0xFF0000FF\r\n[moji]\r\ncolor=$FFFF0000\r\n"
            "fontfamily=IPAゴシック\r\nsize=18\r\nstyle=[fsItalic, fsBold]\r\n");
    EXPECT_EQ(f->Rectangle1.Fill, 0xFF0000FFu);
    EXPECT_EQ(rulerState.mojIro, 0xFFFF0000u);
    EXPECT_EQ(Form2->lblTextFont.family, "IPAゴシック");
    EXPECT_EQ(Form2->lblTextFont.style, qm::fsBold | qm::fsItalic);
    const std::uint32_t in = f->pixelAt(onBar(150, 40));
    EXPECT_NEAR(int(in & 0xFF) * 255 / std::max(1, int(in >> 24)), 0xFF, 4); // blue
    EXPECT_NEAR(int((in >> 16) & 0xFF), 0, 2);
}

} // namespace

// A copy of an installed font under a family name of its own: `family` takes the place
// of "DejaVu Sans" (as long) in its names, so the copy is a family beside the original.
std::string renamedFont(const std::string& folder, const std::string& family) {
    std::string data = readFile("Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf");
    const std::string from = "DejaVu Sans";
    EXPECT_EQ(family.size(), from.size());
    std::string wideFrom, wideTo; // the names as the Windows records keep them
    for (std::size_t i = 0; i < from.size(); ++i) {
        wideFrom += {'\0', from[i]};
        wideTo += {'\0', family[i]};
    }
    int replaced = 0;
    for (const auto& [a, b] : {std::pair{wideFrom, wideTo}, std::pair{from, family}})
        for (std::size_t at = data.find(a); at != std::string::npos; at = data.find(a, at)) {
            data.replace(at, a.size(), b);
            ++replaced;
        }
    EXPECT_GT(replaced, 0) << "no DejaVu Sans to copy";
    const std::string path = folder + "\\" + family + ".ttf";
    std::ofstream(std::filesystem::path(qm::win::wide(path)), std::ios::binary) << data;
    EXPECT_EQ(AddFontResourceExW(qm::win::wide(path).c_str(), FR_PRIVATE, nullptr), 1) << path;
    return path;
}

// The dark pixels of the numbers along the bar's first 300 units: the band below the
// longest ticks, where only numbers are drawn.
int numbersInk(const TForm1* f) {
    int ink = 0;
    for (int along = 2; along < 300; ++along)
        for (int down = 27; down < 46; ++down) {
            const std::uint32_t p =
                f->pixelAt({f->Rectangle1.X + float(along), f->Rectangle1.Y + float(down)});
            const int a = int(p >> 24), g = a ? int((p >> 8) & 0xFF) * 255 / a : 0;
            ink += a > 150 && g < 128; // dark on the light green bar
        }
    return ink;
}

// A font whose file goes while the program runs (removed or upgraded after it was
// loaded) makes wine's GDI+ fail to list the installed fonts, and left its list half
// freed: the next look-up by name read address 0. The ruler's numbers stay drawn. Run
// in a process of its own, as that GDI+ list stays broken for good.
using GoneFont = Win32Ruler;
TEST_F(GoneFont, AFontFileRemovedWhileRunningLeavesTheRulerDrawnWithItsNumbers) {
    // Windows keeps a loaded font's file, and its GDI+ has no such list to break.
    if (!qm::underWine()) GTEST_SKIP() << "wine's GDI+ only";
    const std::string folder = tempFolder();
    const std::string loaded = renamedFont(folder, "QmGoneFont1");
    const std::string never = renamedFont(folder, "QmGoneFont2");
    const char* plain = "[moji]\r\nfontfamily=DejaVu Sans\r\nsize=15\r\nstyle=\r\n";
    restart(plain);
    const int drawn = numbersInk(f);
    ASSERT_GT(drawn, 50);
    restart("[moji]\r\nfontfamily=QmGoneFont1\r\nsize=15\r\nstyle=\r\n");
    EXPECT_GT(numbersInk(f), drawn / 2);
    program.reset();
    ASSERT_TRUE(DeleteFileW(qm::win::wide(loaded).c_str()));
    ASSERT_TRUE(DeleteFileW(qm::win::wide(never).c_str()));
    // A family whose data cannot be had is looked up among the installed fonts, twice.
    for (const char* size : {"15", "16"}) {
        SCOPED_TRACE(size);
        restart(("[moji]\r\nfontfamily=QmGoneFont2\r\nsize=" + std::string(size) + "\r\nstyle=\r\n")
                    .c_str());
        EXPECT_GT(numbersInk(f), drawn / 2);
    }
    restart(plain);
    EXPECT_NEAR(numbersInk(f), drawn, drawn / 10);
}
