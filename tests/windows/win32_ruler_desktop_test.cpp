// The Windows ruler window on the desktops people have and in the unit they need:
// moves made by others, display and dpi changes, the units window's road (the Qt
// build's table) and the unit kept across runs. Runs under wine with an X display.
#include "forms_parts.h"
#include "units_window.h"
#include "win32_ruler_fixture.h"

#include "moved_by_others_cases.inc"
#include "replayed_place_cases.inc"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace qmtest;
using qm::win::forms::windowText;

// Once it stands, a move the program did not make (a window manager's, the window
// menu's Move) is followed: the ruler answers where it is drawn, and the next frame
// leaves it there. Before the pointer or the keyboard has met the ruler, a move is a
// busy window manager's late taking in of the new window: the ruler stays. A pointer
// resting where it was when the ruler came up (as after quitting the last one there)
// has not met it.
// Whoever moves the window, at once after it is shown or later, the ruler follows: it
// answers where it is drawn. No clock decides which places are the program's own.
TEST_F(Win32Ruler, AMoveByOthersIsFollowedAndTheRulerAnswersWhereItIsDrawn) {
    RECT r;
    GetWindowRect(f->hwnd, &r);
    const double zeroX = f->pivotX(), zeroY = f->pivotY();
    // Right after showing, to the corner, then back where the program had put it: both
    // are moves by someone else.
    SetWindowPos(f->hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    EXPECT_EQ(f->pivotX(), zeroX - r.left / f->scale());
    SetWindowPos(f->hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    EXPECT_EQ(f->pivotX(), zeroX);
    EXPECT_EQ(f->pivotY(), zeroY);

    // The pointer passes over the bar, as before an Alt+drag; then the move.
    const POINT over = f->screenPointOf(onBar(150));
    SetCursorPos(over.x, over.y);
    POINT c = over;
    ScreenToClient(f->hwnd, &c);
    PostMessageW(f->hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
    pump();
    SetWindowPos(f->hwnd, nullptr, r.left - 300, r.top + 120, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    EXPECT_EQ(f->pivotX(), zeroX - 300);
    EXPECT_EQ(f->pivotY(), zeroY + 120);
    // The wheel where the bar is drawn now, from the real window's place alone.
    RECT moved;
    GetWindowRect(f->hwnd, &moved);
    const qm::PointF bar = onBar(150);
    const POINT drawn{moved.left + LONG((bar.x - f->viewport().rect.x) * f->scale()),
                      moved.top + LONG((bar.y - f->viewport().rect.y) * f->scale())};
    const float before = f->Rectangle1.Opacity;
    SetCursorPos(drawn.x, drawn.y);
    PostMessageW(f->hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(drawn.x, drawn.y));
    pump();
    EXPECT_LT(f->Rectangle1.Opacity, before);
    // A left click there takes hold of the bar (to move the ruler).
    POINT client = drawn;
    ScreenToClient(f->hwnd, &client);
    PostMessageW(f->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    pump();
    EXPECT_EQ(GetCapture(), f->hwnd);
    PostMessageW(f->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    pump();
    EXPECT_EQ(GetCapture(), nullptr);
    // That frame did not take the window back.
    RECT after;
    GetWindowRect(f->hwnd, &after);
    EXPECT_EQ(after.left, moved.left);
    EXPECT_EQ(after.top, moved.top);
}

// Moves of its window by someone else (the table shared with the Qt build).
TEST_F(Win32Ruler, AMoveByOthersFollowsOrBringsTheRulerBack) {
    for (const auto& c : kMovedByOthersCases) {
        restart(); // each from the start
        RECT r;
        GetWindowRect(f->hwnd, &r);
        SetWindowPos(f->hwnd, nullptr, r.left + c.dx, r.top + c.dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pump();
        if (c.followed) {
            EXPECT_EQ(f->pivotX(), 960 + c.dx) << c.name;
            EXPECT_EQ(f->pivotY(), 540 + c.dy) << c.name;
        } else {
            // Its zero point and its handle on the screen, and the window about them.
            EXPECT_TRUE(f->pivotX() >= 0 && f->pivotX() < 1920 && f->pivotY() >= 0 &&
                        f->pivotY() < 1080)
                << c.name << ": " << f->pivotX() << ", " << f->pivotY();
            EXPECT_EQ(c.dx ? f->pivotY() : f->pivotX(), c.dx ? 540 : 960) << c.name;
            const double hx = f->Selection1.X + f->Left(), hy = f->Selection1.Y + f->Top();
            EXPECT_TRUE(hx >= 0 && hy >= 0 && hx + f->Selection1.Width <= 1920 &&
                        hy + f->Selection1.Height <= 1080)
                << c.name;
            GetWindowRect(f->hwnd, &r);
            const POINT zero{LONG(f->pivotX()), LONG(f->pivotY())};
            EXPECT_TRUE(PtInRect(&r, zero)) << c.name;
        }
    }
}

// An overtaken place given again by the manager (the table shared with the Qt ruler).
TEST_F(Win32Ruler, AnOvertakenPlaceGivenAgainIsAskedBackNotFollowed) {
    for (const auto& c : kReplayedPlaceCases) {
        // Wine reports no place for a layered window's own updates: the grown window's
        // request is still awaited here, and its exact place given back is the late echo
        // the record waits for. Only the grown size where the window stands is a replay.
        if (!c.atTheNewestPlace) continue;
        restart();
        const qm::PointF from{f->Selection1.X + f->Selection1.Width / 2,
                              f->Selection1.Y + f->Selection1.Height / 2};
        const qm::PointF to{from.x + kReplayDx, from.y + kReplayDy};
        RECT grown, shrunk, now;
        post(WM_LBUTTONDOWN, from, MK_LBUTTON);
        post(WM_MOUSEMOVE, to, MK_LBUTTON);
        GetWindowRect(f->hwnd, &grown);
        post(WM_LBUTTONUP, to, 0);
        GetWindowRect(f->hwnd, &shrunk);
        const int gw = grown.right - grown.left, gh = grown.bottom - grown.top;
        ASSERT_NE(gw, shrunk.right - shrunk.left) << c.name;
        const double px = f->pivotX(), py = f->pivotY();
        const POINT at =
            c.atTheNewestPlace ? POINT{shrunk.left, shrunk.top} : POINT{grown.left, grown.top};
        SetWindowPos(f->hwnd, nullptr, at.x, at.y, gw, gh, SWP_NOZORDER | SWP_NOACTIVATE);
        pump();
        GetWindowRect(f->hwnd, &now);
        EXPECT_TRUE(EqualRect(&now, &shrunk))
            << c.name << ": " << now.left << "," << now.top << " " << now.right - now.left << "x"
            << now.bottom - now.top;
        EXPECT_EQ(f->pivotX(), px) << c.name;
        EXPECT_EQ(f->pivotY(), py) << c.name;
    }
}

// A monitor gone: the display change brings the whole ruler back onto one that is
// there, at the edge nearest to where it was.
TEST_F(Win32Ruler, ADisplayChangeBringsTheRulerBackFromAMonitorGone) {
    const qm::RectI screen = f->desktop().bounds();
    // As the form was while a second monitor stood right of this one.
    const qm::Monitor here{screen, f->scale(), true};
    const qm::Monitor gone{{screen.x + screen.w, screen.y, 1280, 1024}, f->scale(), false};
    f->setDesktop(qm::Desktop({here, gone}));
    f->placePivotAt(screen.x + screen.w + 600, 400);
    EXPECT_EQ(f->ClientWidth(), 2 * (screen.w + 1280));
    SendMessageW(f->hwnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(screen.w, screen.h));
    pump();
    EXPECT_EQ(f->ClientWidth(), 2 * screen.w);
    EXPECT_LT(f->pivotX(), screen.x + screen.w - 1 - f->Rectangle1.Width);
    EXPECT_GT(f->pivotX(), screen.x + screen.w - 1 - f->Rectangle1.Width - 100);
    EXPECT_EQ(f->pivotY(), 400);
    RECT r;
    GetWindowRect(f->hwnd, &r);
    EXPECT_LE(r.right, LONG(std::lround((screen.x + screen.w) * f->scale())));
    EXPECT_GE(r.left, LONG(std::lround(screen.x * f->scale())));
}

// Moved onto a monitor of 144 dpi: the ruler at scale 1.5, its bitmaps at the new
// resolution, its zero point where it was on the screen.
TEST_F(Win32Ruler, ADpiChangeRescalesTheRulerInPlace) {
    ASSERT_EQ(f->scale(), 1.0);
    const POINT zero = f->screenPointOf({f->Rectangle1.X, f->Rectangle1.Y});
    const int dibW = f->dibWidth();
    RECT r;
    GetWindowRect(f->hwnd, &r);
    RECT suggested{r.left, r.top, r.left + (r.right - r.left) * 3 / 2,
                   r.top + (r.bottom - r.top) * 3 / 2};
    SendMessageW(f->hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), LPARAM(&suggested));
    pump();
    EXPECT_EQ(f->scale(), 1.5);
    const POINT now = f->screenPointOf({f->Rectangle1.X, f->Rectangle1.Y});
    EXPECT_NEAR(now.x, zero.x, 1);
    EXPECT_NEAR(now.y, zero.y, 1);
    EXPECT_EQ(f->faceBitmapSize().cy, 75); // 50 units
    EXPECT_NEAR(f->dibWidth(), dibW * 1.5, 3);
    // The bar is drawn where it stands: its colour at a point of it.
    EXPECT_GT(f->shownPixelAt(onBar(100)) >> 24, 0u);
}

// The units window on a monitor of 144 dpi: its controls and font 1.5 times, the
// window in the system's suggested rectangle.
TEST_F(Win32Ruler, TheUnitsWindowIsLaidOutAgainAtAnotherDpi) {
    f->pmUnitsClick();
    pump();
    TUnitsForm* u = f->unitsForm();
    ASSERT_TRUE(u);
    const auto size = [](HWND c) {
        RECT r;
        GetWindowRect(c, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    const auto fontPx = [](HWND c) {
        LOGFONTW lf{};
        GetObjectW(HFONT(SendMessageW(c, WM_GETFONT, 0, 0)), sizeof lf, &lf);
        return std::abs(int(lf.lfHeight));
    };
    const HWND controls[] = {u->lbUnits, u->edKnown, u->btnCalibrate, u->lblState};
    SIZE before[std::size(controls)];
    for (std::size_t i = 0; i < std::size(controls); ++i)
        before[i] = size(controls[i]);
    const int px = fontPx(u->btnCalibrate);
    RECT r;
    GetWindowRect(u->hwnd, &r);
    const RECT suggested{r.left + 10, r.top + 20, r.left + 10 + (r.right - r.left) * 3 / 2,
                         r.top + 20 + (r.bottom - r.top) * 3 / 2};
    SendMessageW(u->hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), LPARAM(&suggested));
    pump();
    EXPECT_EQ(u->scale(), 1.5);
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        EXPECT_NEAR(size(controls[i]).cx, before[i].cx * 1.5, 1) << i;
        EXPECT_NEAR(size(controls[i]).cy, before[i].cy * 1.5, 1) << i;
        EXPECT_NEAR(fontPx(controls[i]), px * 1.5, 1) << i;
    }
    GetWindowRect(u->hwnd, &r);
    EXPECT_EQ(r.left, suggested.left);
    EXPECT_EQ(r.top, suggested.top);
    EXPECT_EQ(r.right, suggested.right);
    EXPECT_EQ(r.bottom, suggested.bottom);
}

#include "units_cases.inc"

// The units window replays the Qt build's road of units and calibrations.
TEST_F(Win32Ruler, TheUnitsRoadAsInTheQtBuild) {
    f->pmUnitsClick();
    pump();
    TUnitsForm* u = f->unitsForm();
    ASSERT_TRUE(u);
    EXPECT_TRUE(IsWindowVisible(u->hwnd));
    EXPECT_EQ(windowText(u->hwnd), L"単位と校正");
    EXPECT_EQ(windowText(u->btnCalibrate), L"校正");
    ASSERT_EQ(SendMessageW(u->lbUnits, LB_GETCOUNT, 0, 0), 6);
    EXPECT_NE(windowText(u->lblState).find(L"未校正"), std::wstring::npos);
    for (const auto& step : kUnitSteps) {
        const std::size_t failures = reports.size();
        if (step.kind == 'u') {
            const auto unit = qm::unitNamed(step.arg);
            ASSERT_TRUE(unit) << step.arg;
            SendMessageW(u->lbUnits, LB_SETCURSEL, WPARAM(int(*unit)), 0);
            SendMessageW(u->hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(u->lbUnits), LBN_SELCHANGE),
                         LPARAM(u->lbUnits));
        } else if (step.kind == 'c') {
            SetWindowTextW(u->edKnown, qm::win::wide(step.arg).c_str());
            SendMessageW(u->btnCalibrate, BM_CLICK, 0, 0);
        } else {
            for (int n = std::atoi(step.arg); n > 0; --n)
                pressKey(f->hwnd, VK_ADD, false);
        }
        pump();
        EXPECT_EQ(f->measurement(), step.copied) << step.kind << " " << step.arg;
        EXPECT_EQ(f->units.calibrated(), step.calibrated) << step.arg;
        const std::wstring state = windowText(u->lblState);
        EXPECT_EQ(state.size() >= 4 && state.substr(state.size() - 4) == L"校正済み",
                  step.calibrated)
            << step.arg;
        EXPECT_EQ(reports.size() > failures, step.failed) << step.arg;
    }
    // Escape and the close box put it away; the menu brings it back.
    for (const auto& [msg, wp] : {std::pair<UINT, WPARAM>{WM_COMMAND, IDCANCEL}, {WM_CLOSE, 0}}) {
        SendMessageW(u->hwnd, msg, wp, 0);
        EXPECT_FALSE(IsWindowVisible(u->hwnd)) << msg;
        f->pmUnitsClick();
        pump();
        EXPECT_TRUE(IsWindowVisible(u->hwnd)) << msg;
    }
}

// The keyboard window is made only once a click on the bar asks for the keys (window
// managers take it in as a window made then); when another window takes them, the ruler is
// again above every window of the desktop, its keyboard window included: only from
// there does wine raise it above what a window manager raised with the keys.
TEST_F(Win32Ruler, AClickOnTheBarTakesTheKeysAndTheRulerIsOnTopWhenTheyGo) {
    EXPECT_FALSE(f->keys);
    // Not the middle button's, which minimises the ruler (under mutter the keyboard
    // window shown with it brought the program back); on the handle it sets 0°, and
    // takes them.
    post(WM_MBUTTONDOWN, onBar(150), MK_MBUTTON);
    post(WM_MBUTTONUP, onBar(150), 0);
    EXPECT_FALSE(f->keys);
    ShowWindow(f->owner, SW_RESTORE);
    pump();
    post(WM_MBUTTONDOWN, handleCentre(), MK_MBUTTON);
    post(WM_MBUTTONUP, handleCentre(), 0);
    EXPECT_TRUE(f->keys);
    post(WM_LBUTTONDOWN, onBar(150), MK_LBUTTON);
    post(WM_LBUTTONUP, onBar(150), 0);
    EXPECT_TRUE(IsWindowVisible(f->keys));
    EXPECT_EQ(GetForegroundWindow(), f->keys);

    HWND other =
        CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 100, 100, 300,
                        200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(other);
    SetForegroundWindow(other);
    pump();
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_TRUE(above(f->hwnd, other));
    EXPECT_TRUE(above(f->hwnd, f->keys));
    DestroyWindow(other);
}

// Chosen, the unit and the calibration go to the settings file with the rest and come
// back at the next start; until then the file keeps its seven lines.
TEST_F(Win32Ruler, TheUnitAndCalibrationAreKeptAcrossRuns) {
    ASSERT_TRUE(f->FormCloseQuery());
    EXPECT_EQ(readFile(settings).find("[unit]"), std::string::npos);
    f->pmUnitsClick();
    pump();
    TUnitsForm* u = f->unitsForm();
    SetWindowTextW(u->edKnown, L"100");
    SendMessageW(u->btnCalibrate, BM_CLICK, 0, 0);
    SendMessageW(u->lbUnits, LB_SETCURSEL, WPARAM(int(qm::Unit::Mm)), 0);
    SendMessageW(u->hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(u->lbUnits), LBN_SELCHANGE),
                 LPARAM(u->lbUnits));
    pump();
    ASSERT_TRUE(f->FormCloseQuery());
    const std::string text = readFile(settings);
    EXPECT_NE(text.find("[unit]\r\nname=mm\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 1920x1080=3.0096011352539063\r\n"), std::string::npos) << text;
    restart();
    EXPECT_EQ(f->units.unit(), qm::Unit::Mm);
    EXPECT_TRUE(f->units.calibrated());
    EXPECT_EQ(f->measurement(), "長さ 100.00 mm 角度 4.3987°");
}

} // namespace
