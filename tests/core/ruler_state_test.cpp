/*
 * Checks how a drag, a set angle and the mouse wheel change the ruler's state. trackCompute takes
 * the pointer, the handle and the form's size, stores offsets, length, angle and last position in
 * RulerState, and hands the bar's width back through a reference. angleSet goes the other way,
 * from an angle to the handle's rectangle. opacityStep works on the same state but on the wheel
 * count and opacity.
 */
#include "number_text.h"
#include "ruler_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// The ruler window on a 1920 × 1080 screen: 3840 × 2160, pivot at its centre.
constexpr int kCW = 3840, kCH = 2160;
constexpr float kPivotX = kCW / 2.0f, kPivotY = kCH / 2.0f;

// lastX, lastY and kakudo keep their defaults, which later tests take to be 0. With wheelEvery at
// 1, one wheel event with a non-zero delta makes a step.
qm::RulerState startState() {
    qm::RulerState s;
    s.sasiIro = qm::kGreenYellow;
    s.mojIro = qm::kBlack;
    s.wheelEvery = 1;
    s.toumeido = qm::kStartOpacity;
    return s;
}

qm::TrackInput at(float handleX, float handleY) {
    // The pointer stands away from the handle's old position, as during a drag.
    return {500.0f, 500.0f, handleX, handleY, kCW, kCH};
}

TEST(Track, StartUpRunGivesTheDocumentedNumbers) {
    auto s = startState();
    float width = 0;
    ASSERT_TRUE(qm::trackCompute(s, at(kPivotX + 300, kPivotY), width));
    // The handle's centre is 25 beyond its corner: 300 + 25 = 325 and 0 + 25 = 25. The length is
    // √(325² + 25²) ≈ 325.96, the bar 25 less, and the angle atan(25 / 325) ≈ 4.3987°.
    EXPECT_EQ(s.dX, 325.0f);
    EXPECT_EQ(s.dY, 25.0f);
    EXPECT_EQ(qm::numberText(s.nagasa), "325.960113525391");
    EXPECT_EQ(qm::numberText(width), "300.960113525391");
    EXPECT_EQ(qm::numberText(s.kakudo), "4.39870452880859");
    // The short text cuts digits off instead of rounding: 4.3987 shows as 4.3, not 4.4.
    EXPECT_EQ(qm::shortAngleText(s.kakudo), "4.3");
    EXPECT_EQ(qm::longAngleText(s.kakudo), "4.3987");
    EXPECT_EQ(s.lastX, kPivotX + 300);
    EXPECT_EQ(s.lastY, kPivotY);
}

struct DirectionCase {
    const char* name;
    float handleX, handleY;
    const char* angle;
    const char* length;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes, so it must stay in the type's namespace.
void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << c.name;
}

class TrackDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(TrackDirection, AngleAndLengthFollowTheHandle) {
    const auto& c = GetParam();
    auto s = startState();
    float width = 0;
    ASSERT_TRUE(qm::trackCompute(s, at(c.handleX, c.handleY), width));
    EXPECT_EQ(qm::numberText(s.kakudo), c.angle);
    EXPECT_EQ(qm::numberText(s.nagasa), c.length);
    EXPECT_EQ(width, static_cast<float>(double(s.nagasa) - 25.0));
    // Both ends are allowed. The hair-left case lies about 0.00001° short of 270, less than half a
    // float step there, so it is stored as 270 itself.
    EXPECT_GE(s.kakudo, -90.0f);
    EXPECT_LE(s.kakudo, 270.0f);
}

// Handle positions are top-left corners; the assumed centre is 25 further.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackDirection,
    ::testing::Values(
        DirectionCase{"RightOfPivotIsZeroNotMinusZero", kPivotX + 75, kPivotY - 25, "0", "100"},
        DirectionCase{"BelowIsNinety", kPivotX - 25, kPivotY + 75, "90", "100"},
        DirectionCase{"LeftIsOneEighty", kPivotX - 125, kPivotY - 25, "180", "100"},
        DirectionCase{"AboveIsMinusNinety", kPivotX - 25, kPivotY - 625, "-90", "600"},
        // One float32 step left of straight up: dX = −2^−13, dY = −600.
        DirectionCase{"HairLeftOfUpIsExactly270", std::nextafter(1895.0f, 0.0f), kPivotY - 625,
                      "270", "600"},
        DirectionCase{"CentreOnThePivotIsNinety", kPivotX - 25, kPivotY - 25, "90", "0"},
        DirectionCase{"DiagonalIsFortyFive", kPivotX + 75, kPivotY + 75, "45", "141.421356201172"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Track, RightOfPivotStoresANegativeZero) {
    auto s = startState();
    float width = 0;
    ASSERT_TRUE(qm::trackCompute(s, at(kPivotX + 75, kPivotY - 25), width));
    EXPECT_EQ(s.kakudo, 0.0f);
    // 0.0f and −0.0f compare equal, so only signbit shows the stored sign; the text made from it
    // must still read "0".
    EXPECT_TRUE(std::signbit(s.kakudo));
    EXPECT_EQ(qm::shortAngleText(s.kakudo), "0");
}

TEST(Track, PointerOnTheLastHandlePositionChangesNothing) {
    auto s = startState(); // lastX = lastY = 0
    float width = 123;
    // The start state's last position equals the pointer at 0, 0, so the call returns false and
    // leaves width at 123.
    EXPECT_FALSE(qm::trackCompute(s, {0.0f, 0.0f, 2220.0f, 1080.0f, kCW, kCH}, width));
    EXPECT_EQ(width, 123);
    EXPECT_EQ(s.kakudo, 0.0f);
    EXPECT_EQ(s.lastX, 0.0f);
    // The comparison uses the pointer, not the handle: the same handle position with
    // the pointer elsewhere runs.
    EXPECT_TRUE(qm::trackCompute(s, {0.0f, 1.0f, 2220.0f, 1080.0f, kCW, kCH}, width));
}

TEST(Track, PivotCaseGivesANegativeBarWidth) {
    auto s = startState();
    float width = 0;
    ASSERT_TRUE(qm::trackCompute(s, at(kPivotX - 25, kPivotY - 25), width));
    // The length is 0 here, and taking 25 off it is not stopped at zero.
    EXPECT_EQ(width, -25.0f);
}

TEST(AngleSet, ZeroPutsTheHandleCornerAtTheBarsFarEnd) {
    auto s = startState();
    const auto h = qm::angleSet(s, 0.0f, 1920.0f, 1080.0f, 300.960113525391f, 50.0f);
    EXPECT_EQ(h.x, 1920.0f + 300.960113525391f);
    EXPECT_EQ(h.y, 1080.0f);
    EXPECT_EQ(h.width, 50.0f);
    EXPECT_EQ(h.height, 50.0f);
    EXPECT_EQ(s.kakudo, 0.0f);
}

TEST(AngleSet, PlacesTheHandleAlongTheAngleAndKeepsTheRest) {
    auto s = startState();
    s.nagasa = 7;
    s.dX = 1;
    s.lastX = 2;
    const auto h = qm::angleSet(s, 90.0f, 100.0f, 200.0f, 300.0f, 50.0f);
    // The cosine of 90° is not exactly 0 in floating point, hence the tolerance for x; y is 200 +
    // 300.
    EXPECT_NEAR(h.x, 100.0f, 1e-4);
    EXPECT_EQ(h.y, 500.0f);
    EXPECT_EQ(s.kakudo, 90.0f);
    EXPECT_EQ(s.nagasa, 7.0f);
    EXPECT_EQ(s.dX, 1.0f);
    EXPECT_EQ(s.lastX, 2.0f);
    // −400° points as −40° does.
    const auto a = qm::angleSet(s, -400.0f, 0, 0, 300.0f, 50.0f);
    const auto b = qm::angleSet(s, -40.0f, 0, 0, 300.0f, 50.0f);
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_EQ(s.kakudo, -40.0f);
}

// Steps of 0.05 add up in float, so the printed values drift from round ones. At the limit the
// call still returns true: that means a step was due, not that the opacity moved.
TEST(Opacity, WheelDownStepsToPointThreeAndClamps) {
    auto s = startState();
    const char* expected[] = {"0.449999988079071", "0.399999976158142", "0.349999964237213",
                              "0.300000011920929", "0.300000011920929", "0.300000011920929"};
    for (const char* e : expected) {
        EXPECT_TRUE(qm::opacityStep(s, -120));
        EXPECT_EQ(qm::numberText(s.toumeido), e);
        EXPECT_EQ(s.wheelCount, 0);
    }
    EXPECT_EQ(s.toumeido, 0.3f);
}

TEST(Opacity, WheelUpStepsToOneAndClamps) {
    auto s = startState();
    const char* expected[] = {"0.550000011920929",
                              "0.600000023841858",
                              "0.650000035762787",
                              "0.700000047683716",
                              "0.750000059604645",
                              "0.800000071525574",
                              "0.850000083446503",
                              "0.900000095367432",
                              "0.950000107288361",
                              "1",
                              "1"};
    for (const char* e : expected) {
        EXPECT_TRUE(qm::opacityStep(s, 120));
        EXPECT_EQ(qm::numberText(s.toumeido), e);
    }
}

TEST(Opacity, ZeroDeltaIsNotCountedAndEveryNthEventSteps) {
    auto s = startState();
    EXPECT_FALSE(qm::opacityStep(s, 0));
    EXPECT_EQ(s.wheelCount, 0);
    EXPECT_EQ(s.toumeido, 0.5f);
    s.wheelEvery = 3;
    EXPECT_FALSE(qm::opacityStep(s, 1));
    EXPECT_FALSE(qm::opacityStep(s, 1));
    EXPECT_EQ(s.wheelCount, 2);
    EXPECT_TRUE(qm::opacityStep(s, 1));
    EXPECT_EQ(s.wheelCount, 0);
    EXPECT_EQ(qm::numberText(s.toumeido), "0.550000011920929");
}

// Adding 0.5 and cutting would give 301 for 300.5; here it goes to 300, and −682.5 goes to −682.
TEST(Round, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(qm::roundEven(300.5), 300);
    EXPECT_EQ(qm::roundEven(301.5), 302);
    EXPECT_EQ(qm::roundEven(682.5), 682);
    EXPECT_EQ(qm::roundEven(-682.5), -682);
    EXPECT_EQ(qm::roundEven(300.96), 301);
}

} // namespace
