#include "handle_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qm::Grip;

constexpr qm::RectF kHandle{100, 100, 50, 50};

TEST(HandleGrips, CornersWithinThreeUnitsResizeElsewhereMoves) {
    struct Case {
        float x, y;
        Grip grip;
    };
    const Case cases[] = {{100, 100, Grip::TopLeft},     {103, 97, Grip::TopLeft},
                          {150, 100, Grip::TopRight},    {100, 150, Grip::BottomLeft},
                          {152, 153, Grip::BottomRight}, {104, 100, Grip::Move},
                          {125, 125, Grip::Move},        {150, 125, Grip::Move}};
    for (const auto& c : cases) EXPECT_EQ(qm::gripAt(kHandle, {c.x, c.y}), c.grip) << c.x << "," << c.y;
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
    const Case cases[] = {
        {130, 140, {105, 115, 50, 50}},      // plain move
        {-500, -500, {0, 0, 50, 50}},        // top-left clamps at 0
        {5000, 5000, {950, 750, 50, 50}},    // far edges stay inside 1000 × 800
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
    EXPECT_EQ(r.w, 15);
    EXPECT_EQ(r.h, 15);
    // Top-left grip: the bottom-right corner stays where it was.
    r = qm::dragHandle(Grip::TopLeft, kHandle, {100, 100}, {500, 90}, 1000, 800);
    EXPECT_EQ(r.x + r.w, 150);
    EXPECT_EQ(r.y + r.h, 150);
    EXPECT_EQ(r.w, 15);
    EXPECT_EQ(r.y, 90);
    // Never beyond the client area.
    r = qm::dragHandle(Grip::TopRight, kHandle, {150, 100}, {5000, -50}, 1000, 800);
    EXPECT_EQ(r.x + r.w, 1000);
    EXPECT_EQ(r.y, 0);
}

bool covered(const std::vector<qm::RectI>& rects, double x, double y) {
    for (const auto& r : rects)
        if (x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h) return true;
    return false;
}

TEST(BarCover, CoversEveryPointOfTheTurnedBarAndLittleElse) {
    const float angles[] = {0, 4.3987f, 45, 90, 135, -90, 269.9f, -400};
    for (float a : angles) {
        const float w = 2000, h = 50;
        const auto rects = qm::barCover({1920, 1080}, a, w, h);
        const double rad = a * 3.14159265358979323846 / 180;
        for (double u = 0; u <= w; u += w / 64)
            for (double v = 0; v <= h; v += h / 4)
                ASSERT_TRUE(covered(rects, 1920 + u * std::cos(rad) - v * std::sin(rad),
                                    1080 + u * std::sin(rad) + v * std::cos(rad)))
                    << "angle " << a << " at " << u << "," << v;
        long long area = 0;
        for (const auto& r : rects) area += 1LL * r.w * r.h;
        EXPECT_LT(area, 4 * w * h) << "angle " << a; // a single bounding box at 45° is ~20×
    }
}

TEST(BarCover, NothingForANegativeOrNonFiniteBar) {
    EXPECT_TRUE(qm::barCover({0, 0}, 0, -25, 50).empty());
    EXPECT_TRUE(qm::barCover({0, 0}, INFINITY, 100, 50).empty());
    EXPECT_TRUE(qm::barCover({NAN, 0}, 0, 100, 50).empty());
}

} // namespace
