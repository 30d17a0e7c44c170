// Edges along the bar at any angle and the loupe's geometry, on small synthetic images.
#include "screen_pixels.h"

#include "ruler_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using qm::PointD;

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

struct Image {
    int w, h;
    std::vector<std::uint32_t> px;
    Image(int width, int height, std::uint32_t fill = kWhite)
        : w(width), h(height), px(std::size_t(width) * height, fill) {}
    void fill(int x0, int y0, int x1, int y1, std::uint32_t c) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
                px[std::size_t(y) * w + x] = c;
    }
    qm::PixelView view() const { return {px.data(), w, h, w}; }
};

PointD along(double deg) {
    const double a = deg * 3.14159265358979323846 / 180;
    return {std::cos(a), std::sin(a)};
}

std::uint32_t grey(int v) {
    return 0xFF000000u | std::uint32_t(v) << 16 | std::uint32_t(v) << 8 | std::uint32_t(v);
}
} // namespace

TEST(Edges, AStepEdgeIsFoundAtAnyAngleWhereTheRayEntersIt) {
    // Black beyond a boundary, white before it; the ray from `start` at `deg` enters the
    // first black pixel exactly where it crosses the boundary.
    const struct {
        double deg;
        bool vertical; // the boundary x = at; else y = at
        int at;
        PointD start;
    } cases[] = {
        {0, true, 150, {100.5, 100.5}},   {30, true, 150, {100.5, 100.5}},
        {45, true, 150, {100.25, 80.75}}, {90, false, 170, {100.5, 100.5}},
        {137, true, 60, {100.5, 100.5}},  {-30, false, 70, {100.5, 100.5}},
    };
    for (const auto& c : cases) {
        Image img(200, 200);
        const PointD u = along(c.deg);
        const bool beyondIsLow = c.vertical ? u.x < 0 : u.y < 0;
        if (c.vertical)
            beyondIsLow ? img.fill(0, 0, c.at, 200, kBlack) : img.fill(c.at, 0, 200, 200, kBlack);
        else
            beyondIsLow ? img.fill(0, 0, 200, c.at, kBlack) : img.fill(0, c.at, 200, 200, kBlack);
        const double expected = c.vertical ? (c.at - c.start.x) / u.x : (c.at - c.start.y) / u.y;
        const qm::EdgeHit h = qm::edgeAlong(img.view(), c.start, u, 1000, 30);
        EXPECT_TRUE(h.found) << c.deg;
        EXPECT_NEAR(h.distance, expected, 1e-9) << c.deg;
    }
}

TEST(Edges, ComparesWithTheRunsStartNotTheNeighbour) {
    const PointD start{2.5, 5.5}, right{1, 0};
    // Antialiased: a half-covered grey column before the black.
    Image aa(100, 10);
    aa.fill(40, 0, 41, 10, grey(128));
    aa.fill(41, 0, 100, 10, kBlack);
    EXPECT_NEAR(qm::edgeAlong(aa.view(), start, right, 1000, 30).distance, 40 - 2.5, 1e-9);
    EXPECT_NEAR(qm::edgeAlong(aa.view(), start, right, 1000, 400).distance, 41 - 2.5, 1e-9);
    // A gradient of 4 a column in each channel: neighbours differ by 12, the start by
    // 12 a column more each time, past 30 at the third.
    Image ramp(100, 10);
    for (int x = 0; x < 100; ++x)
        ramp.fill(x, 0, x + 1, 10, grey(std::max(0, 255 - 4 * x)));
    const auto h = qm::edgeAlong(ramp.view(), {0.5, 5.5}, right, 1000, 30);
    EXPECT_TRUE(h.found);
    EXPECT_NEAR(h.distance, 3 - 0.5, 1e-9);
}

TEST(Edges, NoiseUnderTheToleranceAndTheBorder) {
    Image noisy(300, 20, grey(120));
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> d(-4, 4);
    for (auto& p : noisy.px)
        p = 0xFF000000u | std::uint32_t(120 + d(rng)) << 16 | std::uint32_t(120 + d(rng)) << 8 |
            std::uint32_t(120 + d(rng));
    const auto h = qm::edgeAlong(noisy.view(), {10.5, 10.5}, {1, 0}, 1000, 30);
    EXPECT_FALSE(h.found);
    EXPECT_NEAR(h.distance, 300 - 10.5, 1e-9); // where the image ends
    // The reach ends a walk first when it is shorter; a start off the image finds nothing.
    EXPECT_EQ(qm::edgeAlong(noisy.view(), {10.5, 10.5}, {1, 0}, 50, 30).distance, 50);
    EXPECT_FALSE(qm::edgeAlong(noisy.view(), {-1, 5}, {1, 0}, 50, 30).found);
    EXPECT_EQ(qm::edgeAlong(noisy.view(), {5, 5}, {0, 0}, 50, 30).distance, 0);
    EXPECT_EQ(qm::edgeAlong(noisy.view(), {5, 5}, {NAN, 0}, 50, 30).distance, 0);
}

TEST(Edges, ToleranceZeroAndTheLargestWithoutWrapping) {
    const struct {
        std::uint32_t beyond;
        int tolerance;
        bool found;
    } cases[] = {
        {0xFFFFFFFE, 0, true},   // one step in one channel
        {kWhite, 0, false},      // the same colour
        {grey(170), 255, false}, // 3 × 85 = 255: not more than the tolerance
        {0xFFFFAA54, 255, true}, // 0 + 85 + 171 = 256
        {kBlack, 255, true},     // 765, which a byte-wide sum would wrap to 253
    };
    for (const auto& c : cases) {
        Image img(20, 3);
        img.fill(10, 0, 20, 3, c.beyond);
        EXPECT_EQ(qm::edgeAlong(img.view(), {2.5, 1.5}, {1, 0}, 100, c.tolerance).found, c.found)
            << std::hex << c.beyond << " " << std::dec << c.tolerance;
    }
    EXPECT_EQ(qm::colourDifference(kWhite, kBlack), 765);
    EXPECT_EQ(qm::colourDifference(0x00102030, 0xFF302010), 0x20 + 0 + 0x20); // alpha aside
}

TEST(Edges, ASnapTakesTheNearestEdgeWithinReach) {
    // A black band from x = 100 to x = 140 on white, looked at along +x.
    Image img(300, 10);
    img.fill(100, 0, 140, 10, kBlack);
    const struct {
        double endX;
        std::optional<double> offset;
    } cases[] = {
        {95.0, 5.0},          {104.5, -4.5}, {137.0, 3.0},          {88.0, 12.0},
        {87.9, std::nullopt}, {89.0, 11.0},  {120.0, std::nullopt}, // 20 from either
        {100.0, 0.0},                                               // on it already
    };
    for (const auto& c : cases) {
        const auto got = qm::snapToEdge(img.view(), {c.endX, 5.5}, {1, 0}, 30);
        ASSERT_EQ(got.has_value(), c.offset.has_value()) << c.endX;
        if (got) {
            EXPECT_NEAR(*got, *c.offset, 0.011) << c.endX;
        }
    }
}

TEST(Edges, NextEdgeStepsFromEdgeToEdgeUpToTheBorder) {
    Image img(300, 10);
    img.fill(100, 0, 140, 10, kBlack);
    const PointD right{1, 0};
    double x = 20;
    const double stops[] = {100, 140, 300};
    for (double stop : stops) {
        x += qm::nextEdge(img.view(), {x, 5.5}, right, true, 30, 1000);
        EXPECT_NEAR(x, stop, 0.02);
    }
    EXPECT_NEAR(qm::nextEdge(img.view(), {300, 5.5}, right, true, 30, 1000), 0, 0.02);
    x = 139.99997; // an edge as single precision keeps it
    x += qm::nextEdge(img.view(), {x, 5.5}, right, false, 30, 1000);
    EXPECT_NEAR(x, 100, 0.02);
    x += qm::nextEdge(img.view(), {x, 5.5}, right, false, 30, 1000);
    EXPECT_NEAR(x, 0, 0.02);
}

TEST(Loupe, SourceFramedPixelAndPlaceAtEachScale) {
    const struct {
        double scale;
        PointD end, pointer;
        qm::RectI monitor;
        int magnification;
        qm::RectI source;
        qm::RectI window;
    } cases[] = {
        // 168 / 8 = 21 pixels, the end's pixel in the middle, right of and below the pointer.
        {1,
         {500.5, 300.2},
         {520, 310},
         {0, 0, 1920, 1080},
         8,
         {490, 290, 21, 21},
         {552, 342, 168, 168}},
        // 252 / 8 = 31.5 → 32 → 33 pixels; the gap 48.
        {1.5,
         {750.9, 450.0},
         {780, 465},
         {0, 0, 2880, 1620},
         8,
         {734, 434, 33, 33},
         {828, 513, 264, 264}},
        // 336 / 16 = 21; near the monitor's right and bottom edges: left of and above it.
        {2,
         {3800, 2100},
         {3810, 2110},
         {0, 0, 3840, 2160},
         16,
         {3790, 2090, 21, 21},
         {3410, 1710, 336, 336}},
        // A second monitor to the left at negative coordinates; 2× gives 84 → 85 pixels.
        {1,
         {-1000, 500},
         {-990, 505},
         {-1920, 0, 1920, 1080},
         2,
         {-1042, 458, 85, 85},
         {-958, 537, 170, 170}},
    };
    for (const auto& c : cases) {
        const qm::LoupeLayout l =
            qm::loupeLayout(c.end, c.pointer, c.monitor, c.scale, c.magnification);
        EXPECT_EQ(l.source, c.source) << c.scale;
        EXPECT_EQ(l.source.x + l.framedX, int(std::floor(c.end.x))) << c.scale;
        EXPECT_EQ(l.source.y + l.framedY, int(std::floor(c.end.y))) << c.scale;
        EXPECT_EQ(l.window, c.window) << c.scale;
        EXPECT_EQ(l.grid, c.magnification >= 6);
        // Never over the end.
        EXPECT_FALSE(c.end.x >= l.window.x && c.end.x < l.window.x + l.window.w &&
                     c.end.y >= l.window.y && c.end.y < l.window.y + l.window.h);
    }
    EXPECT_EQ(qm::steppedMagnification(16, 120), 16);
    EXPECT_EQ(qm::steppedMagnification(2, -120), 2);
    EXPECT_EQ(qm::steppedMagnification(8, -120), 7);
    EXPECT_EQ(qm::steppedTolerance(250, 120), 255);
    EXPECT_EQ(qm::steppedTolerance(10, -120), 0);
    EXPECT_EQ(qm::steppedTolerance(30, 120), 45);
}

// The end moved along the bar by an edge's distance goes through the track computation:
// the length changes by that much, the angle stays (or snaps to 15° with Shift).
TEST(Edges, AnEndMovedAlongTheBarKeepsItsAngle) {
    qm::RulerState s;
    qm::RulerForm f;
    f.createForm(s, 0, 0, 1920, 1080);
    f.setAngle(s, 30);
    const struct {
        double by;
        bool snap;
        float angle;
    } cases[] = {{12.5, false, 30}, {-40, false, 30}, {7, true, 30}};
    for (const auto& c : cases) {
        const float before = f.Rectangle1.Width;
        const qm::PointF end = f.farEnd();
        ASSERT_TRUE(f.moveEndAlong(s, c.by, c.snap));
        EXPECT_NEAR(f.Rectangle1.Width, before + c.by, 1e-3) << c.by;
        EXPECT_NEAR(f.Rectangle1.RotationAngle, c.angle, 1e-3) << c.by;
        const qm::PointF now = f.farEnd(), u = f.along();
        EXPECT_NEAR(now.x - end.x, c.by * u.x, 1e-3);
        EXPECT_NEAR(now.y - end.y, c.by * u.y, 1e-3);
    }
    // Never shorter than the keys make it.
    f.moveEndAlong(s, -1e6, false);
    EXPECT_NEAR(f.Rectangle1.Width, qm::kMinKeyLength, 1e-3);
    EXPECT_FALSE(f.moveEndAlong(s, NAN, false));
}

// The loupe keeps clear of the bar where any place beside the pointer is: a bar coming
// from the lower right puts the first place (right of and below the pointer) on it.
TEST(Loupe, KeepsClearOfTheBar) {
    const qm::RectI monitor{0, 0, 3200, 3200};
    const PointD end{800, 600}, pointer{782, 582};
    const std::vector<PointD> bar{{1600, 1600}, {800, 600}, {840, 570}, {1640, 1570}};
    const qm::LoupeLayout plain = qm::loupeLayout(end, pointer, monitor, 1, 8);
    EXPECT_TRUE(qm::overlaps(plain.window, bar)); // the case the rule is for
    const qm::LoupeLayout l = qm::loupeLayout(end, pointer, monitor, 1, 8, {bar});
    EXPECT_FALSE(qm::overlaps(l.window, bar));
    EXPECT_EQ(l.source, plain.source);
    // overlaps: inside, crossing, apart, touching only.
    const qm::RectI r{0, 0, 10, 10};
    EXPECT_TRUE(qm::overlaps(r, {{2, 2}, {4, 2}, {3, 4}}));
    EXPECT_TRUE(qm::overlaps(r, {{-5, 5}, {15, 5}, {15, 6}, {-5, 6}}));
    EXPECT_FALSE(qm::overlaps(r, {{20, 20}, {30, 20}, {25, 30}}));
    EXPECT_FALSE(qm::overlaps(r, {{10, 0}, {20, 0}, {20, 10}, {10, 10}}));
    EXPECT_FALSE(qm::overlaps(r, {{12, 9}, {9, 12}, {14, 14}})); // apart only across its edge
    EXPECT_FALSE(qm::overlaps(r, {}));
}

// A loupe already shown stays where it is while that is still beside the pointer, and
// goes beside it again once the pointer has moved off or onto it.
TEST(Loupe, StaysPutWhileStillBesideThePointer) {
    const qm::RectI monitor{0, 0, 1920, 1080};
    const qm::LoupeLayout first = qm::loupeLayout({500.5, 300.2}, {520, 310}, monitor, 1, 8);
    ASSERT_EQ(first.window, (qm::RectI{552, 342, 168, 168}));
    const struct {
        PointD end, pointer;
        qm::RectI window;
    } cases[] = {
        {{510, 305}, {530, 315}, first.window},         // 10 units on: kept
        {{540, 310}, {560, 320}, first.window},         // 40 on, still 22 off it: kept
        {{620, 400}, {640, 410}, {672, 442, 168, 168}}, // onto it: beside the pointer again
        {{300, 100}, {320, 110}, {352, 142, 168, 168}}, // far away: beside it again
    };
    for (const auto& c : cases) {
        const qm::LoupeLayout l =
            qm::loupeLayout(c.end, c.pointer, monitor, 1, 8, {}, first.window);
        EXPECT_EQ(l.window, c.window) << c.pointer.x;
        EXPECT_EQ(l.source.x + l.framedX, int(std::floor(c.end.x)));
    }
}

// What the front ends read for a snap and for a step to the next edge.
TEST(Edges, TheRegionsReadForASearch) {
    const qm::RectI monitor{0, 0, 1920, 1080};
    EXPECT_EQ(qm::pixelsAround({100.5, 200.9}, 15, monitor), (qm::RectI{85, 185, 31, 31}));
    EXPECT_EQ(qm::pixelsAround({5, 1075}, 15, monitor), (qm::RectI{0, 1060, 21, 20}));
    EXPECT_EQ(qm::pixelsAround({-100, -100}, 15, monitor), (qm::RectI{}));
    const double s = std::sqrt(0.5);
    EXPECT_NEAR(qm::reachInside({1000, 540}, {1, 0}, monitor), 920, 1e-9);
    EXPECT_NEAR(qm::reachInside({1000, 540}, {-1, 0}, monitor), 1000, 1e-9);
    EXPECT_NEAR(qm::reachInside({1000, 540}, {s, s}, monitor), 540 / s, 1e-9);
    EXPECT_EQ(qm::reachInside({2000, 540}, {1, 0}, monitor), 0); // off the monitor
    EXPECT_EQ(qm::reachInside({1000, 540}, {0, 0}, monitor), 0);
    EXPECT_EQ(qm::pixelsAlong({1000.5, 540.5}, {1920, 540.5}, monitor),
              (qm::RectI{999, 539, 921, 4}));
}
