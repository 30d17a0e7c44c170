/*
 * Checks the geometry of a draggable handle and of the rectangles that cover turned shapes. The
 * handle tests start from one fixed rectangle: gripAt turns a point into a grip, and dragHandle
 * turns that grip and two pointer positions into a new rectangle. The cover tests sample points,
 * area and row spans of what bandCover returns, and expectBanded checks the order and spacing of
 * its rectangles.
 */
#include "handle_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qm::Grip;

// Its corners lie at 100 and 150 on both axes, which the expected numbers below build on.
constexpr qm::RectF kHandle{100, 100, 50, 50};

TEST(HandleGrips, CornersWithinThreeUnitsResizeElsewhereMoves) {
    struct Case {
        float x, y;
        Grip grip;
    };
    // The reach is inclusive and counts per axis: (103, 97) is 3 away on both axes, about 4.2 in a
    // straight line, and still grips, while (104, 100) is one unit too far. The middle of an edge
    // is no grip.
    const Case cases[] = {{100, 100, Grip::TopLeft},     {103, 97, Grip::TopLeft},
                          {150, 100, Grip::TopRight},    {100, 150, Grip::BottomLeft},
                          {152, 153, Grip::BottomRight}, {104, 100, Grip::Move},
                          {125, 125, Grip::Move},        {150, 125, Grip::Move}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::gripAt(kHandle, {c.x, c.y}), c.grip) << c.x << "," << c.y;
}

TEST(HandleGrips, HitAreaIsTheRectanglePlusItsCornerGrips) {
    EXPECT_TRUE(qm::handleContains(kHandle, {125, 125}));
    EXPECT_TRUE(qm::handleContains(kHandle, {98, 98}));   // grip outside the corner
    EXPECT_FALSE(qm::handleContains(kHandle, {125, 98})); // edge middle, outside
    EXPECT_FALSE(qm::handleContains(kHandle, {90, 125}));
}

TEST(HandleDrag, MoveFollowsThePointerAndStaysInsideTheClientArea) {
    struct Case {
        float nowX, nowY;
        qm::RectF expect;
    };
    // The pointer starts at (125, 125), so (130, 140) shifts the handle by 5 and 15. The far limit
    // is the client size less the handle: 1000 - 50 = 950 and 800 - 50 = 750. The fractions are
    // exact in binary, so plain equality holds.
    const Case cases[] = {
        {130, 140, {105, 115, 50, 50}},   // plain move
        {-500, -500, {0, 0, 50, 50}},     // top-left clamps at 0
        {5000, 5000, {950, 750, 50, 50}}, // far edges stay inside 1000 × 800
        {125.5f, 125.25f, {100.5f, 100.25f, 50, 50}},
    };
    for (const auto& c : cases) {
        const auto r = qm::dragHandle(Grip::Move, kHandle, {125, 125}, {c.nowX, c.nowY}, 1000, 800);
        EXPECT_EQ(r.x, c.expect.x);
        EXPECT_EQ(r.y, c.expect.y);
        EXPECT_EQ(r.w, 50);
        EXPECT_EQ(r.h, 50);
    }
}

TEST(HandleDrag, GripResizeKeepsTheOppositeCornerAndFifteenUnitSides) {
    // Bottom-right grip pulled out, then pushed past the opposite corner.
    auto r = qm::dragHandle(Grip::BottomRight, kHandle, {150, 150}, {170, 160}, 1000, 800);
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 100);
    EXPECT_EQ(r.w, 70);
    EXPECT_EQ(r.h, 60);
    r = qm::dragHandle(Grip::BottomRight, kHandle, {150, 150}, {0, 0}, 1000, 800);
    // Without the minimum the width would be 50 - 150 = -100.
    EXPECT_EQ(r.w, 15);
    EXPECT_EQ(r.h, 15);
    // Top-left grip: the bottom-right corner stays where it was.
    r = qm::dragHandle(Grip::TopLeft, kHandle, {100, 100}, {500, 90}, 1000, 800);
    EXPECT_EQ(r.x + r.w, 150);
    EXPECT_EQ(r.y + r.h, 150);
    // The pointer went 400 right and 10 up. The left edge stops at 150 - 15 = 135, while the top
    // follows freely to 90, so each axis is limited by itself.
    EXPECT_EQ(r.w, 15);
    EXPECT_EQ(r.y, 90);
    // Never beyond the client area.
    r = qm::dragHandle(Grip::TopRight, kHandle, {150, 100}, {5000, -50}, 1000, 800);
    EXPECT_EQ(r.x + r.w, 1000);
    EXPECT_EQ(r.y, 0);
}

// Both edges count as inside, so a sample exactly on a right or bottom border does not fail.
bool covered(const std::vector<qm::RectI>& rects, double x, double y) {
    for (const auto& r : rects)
        if (x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h) return true;
    return false;
}

// Comparing neighbours is enough because the list must run band by band and left to right.
// Rectangles of one band need a real gap, since touching ones should have been merged. An empty
// list passes.
void expectBanded(const std::vector<qm::RectI>& rects) {
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const auto &a = rects[i - 1], &b = rects[i];
        if (a.y == b.y) {
            EXPECT_EQ(a.h, b.h);
            EXPECT_LT(a.x + a.w, b.x); // sorted, apart
        } else {
            EXPECT_GE(b.y, a.y + a.h); // bands do not overlap
        }
    }
}

TEST(BandCover, CoversEveryPointOfTheTurnedBarAndLittleElse) {
    const float angles[] = {0, 4.3987f, 45, 90, 135, -90, 269.9f, -400};
    for (int band : {1, 16}) {
        for (float a : angles) {
            const float w = 2000, h = 50;
            const auto rects =
                qm::bandCover({qm::turnedRect({1920, 1080}, a, w, h)}, band, 0, 3840, 2160);
            const double rad = a * 3.14159265358979323846 / 180;
            for (double u = 0; u <= w; u += w / 256)
                for (double v = 0; v <= h; v += h / 8) {
                    // u runs along the bar and v across it from the pivot corner, turned by the
                    // angle with y pointing down.
                    const double x = 1920 + u * std::cos(rad) - v * std::sin(rad);
                    const double y = 1080 + u * std::sin(rad) + v * std::cos(rad);
                    // Parts outside the window need no cover: at 90 degrees the far end lies at y
                    // = 1080 + 2000 = 3080.
                    if (x < 0 || y < 0 || x > 3840 || y > 2160) continue;
                    ASSERT_TRUE(covered(rects, x, y)) << "angle " << a << " at " << u << "," << v;
                }
            long long area = 0;
            for (const auto& r : rects)
                area += 1LL * r.w * r.h;
            // Row by row the cover hugs the bar; bands of 16 rows stay within a few times it.
            EXPECT_LT(area, (band == 1 ? 1.2 : 3.0) * w * h) << "angle " << a;
            expectBanded(rects);
        }
    }
}

TEST(BandCover, MergesTouchingShapesAndKeepsApartOnesSeparate) {
    const qm::Convex left{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const qm::Convex touching{{20, 15}, {30, 15}, {30, 25}, {20, 25}};
    const qm::Convex apart{{50, 10}, {60, 10}, {60, 20}, {50, 20}};
    const auto rects = qm::bandCover({apart, left, touching}, 1, 0, 100, 100);
    expectBanded(rects);
    // Row 12: [10,20) and [50,60); row 17: [10,30) merged and [50,60).
    auto row = [&](int y) {
        // Matching on r.y alone works because the band height is 1, so each row has rectangles of
        // its own.
        std::vector<std::pair<int, int>> spans;
        for (const auto& r : rects)
            if (r.y == y) spans.emplace_back(r.x, r.x + r.w);
        return spans;
    };
    EXPECT_EQ(row(12), (std::vector<std::pair<int, int>>{{10, 20}, {50, 60}}));
    EXPECT_EQ(row(17), (std::vector<std::pair<int, int>>{{10, 30}, {50, 60}}));
    EXPECT_EQ(row(22), (std::vector<std::pair<int, int>>{{20, 30}}));
    // Bottom edges are exclusive: the lowest shape ends at 25 and its last row is 24.
    EXPECT_TRUE(row(25).empty());
}

TEST(BandCover, ClipsToTheWindowAndSkipsNonFiniteShapes) {
    const qm::Convex huge{{-1e9f, -1e9f}, {1e9f, -1e9f}, {1e9f, 1e9f}, {-1e9f, 1e9f}};
    const auto rects = qm::bandCover({huge}, 100, 2, 300, 200);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].w, 300);
    EXPECT_EQ(rects[1].y + rects[1].h, 200);
    // An infinite angle has no finite sine, so the corners are NaN; such a shape must give an
    // empty cover, as an empty list of shapes does.
    EXPECT_TRUE(qm::bandCover({qm::turnedRect({0, 0}, INFINITY, 100, 50)}, 1, 0, 300, 200).empty());
    EXPECT_TRUE(qm::bandCover({qm::turnedRect({NAN, 0}, 0, 100, 50)}, 1, 0, 300, 200).empty());
    EXPECT_TRUE(qm::bandCover({}, 1, 0, 300, 200).empty());
}

} // namespace
