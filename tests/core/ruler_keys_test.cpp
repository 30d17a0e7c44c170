/*
 * Checks the arithmetic behind the ruler's keys: what step a key gives, and what such steps do to
 * the angle, the form's position and the bar's width. It also covers snapping an angle, the text
 * of a copied measurement and which presses take the keys. The functions are called directly with
 * plain values, without a window, and each table row stands alone. Most angles are compared as
 * text, through numberText.
 */
#include "number_text.h"
#include "ruler_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Halves go to the even multiple of 15: 7.5 is 0.5 steps and gives 0, 22.5 is 1.5 steps and gives
// 30. Snapping doesn't wrap, so 352.5 gives 360 and -400 gives -405; infinities pass through.
TEST(Snap, GoesToTheNearestFifteenDegreesWithHalvesToEven) {
    const struct {
        float in;
        const char* out;
    } cases[] = {{0, "0"},        {7.4f, "0"},    {7.5f, "0"},     {7.6f, "15"},
                 {-7.5f, "0"},    {-7.6f, "-15"}, {22.5f, "30"},   {47, "45"},
                 {352.5f, "360"}, {-90, "-90"},   {269.9f, "270"}, {4.39870452880859f, "0"},
                 {-400, "-405"},  {kInf, "INF"},  {-kInf, "-INF"}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::numberText(qm::snapAngle(c.in)), c.out) << c.in;
    // -0 equals 0 in a comparison, so only the sign bit can show the difference.
    EXPECT_FALSE(std::signbit(qm::snapAngle(-3))); // -0 becomes 0
    EXPECT_TRUE(std::isnan(qm::snapAngle(std::nanf(""))));
}

// A key changes one field and leaves the others at 0. Up is negative because y grows downwards.
TEST(Keys, StepOnceOrTenAndFifteenTimesWithShift) {
    using K = qm::RulerKey;
    const struct {
        K key;
        bool shift;
        int x, y;
        float turn, lengthen;
    } cases[] = {{K::Left, false, -1, 0, 0, 0},   {K::Right, true, 10, 0, 0, 0},
                 {K::Up, true, 0, -10, 0, 0},     {K::Down, false, 0, 1, 0, 0},
                 {K::PageUp, false, 0, 0, -1, 0}, {K::PageDown, true, 0, 0, 15, 0},
                 {K::Plus, false, 0, 0, 0, 1},    {K::Minus, true, 0, 0, 0, -10}};
    for (const auto& c : cases) {
        const qm::KeyStep s = qm::keyStep(c.key, c.shift);
        EXPECT_EQ(s.moveX, c.x);
        EXPECT_EQ(s.moveY, c.y);
        EXPECT_EQ(s.turn, c.turn);
        EXPECT_EQ(s.lengthen, c.lengthen);
    }
}

// Results wrap by 360 into a range from -90 up to but not including 270: -91 becomes 269, 270
// becomes -90, and -400 + 15 = -385 becomes -25.
TEST(Keys, TurningStaysInTheTrackRange) {
    const struct {
        float from, by;
        const char* to;
    } cases[] = {{4.39870452880859f, 1, "5.39870452880859"},
                 {0, -1, "-1"},
                 {-90, -1, "269"},
                 {269, 1, "-90"},
                 {-400, 15, "-25"},
                 {1, -1, "0"},
                 {kInf, 1, "INF"}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::numberText(qm::turnedAngle(c.from, c.by)), c.to) << c.from << " by " << c.by;
    EXPECT_FALSE(std::signbit(qm::turnedAngle(1, -1)));
}

// The pivot is the form's middle, 1920,1080 from its corner, so a left of -960 puts it at x = 960.
// It is the pivot that must stay on the screen: from left -1919 it is at x = 1, and a step of -10
// stops at 0, which is left -1920.
TEST(Keys, MovingKeepsThePivotOnTheScreen) {
    const qm::Desktop screen = qm::Desktop::single({0, 0, 1920, 1080});
    const struct {
        int left, top, dx, dy, toLeft, toTop;
    } cases[] = {{-960, -540, 10, 0, -950, -540}, // pivot 1920,1080 -> 1930? no: 960+10
                 {-960, -540, -1, -1, -961, -541},
                 {-1919, -540, -10, 0, -1920, -540}, // the pivot stops at x = 0
                 {-1, -540, 10, 0, -1, -540},        // and at x = 1919
                 {-960, -1079, 0, -10, -960, -1080}};
    for (const auto& c : cases) {
        // movedForm changes left and top in place, so it gets copies and the row stays intact for
        // the messages.
        int left = c.left, top = c.top;
        qm::movedForm(left, top, 3840, 2160, c.dx, c.dy, screen);
        EXPECT_EQ(left, c.toLeft) << c.left << "," << c.top << " by " << c.dx << "," << c.dy;
        EXPECT_EQ(top, c.toTop) << c.left << "," << c.top << " by " << c.dx << "," << c.dy;
    }
}

// The room runs from the pivot to the form's edge, less the handle's 50 to the right and
// downwards: 3840 - 1920 - 50 = 1870 at angle 0, 2160 - 1080 - 50 = 1030 at 90. At 180 the whole
// 1920 is free.
TEST(Keys, LengtheningKeepsTheMinimumAndTheHandleInTheForm) {
    const qm::PointF pivot{1920, 1080};
    const struct {
        float width, by, angle, to;
    } cases[] = {
        {300.960113525391f, 1, 0, 301.960113525391f},
        {300, -10, 0, 290},
        {20, -10, 0, 15}, // the handle's minimum side
        {15, -1, 90, 15},
        {1865, 10, 0, 1870},   // the handle's corner stops at 3840 - 50
        {1025, 10, 90, 1030},  // and at 2160 - 50 downwards
        {1040, 10, 90, 1040},  // a bar already beyond it is not cut back
        {1040, -10, 90, 1030}, // but shortens
        {1915, 10, 180, 1920}, // leftwards: the form's left edge is 1920 away
    };
    for (const auto& c : cases)
        EXPECT_EQ(qm::lengthenedWidth(c.width, c.by, c.angle, pivot, 3840, 2160, 50), c.to)
            << c.width << " by " << c.by << " at " << c.angle;
}

// The length is rounded to two decimals and loses the sign of -0, while the angle's text is passed
// on as given. The last argument replaces the decimal point in the length only; "33,299" already
// has its comma.
TEST(Copy, TheMeasurementLine) {
    EXPECT_EQ(qm::measurementText(300.960113525391f, "4.3987"), "長さ 300.96 角度 4.3987°");
    EXPECT_EQ(qm::measurementText(-0.0f, "0"), "長さ 0.00 角度 0°");
    EXPECT_EQ(qm::measurementText(123456.789f, "-45"), "長さ 123456.79 角度 -45°");
    EXPECT_EQ(qm::measurementText(1e20f, "90"), "長さ 100000002004087734272.00 角度 90°");
    EXPECT_EQ(qm::measurementText(300.975f, "33,299", ","), "長さ 300,98 角度 33,299°");
}

// Every button's press on the handle or the bar takes the keys, but the middle one's on
// the bar (it minimises the ruler); nothing off them does.
TEST(RulerKeys, APressOnTheRulerTakesTheKeysButTheBarsMinimisingOne) {
    using B = qm::PressButton;
    // The handle wins where both flags are set: a middle press on handle and bar takes the keys,
    // one on the bar alone doesn't.
    const struct {
        B button;
        bool onHandle, onBar, takes;
    } cases[] = {{B::Left, true, false, true},    {B::Middle, true, false, true},
                 {B::Right, true, false, true},   {B::Left, false, true, true},
                 {B::Middle, false, true, false}, {B::Right, false, true, true},
                 {B::Middle, true, true, true},   {B::Left, false, false, false},
                 {B::Middle, false, false, false}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::pressTakesTheKeys(c.button, c.onHandle, c.onBar), c.takes)
            << int(c.button) << " " << c.onHandle << c.onBar;
}

} // namespace
