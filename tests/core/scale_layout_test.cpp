/*
 * Checks qm::layoutScale, which turns a bar's width into lines and text boxes, together with the
 * bitmap's size and the colours. The width is rounded to haba, returned through a reference, and
 * haba decides where ticks and numbers stop, while the baseline keeps the unrounded width. A width
 * that gives no bar, or one far too long, yields an empty face, so a caller must check before
 * using the first or last line.
 */
#include "scale_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr qm::TextSize kHundred{24, 16}; // "100" in some sample font

qm::ScaleFace layout(float width, qm::TextSize hundred = kHundred, std::int32_t* haba = nullptr) {
    // Starting at −1 makes a layoutScale that does not set h show up in the haba checks.
    std::int32_t h = -1;
    auto face = qm::layoutScale(width, 50, qm::kGreenYellow, qm::kBlack, hundred, h);
    if (haba) *haba = h;
    return face;
}

TEST(ScaleLayout, StartUpBarGivesTheDocumentedFace) {
    std::int32_t haba = 0;
    const auto face = layout(300.960113525391f, kHundred, &haba);
    EXPECT_EQ(haba, 301);
    EXPECT_EQ(face.bitmapWidth, 301);
    EXPECT_EQ(face.bitmapHeight, 50);
    EXPECT_EQ(face.background, qm::kGreenYellow);
    EXPECT_EQ(face.ink, qm::kBlack);
    // The baseline, as long as the float width, at y = 1.
    ASSERT_FALSE(face.lines.empty());
    EXPECT_EQ(face.lines[0].y1, 1);
    EXPECT_EQ(face.lines[0].y2, 1);
    EXPECT_EQ(face.lines[0].x2, double(300.960113525391f));
    // Ticks at 0, 10, …, 310; long (10) at multiples of 50, short (5) elsewhere.
    ASSERT_EQ(face.lines.size(), 1u + 32u);
    for (std::size_t i = 1; i < face.lines.size(); ++i) {
        const auto& t = face.lines[i];
        const double x = 10.0 * double(i - 1);
        EXPECT_EQ(t.x1, x);
        EXPECT_EQ(t.x2, x);
        EXPECT_EQ(t.y1, 0);
        EXPECT_EQ(t.y2, std::fmod(x, 50) == 0 ? 10 : 5) << x;
    }
    EXPECT_EQ(face.lines.back().x1, 310);
    // "0" at the left edge, then 50 … 350, each box from x − 10, as wide as "100".
    ASSERT_EQ(face.texts.size(), 1u + 7u);
    EXPECT_EQ(face.texts[0].text, "0");
    EXPECT_EQ(face.texts[0].left, 0);
    EXPECT_EQ(face.texts[0].right, 24);
    EXPECT_EQ(face.texts[0].horizontal, qm::TextAlign::Leading);
    EXPECT_EQ(face.texts[0].vertical, qm::TextAlign::Center);
    for (std::size_t f = 1; f < face.texts.size(); ++f) {
        const auto& t = face.texts[f];
        EXPECT_EQ(t.text, std::to_string(50 * f));
        EXPECT_EQ(t.left, 50.0 * double(f) - 10);
        EXPECT_EQ(t.right, t.left + 24);
        EXPECT_EQ(t.top, 10);
        EXPECT_EQ(t.bottom, 26);
        EXPECT_EQ(t.horizontal, qm::TextAlign::Center);
    }
    EXPECT_EQ(face.texts[6].left, 290);   // 300 shows only in its left part
    EXPECT_EQ(face.texts[7].text, "350"); // drawn outside
}

// Ticks and numbers both run to the first one strictly beyond haba. 300 still gets a tick at 310
// and the number 350, while 299.4 rounds to 299 and stops at 300 for both. A number's box begins
// 10 left of its tick, so 350 starts at 340.
TEST(ScaleLayout, TheLastNumberIsTheFirstMultipleOfFiftyBeyondHaba) {
    struct Case {
        float width;
        int lastTick;
        const char* lastNumber;
        double lastLeft;
    };
    const Case cases[] = {{345, 350, "350", 340},    {300.5f, 310, "350", 340},
                          {301.5f, 310, "350", 340}, {300, 310, "350", 340},
                          {299.4f, 300, "300", 290}, {5, 10, "50", 40},
                          {8000, 8010, "8050", 8040}};
    for (const auto& c : cases) {
        std::int32_t haba = 0;
        const auto face = layout(c.width, kHundred, &haba);
        EXPECT_EQ(haba, std::int32_t(std::nearbyint(double(c.width))));
        ASSERT_FALSE(face.lines.empty()) << c.width;
        EXPECT_EQ(face.lines.back().x1, c.lastTick) << c.width;
        EXPECT_EQ(face.texts.back().text, c.lastNumber) << c.width;
        EXPECT_EQ(face.texts.back().left, c.lastLeft) << c.width;
    }
}

TEST(ScaleLayout, HabaRoundsHalvesToEven) {
    std::int32_t haba = 0;
    layout(300.5f, kHundred, &haba);
    EXPECT_EQ(haba, 300);
    layout(301.5f, kHundred, &haba);
    EXPECT_EQ(haba, 302);
}

// The left and top edges do not depend on the font; its size moves only the right and bottom ones.
TEST(ScaleLayout, ALargerFontGrowsTheBoxesRightAndDown) {
    const auto small = layout(300, {24, 16});
    const auto large = layout(300, {48, 30});
    ASSERT_EQ(small.texts.size(), large.texts.size());
    for (std::size_t i = 0; i < small.texts.size(); ++i) {
        EXPECT_EQ(large.texts[i].left, small.texts[i].left);
        EXPECT_EQ(large.texts[i].top, small.texts[i].top);
        EXPECT_GT(large.texts[i].right, small.texts[i].right);
        EXPECT_GT(large.texts[i].bottom, small.texts[i].bottom);
    }
    EXPECT_EQ(large.texts[0].left, 0);
}

// −0.4 is below zero yet rounds to 0, and infinity and NaN have no whole number to become. −25 is
// the width trackCompute gives with the handle's centre on the pivot.
TEST(ScaleLayout, ABarNarrowerThanNothingOrBeyondAnyScreenHasNoFace) {
    for (float w : {-25.0f, -0.4f, 0.0f, 1e9f, INFINITY, NAN}) {
        std::int32_t haba = 7;
        const auto face = layout(w, kHundred, &haba);
        EXPECT_TRUE(face.lines.empty()) << w;
        EXPECT_TRUE(face.texts.empty()) << w;
        EXPECT_EQ(face.bitmapWidth, 0) << w;
        EXPECT_EQ(face.bitmapHeight, 0) << w;
    }
    std::int32_t haba = 0;
    // haba is set to the rounded width even though no face results.
    layout(-25, kHundred, &haba);
    EXPECT_EQ(haba, -25);
}

} // namespace
