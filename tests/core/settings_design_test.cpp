#include "settings_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace d = qm::design;

// The size box's set-up: the minimum moves the value from 0 to 7 (one change), the
// maximum leaves it, the value 12 moves it again (a second change).
TEST(SpinRange, TheCreationSequenceAnnouncesSevenThenTwelve) {
    d::SpinRange spin;
    EXPECT_EQ(spin.value, 0);
    EXPECT_TRUE(spin.setMin(d::kSizeMin));
    EXPECT_EQ(spin.value, 7);
    EXPECT_FALSE(spin.setMax(d::kSizeMax));
    EXPECT_TRUE(spin.setValue(d::kSizeStart));
    EXPECT_EQ(spin.value, 12);
    EXPECT_FALSE(spin.setValue(12));
}

TEST(SpinRange, ValuesOutsideTheRangeAreHeldAtItsEnds) {
    const struct {
        int value, expected;
        bool moved;
    } cases[] = {{25, 20, true}, {-3, 7, true}, {12, 12, false}, {7, 7, true}};
    for (const auto& c : cases) {
        d::SpinRange spin;
        spin.setMin(7);
        spin.setMax(20);
        spin.setValue(12);
        EXPECT_EQ(spin.setValue(c.value), c.moved) << c.value;
        EXPECT_EQ(spin.value, c.expected) << c.value;
    }
    d::SpinRange crossed; // a maximum below the minimum takes the minimum with it
    crossed.setMin(7);
    crossed.setMax(5);
    EXPECT_EQ(crossed.min, 5);
    EXPECT_EQ(crossed.value, 5);
}

// Each angle button sits where its angle points from the middle of the dial (between
// the 0° and 180° buttons), clockwise positive: 0° right, 90° down, -90° up; going
// round the dial meets them in the order of their angles.
TEST(SettingsDesign, TheAngleButtonsFormADial) {
    auto centre = [](const d::AngleButton& b) {
        return std::pair{b.x + d::kAngleButtonW / 2.0, b.y + d::kAngleButtonH / 2.0};
    };
    auto find = [](float angle) {
        for (const auto& b : d::kAngleButtons)
            if (b.angle == angle) return b;
        return d::AngleButton{};
    };
    const auto [rx, ry] = centre(find(0));
    const auto [lx, ly] = centre(find(180));
    const double cx = (rx + lx) / 2, cy = (ry + ly) / 2;
    std::vector<std::pair<double, double>> seenAndDesigned; // both in 0..360
    for (const auto& b : d::kAngleButtons) {
        const auto [bx, by] = centre(b);
        double seen = std::atan2(by - cy, bx - cx) * 180 / 3.14159265358979323846;
        if (seen < 0) seen += 360;
        const double designed = b.angle < 0 ? b.angle + 360 : b.angle;
        double diff = std::abs(seen - designed);
        diff = std::min(diff, 360 - diff);
        EXPECT_LT(diff, 15) << b.name << " points at " << seen;
        seenAndDesigned.emplace_back(seen, designed);
    }
    std::sort(seenAndDesigned.begin(), seenAndDesigned.end());
    for (std::size_t i = 1; i < seenAndDesigned.size(); ++i)
        EXPECT_LT(seenAndDesigned[i - 1].second, seenAndDesigned[i].second) << i;
    EXPECT_EQ(seenAndDesigned.size(), 16u);
}
