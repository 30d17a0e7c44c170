// The Windows ruler window in-process, driven by posted window messages: the same
// table of gestures as the Qt ruler's, with the same resulting form and state; the
// layered window's pixels; minimise and restore; the close road through the settings
// file. Runs under wine with an X display.
#include "forms.h"
#include "forms_parts.h"
#include "number_text.h"
#include "scale_layout.h"
#include "units_window.h"
#include "win32_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qmtest;

constexpr double kPi = 3.14159265358979323846;

std::string t(float v) {
    return qm::numberText(v);
}

qm::PointF whole(double x, double y) {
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
    // A drag whose pointer travels `by` on the screen while the window moves under it.
    void dragOnScreen(qm::PointF from, qm::PointF by, int steps = 4) {
        const POINT s = f->screenPointOf(from);
        auto send = [&](UINT msg, POINT at, WPARAM keys) {
            SetCursorPos(at.x, at.y);
            POINT c = at;
            ScreenToClient(f->hwnd, &c);
            PostMessageW(f->hwnd, msg, keys, MAKELPARAM(c.x, c.y));
            pump();
        };
        send(WM_LBUTTONDOWN, s, MK_LBUTTON);
        for (int i = 1; i <= steps; ++i)
            send(WM_MOUSEMOVE, {LONG(s.x + by.x * i / steps), LONG(s.y + by.y * i / steps)},
                 MK_LBUTTON);
        send(WM_LBUTTONUP, {LONG(s.x + by.x), LONG(s.y + by.y)}, 0);
    }
    void wheel(qm::PointF at, int delta) {
        const POINT s = f->screenPointOf(at);
        SetCursorPos(s.x, s.y);
        PostMessageW(f->hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(s.x, s.y));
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

#include "ruler_keys_cases.inc"

// A key pressed on the ruler with Shift and Ctrl as told, as the system delivers it.
void pressKey(HWND w, WPARAM vk, bool shift, bool ctrl = false) {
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
    EXPECT_TRUE(ex & WS_EX_APPWINDOW); // a task-bar entry, to restore it from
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

// Once it stands, a move the program did not make (a window manager's, the window
// menu's Move) is followed: the ruler answers where it is drawn, and the next frame
// leaves it there.
TEST_F(Win32Ruler, AMoveByOthersIsFollowedAndTheRulerAnswersWhereItIsDrawn) {
    Sleep(1000); // past the moments after showing
    pump();
    RECT r;
    GetWindowRect(f->hwnd, &r);
    const double zeroX = f->pivotX(), zeroY = f->pivotY();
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

// A monitor gone: the display change brings the ruler back onto one that is there.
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
    EXPECT_EQ(f->pivotX(), screen.x + screen.w - 1);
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

// A long bar at a slant is shown in pieces, windows owned by the ruler's: all of the
// bar shows, the mouse on a piece reaches the ruler, and a level bar is one window again.
TEST_F(Win32Ruler, ALongSlantedBarIsShownInPiecesThatPassTheMouseOn) {
    // From near the screen's top-left corner, so that the whole bar is on the screen.
    f->moveFormTo(40 - f->ClientWidth() / 2, 30 - f->ClientHeight() / 2);
    f->Rectangle1.Width = 1400;
    f->memoriKak(rulerState.mojIro);
    f->kakudoSet(45);
    pump();
    ASSERT_GE(f->extraPieces(), 1);
    const double a = 45 * kPi / 180;
    const auto along = [&](double u) {
        return qm::PointF{float(f->Rectangle1.X + u * std::cos(a) - 25 * std::sin(a)),
                          float(f->Rectangle1.Y + u * std::sin(a) + 25 * std::cos(a))};
    };
    for (double u = 20; u < 1400; u += 37)
        EXPECT_GT(f->shownPixelAt(along(u)) >> 24, 0u) << u;
    for (int k = 0; k < f->extraPieces(); ++k) {
        EXPECT_EQ(GetWindow(f->pieceWindow(k), GW_OWNER), f->hwnd);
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
    EXPECT_TRUE(IsIconic(f->hwnd));
    ShowWindow(f->hwnd, SW_RESTORE);
    pump();
    EXPECT_FALSE(IsIconic(f->hwnd));
    EXPECT_EQ(t(f->Rectangle1.Width), "300.960113525391"); // the ruler as it was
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
    EXPECT_NE(reports[0].find(" に書き込めません."), std::string::npos) << reports[0];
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

#include "units_cases.inc"

using qm::win::forms::windowText;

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
