// The form and the keys on desktops of several monitors.
#include "desktop.h"
#include "ruler_form.h"
#include "viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using qm::Desktop;
using qm::Monitor;

const Monitor kMain{{0, 0, 1920, 1080}, 1, true};

struct Layout {
    const char* name;
    std::vector<Monitor> monitors;
};
const Layout kLayouts[] = {
    {"one", {kMain}},
    {"side by side", {kMain, {{1920, 0, 1920, 1080}}}},
    {"left of and above the primary", {kMain, {{-2560, -400, 2560, 1440}}}},
    {"stacked", {kMain, {{0, 1080, 1920, 1080}}}},
    {"unequal", {{{0, 0, 1366, 768}}, {{1366, -312, 2560, 1440}, 1.5, true}}},
    {"with a gap", {kMain, {{2400, 200, 1280, 1024}}}},
};

qm::RulerForm made(const Desktop& d) {
    qm::RulerState s;
    qm::RulerForm f;
    f.createForm(s, d);
    return f;
}

// Where on the desktop a form point is.
double deskX(const qm::RulerForm& f, double x) {
    return f.Left() + x;
}
double deskY(const qm::RulerForm& f, double y) {
    return f.Top() + y;
}

TEST(DesktopForm, IsTwiceTheBoundsWithThePivotAtThePrimarysCentre) {
    const struct {
        std::vector<Monitor> monitors;
        int w, h, left, top;
    } cases[] = {
        {{kMain}, 3840, 2160, -960, -540},
        // Half of 1365 is 682.5, which rounds to the even 682.
        {{{{0, 0, 1365, 768}}}, 2730, 1536, -682, -384},
        {{kMain, {{1920, 0, 1920, 1080}}}, 7680, 2160, -2880, -540},
        {{kMain, {{-2560, -400, 2560, 1440}}}, 8960, 2960, -3520, -940},
        {{kMain, {{0, 1080, 1920, 1080}}}, 3840, 4320, -960, -1620},
        {{{{0, 0, 1366, 768}}, {{1366, -312, 2560, 1440}, 1.5, true}}, 7852, 2880, -1280, -1032},
    };
    for (const auto& c : cases) {
        const qm::RulerForm f = made(Desktop(c.monitors));
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(f.ClientWidth(), c.w) << at;
        EXPECT_EQ(f.ClientHeight(), c.h) << at;
        EXPECT_EQ(f.Left(), c.left) << at;
        EXPECT_EQ(f.Top(), c.top) << at;
        // The pivot is the form's centre.
        EXPECT_EQ(f.Rectangle1.X, c.w / 2.0f);
        EXPECT_EQ(f.Rectangle1.Y, c.h / 2.0f);
    }
}

TEST(DesktopForm, ReachesEveryMonitorFromAPivotOnAnyMonitor) {
    for (const auto& layout : kLayouts) {
        const Desktop d(layout.monitors);
        qm::RulerForm f = made(d);
        for (const auto& from : d.monitors())
            for (const auto& to : d.monitors()) {
                // The pivot at each corner of one monitor, the handle toward each corner
                // of another: all of it inside the form.
                const qm::RectI a = from.rect, b = to.rect;
                for (double px : {a.x, a.x + a.w - 1})
                    for (double py : {a.y, a.y + a.h - 1}) {
                        f.moveFormTo(int(px - f.ClientWidth() / 2), int(py - f.ClientHeight() / 2));
                        for (double qx : {b.x, b.x + b.w})
                            for (double qy : {b.y, b.y + b.h}) {
                                const double x = qx - f.Left(), y = qy - f.Top();
                                EXPECT_TRUE(x >= 0 && x <= f.ClientWidth() && y >= 0 &&
                                            y <= f.ClientHeight())
                                    << layout.name << ": " << qx << "," << qy << " from " << px
                                    << "," << py;
                            }
                    }
            }
    }
}

TEST(DesktopForm, TheHandleAndPlusStretchAcrossMonitors) {
    const Desktop d({kMain, {{1920, 0, 1920, 1080}}});
    qm::RulerState s;
    qm::RulerForm f;
    f.createForm(s, d);
    // The pivot at x = 1000 on monitor 1, the handle dragged to x = 3700 on monitor 2.
    f.moveFormTo(1000 - f.ClientWidth() / 2, 540 - f.ClientHeight() / 2);
    const auto drag = f.beginHandleDrag({f.Selection1.X + 20, f.Selection1.Y + 20});
    const qm::PointF to{float(3700 - f.Left()), float(540 - f.Top())};
    f.dragHandleTo(drag, to);
    ASSERT_TRUE(f.track(s, {3700, 540}));
    EXPECT_NEAR(f.Rectangle1.Width, 2700 - 25 + f.Selection1.Width / 2 - 20, 1);
    EXPECT_GT(f.Rectangle1.Width, 2600);
    // + keeps lengthening while the handle stays in the form, far beyond one monitor.
    float turnTo = 0;
    for (int i = 0; i < 20; ++i)
        f.applyKey(s, qm::RulerKey::Plus, true, turnTo);
    EXPECT_GT(f.Rectangle1.Width, 2800);
}

TEST(DesktopKeys, CrossFromMonitorToMonitorAndStopAtTheOuterEdges) {
    const Desktop sideBySide({kMain, {{1920, 0, 1920, 1080}}});
    const Desktop leftAbove({kMain, {{-2560, -400, 2560, 1440}}});
    const Desktop gap({kMain, {{2400, 200, 1280, 1024}}});
    const struct {
        const Desktop* d;
        double x, y;
        int dx, dy;
        double toX, toY;
    } cases[] = {
        {&sideBySide, 1919, 540, 1, 0, 1920, 540},    // onto monitor 2
        {&sideBySide, 2460, 540, -1, 0, 2459, 540},   // on monitor 2, not thrown back
        {&sideBySide, 3835, 540, 10, 0, 3839, 540},   // the outer right edge
        {&sideBySide, 2460, 1075, 0, 10, 2460, 1079}, // the bottom
        {&leftAbove, 0, 10, -10, -20, -10, -10},      // into negative coordinates
        {&leftAbove, -2555, -395, -10, -10, -2560, -400},
        {&leftAbove, 100, -5, 0, -1, 100, 0}, // above the primary is off the desktop
        {&gap, 1915, 540, 10, 0, 1919, 540},  // the gap is no monitor
        {&gap, 2405, 540, -10, 0, 2400, 540},
    };
    for (const auto& c : cases) {
        qm::RulerForm f;
        qm::RulerState s;
        f.createForm(s, *c.d);
        f.moveFormTo(int(c.x - f.ClientWidth() / 2), int(c.y - f.ClientHeight() / 2));
        float turnTo = 0;
        const bool right = c.dx > 0, down = c.dy > 0;
        for (int n = 0; n < std::abs(c.dx); ++n)
            f.applyKey(s, right ? qm::RulerKey::Right : qm::RulerKey::Left, false, turnTo);
        for (int n = 0; n < std::abs(c.dy); ++n)
            f.applyKey(s, down ? qm::RulerKey::Down : qm::RulerKey::Up, false, turnTo);
        EXPECT_EQ(f.pivotX(), c.toX) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
        EXPECT_EQ(f.pivotY(), c.toY) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
    }
}

TEST(DesktopChange, KeepsTheRulerInPlaceOrBringsItBack) {
    const Desktop two({kMain, {{1920, 0, 1920, 1080}}});
    qm::RulerState s;
    qm::RulerForm f;
    f.createForm(s, two);
    f.moveFormTo(2460 - f.ClientWidth() / 2, 300 - f.ClientHeight() / 2);
    const double handleX = deskX(f, f.Selection1.X), handleY = deskY(f, f.Selection1.Y);

    // A wider monitor 2: nothing moves on the screen.
    EXPECT_TRUE(f.setDesktop(Desktop({kMain, {{1920, 0, 2560, 1440}}})));
    EXPECT_EQ(f.ClientWidth(), 2 * 4480);
    EXPECT_EQ(f.ClientHeight(), 2 * 1440);
    EXPECT_EQ(f.pivotX(), 2460);
    EXPECT_EQ(f.pivotY(), 300);
    EXPECT_EQ(deskX(f, f.Selection1.X), handleX);
    EXPECT_EQ(deskY(f, f.Selection1.Y), handleY);
    EXPECT_EQ(f.Rectangle1.X, f.ClientWidth() / 2.0f);
    EXPECT_FALSE(f.setDesktop(f.desktop())); // the same monitors change nothing

    // Monitor 2 removed: back onto monitor 1, the whole ruler in sight at the edge it
    // came back to, not its zero point alone.
    EXPECT_TRUE(f.setDesktop(Desktop({kMain})));
    EXPECT_EQ(f.ClientWidth(), 3840);
    qm::RulerGeometry g = f.rulerGeometry();
    g.desktop = {};
    const qm::RectI t = qm::tightViewport(g, f.Rectangle1.RotationAngle).rect;
    EXPECT_EQ(f.Left() + t.x + t.w, 1920);
    EXPECT_GE(f.Left() + t.x, 0);
    EXPECT_EQ(f.pivotY(), 300);
    EXPECT_EQ(f.Rectangle1.X, 1920);
}

// A move made by someone else that leaves neither end of the ruler on a monitor (a
// window manager moving windows off a monitor that went, from where they stood before
// the program brought the ruler back) brings it back as the monitor's going does; one
// that leaves either end on a monitor moves nothing.
TEST(DesktopChange, AMoveBySomeoneElseOutOfReachBringsTheRulerBack) {
    qm::RulerState s;
    qm::RulerForm f;
    f.createForm(s, Desktop({kMain}));
    for (int x : {1500, -100}) { // the zero point on the screen; off it, the handle on it
        f.moveFormTo(x - f.ClientWidth() / 2, 300 - f.ClientHeight() / 2);
        EXPECT_FALSE(f.bringBackIntoReach());
        EXPECT_EQ(f.pivotX(), x);
    }
    f.moveFormTo(2255 - f.ClientWidth() / 2, 300 - f.ClientHeight() / 2);
    EXPECT_TRUE(f.bringBackIntoReach());
    qm::RulerGeometry g = f.rulerGeometry();
    g.desktop = {};
    const qm::RectI t = qm::tightViewport(g, f.Rectangle1.RotationAngle).rect;
    EXPECT_EQ(f.Left() + t.x + t.w, 1920); // the whole ruler at the edge it came back to
    EXPECT_GE(f.Left() + t.x, 0);
    EXPECT_EQ(f.pivotY(), 300);
}

// A monitor of scale 2 removed under the ruler: it comes back at the height it was seen
// at (its device place), not at its logical height on that monitor.
TEST(DesktopChange, BringsTheRulerBackFromAScaledMonitorWhereItWasSeen) {
    qm::RulerState s;
    qm::RulerForm f;
    f.createForm(s, Desktop({kMain, {{1920, 0, 960, 540}, 2, false}}));
    f.placePivotAt(1920 + 270, 270); // seen at 2460, 540
    EXPECT_TRUE(f.setDesktop(Desktop({kMain})));
    EXPECT_EQ(f.pivotY(), 540);
    EXPECT_LT(f.pivotX(), 1919);
}

// After every kind of display change the handle stands on a monitor again, the bar
// shortened along its angle only as far as it must be.
TEST(DesktopChange, BringsTheHandleBackOntoAMonitor) {
    const Monitor second{{1920, 0, 1920, 1080}};
    struct Case {
        const char* name;
        std::vector<Monitor> before, after;
        double pivotX, pivotY, width, angle;
        bool shortened;
    };
    const Case cases[] = {
        {"the monitor under the handle removed",
         {kMain, second},
         {kMain},
         1000,
         540,
         2500,
         0,
         true},
        {"a resolution lowered under a slanted bar",
         {kMain},
         {{{0, 0, 1366, 768}, 1, true}},
         300,
         200,
         1500,
         30,
         true},
        {"the monitor left of the primary removed",
         {kMain, {{-1920, 0, 1920, 1080}}},
         {kMain},
         1500,
         540,
         2400,
         180,
         true},
        {"stacked monitor removed under a bar going down",
         {kMain, {{0, 1080, 1920, 1080}}},
         {kMain},
         960,
         300,
         1500,
         90,
         true},
        {"the monitor under the whole ruler removed",
         {kMain, second},
         {kMain},
         2460,
         540,
         1000,
         10,
         false},
        {"the monitor under a ruler longer than the one left removed",
         {kMain, second},
         {kMain},
         3000,
         540,
         2600,
         0,
         true},
        // Put by a window manager at the edge of the monitor left, its far end on the
        // one removed: moved whole onto it, not shortened.
        {"a ruler that fits at the edge of the monitor left",
         {kMain, second},
         {kMain},
         1822,
         540,
         1000,
         1.4,
         false},
        {"a monitor removed where the handle was not",
         {kMain, second},
         {kMain},
         500,
         540,
         600,
         0,
         false},
    };
    for (const Case& c : cases) {
        qm::RulerState s;
        qm::RulerForm f;
        f.createForm(s, Desktop(c.before));
        f.moveFormTo(int(c.pivotX - f.ClientWidth() / 2), int(c.pivotY - f.ClientHeight() / 2));
        f.Rectangle1.Width = float(c.width);
        f.setAngle(s, float(c.angle));
        f.setDesktop(Desktop(c.after));
        EXPECT_EQ(f.keepHandleOnDesktop(s), c.shortened) << c.name;
        const qm::Desktop& d = f.desktop();
        // The zero point and the bar's first 100 units on a monitor.
        const double a0 = f.Rectangle1.RotationAngle * 3.14159265358979323846 / 180;
        for (double along = 0; along <= 100; along += 10)
            EXPECT_TRUE(d.monitorAt(deskX(f, f.Rectangle1.X + along * std::cos(a0)),
                                    deskY(f, f.Rectangle1.Y + along * std::sin(a0))))
                << c.name << " " << along;
        // Every corner of the handle on a monitor, the handle at the bar's far end.
        const auto& h = f.Selection1;
        for (float dx : {0.0f, h.Width - 1})
            for (float dy : {0.0f, h.Height - 1})
                EXPECT_TRUE(d.monitorAt(deskX(f, h.X + dx), deskY(f, h.Y + dy))) << c.name;
        const double a = f.Rectangle1.RotationAngle * 3.14159265358979323846 / 180;
        EXPECT_NEAR(h.X, f.Rectangle1.X + f.Rectangle1.Width * std::cos(a), 0.01) << c.name;
        EXPECT_FLOAT_EQ(f.Rectangle1.RotationAngle, float(c.angle)) << c.name;
        if (c.shortened) {
            // The longest such bar: one unit more would take the handle off the monitors.
            const double x = deskX(f, f.Rectangle1.X + (f.Rectangle1.Width + 1) * std::cos(a));
            const double y = deskY(f, f.Rectangle1.Y + (f.Rectangle1.Width + 1) * std::sin(a));
            bool allOn = true;
            for (double dx : {0.0, h.Width - 1.0})
                for (double dy : {0.0, h.Height - 1.0})
                    allOn = allOn && d.monitorAt(x + dx, y + dy);
            EXPECT_FALSE(allOn) << c.name;
            EXPECT_LT(f.Rectangle1.Width, c.width) << c.name;
        } else {
            EXPECT_EQ(f.Rectangle1.Width, float(c.width)) << c.name;
        }
    }
}

// Monitors at the far ends of what a system can report: every computation of the form
// stays inside an int (the sanitizer build aborts on an overflow) and the ruler stays
// on a monitor.
TEST(DesktopModel, ExtremeCoordinatesNeverOverflow) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const std::vector<std::vector<Monitor>> layouts = {
        {{{kMax - 100, kMax - 100, 1920, 1080}, 1, true}},
        {{{kMin, kMin, 1920, 1080}, 1, true}, {{kMax - 1920, 0, 1920, 1080}}},
        {{{0, 0, kMax, kMax}, 1, true}},
        {{{kMin, kMin, kMax, kMax}, 1, true}, {{kMax / 2, kMax / 2, kMax, kMax}}},
    };
    for (const auto& monitors : layouts) {
        const Desktop d(monitors);
        qm::RulerState s;
        qm::RulerForm f;
        f.createForm(s, d);
        float turnTo = 0;
        for (auto key : {qm::RulerKey::Left, qm::RulerKey::Right, qm::RulerKey::Up,
                         qm::RulerKey::Down, qm::RulerKey::Plus, qm::RulerKey::Minus})
            f.applyKey(s, key, true, turnTo);
        EXPECT_TRUE(d.monitorAt(f.pivotX(), f.pivotY()) ||
                    d.monitorAt(f.pivotX() - 1, f.pivotY() - 1));
        f.setDesktop(Desktop({kMain}));
        f.keepHandleOnDesktop(s);
        EXPECT_TRUE(f.desktop().monitorAt(f.pivotX(), f.pivotY()));
        const qm::Viewport v = qm::fitViewport(f.rulerGeometry());
        EXPECT_GE(v.rect.w, 0);
    }
}

TEST(DesktopModel, TakesWhatTheSystemGivesSanely) {
    // No monitor with area: one of 1920 × 1080; none marked primary: the first.
    EXPECT_EQ(Desktop(std::vector<Monitor>{}).bounds(), (qm::RectI{0, 0, 1920, 1080}));
    EXPECT_EQ(Desktop(std::vector<Monitor>{{{5, 5, 0, 100}}}).bounds(),
              (qm::RectI{0, 0, 1920, 1080}));
    const Desktop d({{{100, 0, 800, 600}}, {{-800, 0, 800, 600}}});
    EXPECT_EQ(d.primary().rect.x, 100);
    EXPECT_EQ(d.bounds(), (qm::RectI{-800, 0, 1700, 600}));
    double x = NAN, y = 5;
    d.nearestPoint(x, y); // a lost point goes to the primary's centre
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 300);
}

TEST(DesktopViewport, StaysOnTheMonitors) {
    // A 1366 × 768 screen is lower than the viewport's square at start: the window is
    // cut to the screen, so no window manager moves it.
    const qm::RulerForm small = made(Desktop::single({0, 0, 1366, 768}));
    const qm::Viewport v = qm::fitViewport(small.rulerGeometry());
    EXPECT_GE(small.Top() + v.rect.y, 0);
    EXPECT_LE(small.Top() + v.rect.y + v.rect.h, 768);
    EXPECT_GE(small.Left() + v.rect.x, 0);
    EXPECT_GT(v.rect.h, 600); // still the ruler's square where the screen has room
    // Near a corner the tight viewport is cut there too.
    qm::RulerForm corner = made(Desktop::single({0, 0, 1920, 1080}));
    corner.moveFormTo(2 - 1920, 2 - 1080);
    const qm::Viewport t = qm::tightViewport(corner.rulerGeometry(), 0);
    EXPECT_EQ(corner.Left() + t.rect.x, 0);
    EXPECT_EQ(corner.Top() + t.rect.y, 0);
    // A ruler moved off every monitor by someone else still gets a window.
    corner.moveFormTo(-5000, -5000);
    const qm::Viewport lost = qm::fitViewport(corner.rulerGeometry());
    EXPECT_GT(lost.rect.w, 0);
    EXPECT_GT(lost.rect.h, 0);
}

// A ruler on one monitor gets a window on that monitor alone, even beside another: a
// window manager pushes a window grown across a monitor's edge back onto one monitor,
// and the ruler with it. A ruler across the edge gets a window on both.
TEST(DesktopViewport, StaysOnTheMonitorsTheRulerStandsOn) {
    // Monitor 2 on either side, and at scale 2 on the right (960 by 540 units there).
    const struct {
        bool left;
        double scale;
    } cases[] = {{false, 1}, {true, 1}, {false, 2}};
    for (const auto [left, scale] : cases) {
        const Monitor other{
            {left ? -1920 : 1920, 0, int(1920 / scale), int(1080 / scale)}, scale, false};
        qm::RulerForm f = made(Desktop({kMain, other}));
        // The zero point 400 from the primary's edge next to monitor 2: the ruler (300
        // long, turned toward that edge) ends short of it, its square at rest does not.
        f.placePivotAt(left ? 400 : 1520, 540);
        qm::RulerState s;
        s.kakudo = left ? 180 : 0;
        f.Rectangle1.RotationAngle = s.kakudo;
        f.keepHandleOnDesktop(s);
        const auto onScreen = [&](const qm::Viewport& v) {
            return qm::RectI{f.Left() + v.rect.x, f.Top() + v.rect.y, v.rect.w, v.rect.h};
        };
        const qm::RectI rest = onScreen(qm::fitViewport(f.rulerGeometry()));
        EXPECT_GE(rest.x, 0) << left << scale;
        EXPECT_LE(rest.x + rest.w, 1920) << left << scale;
        EXPECT_GT(rest.w, 700) << left << scale << ": still the ruler's square";
        // Stretched across onto monitor 2: the window reaches it.
        f.Rectangle1.Width = 900;
        f.Selection1.X = left ? f.Rectangle1.X - 900 - f.Selection1.Width / 2
                              : f.Rectangle1.X + 900 - f.Selection1.Width / 2;
        const qm::RectI across = onScreen(qm::fitViewport(f.rulerGeometry()));
        if (left)
            EXPECT_LT(across.x, 0);
        else
            EXPECT_GT(across.x + across.w, 1920) << scale;
    }
}

// A window of a monitor's exact size is taken for a full-screen one by some managers:
// it loses one unit where the ruler leaves the most room; any other place stays.
TEST(DesktopViewport, NoWindowIsAMonitorsExactSize) {
    const Desktop two({{{0, 0, 1920, 1080}, 1, true}, {{1920, 0, 1280, 1024}, 1, false}});
    const struct {
        qm::RectI place;
        qm::RectF drawn;
        qm::RectI want;
    } cases[] = {
        // Room below the bar: the bottom row goes.
        {{0, 0, 1920, 1080}, {10, 10, 1800, 900}, {0, 0, 1920, 1079}},
        // Drawn to the bottom right, room at the left: the left column goes.
        {{0, 0, 1920, 1080}, {50, 0, 1870, 1080}, {1, 0, 1919, 1080}},
        // Room only at the top.
        {{0, 0, 1920, 1080}, {0, 30, 1920, 1050}, {0, 1, 1920, 1079}},
        // Drawn over the whole monitor: a row of it is lost rather than the whole drag.
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {0, 0, 1920, 1079}},
        // The second monitor too.
        {{1920, 0, 1280, 1024}, {1930, 0, 1200, 1024}, {1920, 0, 1279, 1024}},
        // Not a monitor's rectangle: kept as it is.
        {{0, 0, 1920, 1079}, {0, 0, 1920, 1079}, {0, 0, 1920, 1079}},
        {{0, 0, 3200, 1080}, {0, 0, 3200, 1080}, {0, 0, 3200, 1080}},
        // What is drawn not finite: a row below all the same.
        {{0, 0, 1920, 1080}, {NAN, 0, 5, 5}, {0, 0, 1920, 1079}},
    };
    for (const auto& c : cases) {
        const qm::RectI got = qm::notMonitorSized(c.place, c.drawn, two);
        EXPECT_EQ(got, c.want) << c.place.x << "," << c.place.y << " " << c.place.w << "x"
                               << c.place.h << " drawn " << c.drawn.x << "," << c.drawn.y;
    }
}

} // namespace

namespace {

// The settings and units windows open beside the ruler, never over its zero point.
TEST(WindowsBesideTheRuler, NeverOverTheZeroPointAndClearOfTheRulerWhereThereIsRoom) {
    const qm::RectI work{0, 0, 1920, 1040}; // a task bar below
    const qm::RectI settings{0, 0, 680, 300};
    const struct {
        const char* name;
        qm::RectI ruler;
        int zeroX, zeroY;
        qm::RectI want; // {-1} where only the rules below are checked
    } cases[] = {
        {"at the start: left of it, centred on the zero point",
         {956, 536, 340, 80},
         960,
         540,
         {268, 390, 680, 300}},
        {"near the left edge: right of it", {30, 500, 340, 80}, 34, 504, {378, 354, 680, 300}},
        {"a wide ruler across the middle: below it",
         {0, 300, 1920, 80},
         960,
         304,
         {620, 388, 680, 300}},
        {"a wide ruler low on the screen: above it",
         {0, 900, 1920, 80},
         960,
         904,
         {620, 592, 680, 300}},
        {"a ruler over the whole screen: over the least of it", {0, 0, 1920, 1040}, 960, 520, {-1}},
        {"at the top-left corner", {0, 0, 300, 60}, 0, 0, {308, 0, 680, 300}},
    };
    for (const auto& c : cases) {
        const qm::RectI got = qm::besideRuler(settings, c.ruler, c.zeroX, c.zeroY, work);
        const bool overZero = c.zeroX >= got.x && c.zeroX < got.x + got.w && c.zeroY >= got.y &&
                              c.zeroY < got.y + got.h;
        EXPECT_FALSE(overZero) << c.name;
        EXPECT_GE(got.x, work.x) << c.name;
        EXPECT_GE(got.y, work.y) << c.name;
        EXPECT_LE(got.x + got.w, work.x + work.w) << c.name;
        EXPECT_LE(got.y + got.h, work.y + work.h) << c.name;
        if (c.want.x != -1) {
            EXPECT_EQ(got, c.want) << c.name;
        }
    }
    // Larger than the work area: its top-left corner in it.
    const qm::RectI huge = qm::besideRuler({0, 0, 4000, 3000}, {956, 536, 340, 80}, 960, 540, work);
    EXPECT_EQ(huge.x, 0);
    EXPECT_EQ(huge.y, 0);
}

} // namespace
