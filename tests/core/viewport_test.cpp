#include "ruler_state.h"
#include "viewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The form of a 1920 × 1080 screen, with the pivot at its centre.
constexpr int kFormW = 3840, kFormH = 2160;
constexpr qm::PointF kPivot{1920, 1080};

// The ruler as the program leaves it after the handle was dragged to (x, y): the bar's
// width and angle come from the track computation.
struct Ruler {
    qm::RulerGeometry geometry;
    float angle = 0;
};
Ruler draggedTo(float x, float y, float side = 50) {
    qm::RulerState s;
    float width = 0;
    qm::trackCompute(s, {-1, -1, x, y, kFormW, kFormH}, width);
    return {{kPivot, width, qm::kBarHeight, {x, y, side, side}, kFormW, kFormH, {}}, s.kakudo};
}
// The handle's top-left for a bar of `length` at `angleDeg`, as a drag leaves it: its
// assumed centre 25 beyond the bar's far end.
Ruler turned(double length, double angleDeg) {
    const double a = angleDeg * 3.14159265358979323846 / 180;
    return draggedTo(float(kPivot.x + (length + 25) * std::cos(a) - 25),
                     float(kPivot.y + (length + 25) * std::sin(a) - 25));
}

bool inside(const qm::RectI& r, qm::PointF p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}
bool insideForm(qm::PointF p) {
    return p.x >= 0 && p.x <= kFormW && p.y >= 0 && p.y <= kFormH;
}

// Every corner of the turned bar and of the handle with its grips that the form can
// show lies in the viewport, with the margin for antialiased edges to spare.
void expectHolds(const qm::Viewport& v, const Ruler& r) {
    const auto& g = r.geometry;
    std::vector<qm::PointF> points;
    if (g.barWidth > 0)
        for (const auto& p : qm::turnedRect(g.pivot, r.angle, g.barWidth, g.barHeight))
            points.push_back(p);
    const float grip = qm::kGripSize + 2; // and antialiasing
    for (float dx : {-grip, g.handle.w + grip})
        for (float dy : {-grip, g.handle.h + grip})
            points.push_back({g.handle.x + dx, g.handle.y + dy});
    for (const auto& p : points) {
        if (!insideForm(p)) continue;
        EXPECT_TRUE(inside(v.rect, p)) << p.x << "," << p.y << " outside " << v.rect.x << ","
                                       << v.rect.y << " " << v.rect.w << "x" << v.rect.h;
    }
}

void expectInsideForm(const qm::Viewport& v) {
    EXPECT_GE(v.rect.x, 0);
    EXPECT_GE(v.rect.y, 0);
    EXPECT_LE(v.rect.x + v.rect.w, kFormW);
    EXPECT_LE(v.rect.y + v.rect.h, kFormH);
    EXPECT_GT(v.rect.w, 0);
    EXPECT_GT(v.rect.h, 0);
}

TEST(Viewport, StartUpRulerGetsASmallSquareAboutThePivot) {
    // The handle's top-left at the bar's unturned far end (2220, 1080): its far corner
    // with the grips reaches 325.96 + 39.6 from the pivot, plus margin and slack.
    const Ruler r = draggedTo(2220, 1080);
    const qm::Viewport v = qm::fitViewport(r.geometry);
    EXPECT_EQ(v.radius, 418);
    EXPECT_EQ(v.rect.x, 1920 - 418);
    EXPECT_EQ(v.rect.y, 1080 - 418);
    EXPECT_EQ(v.rect.w, 836);
    EXPECT_EQ(v.rect.h, 836);
    expectHolds(v, r);
}

TEST(Viewport, HoldsTheRulerAtEveryAngleAndLength) {
    struct Case {
        double length, angle;
        int side; // of the square, or of the form where it is cut
    };
    const Case cases[] = {
        // 300 + 25 to the handle's centre, 39.6 to its far grip, 4 margin, 48 slack.
        {300, 0, 834},      {300, 90, 834},      {300, 180, 834},    {300, 270, 834},
        {300, 33.3, 834},   {300, -137, 834},    {25, 0, 284},       {25, 200, 284},
        {2000, 45, kFormH}, {2000, 180, kFormH}, {3000, 10, kFormH}, // cut by the form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " at " << c.angle);
        const Ruler r = turned(c.length, c.angle);
        const qm::Viewport v = qm::fitViewport(r.geometry);
        expectHolds(v, r);
        expectInsideForm(v);
        EXPECT_NEAR(v.rect.h, c.side, 1);
    }
}

TEST(Viewport, TurningAtAFixedLengthNeedsNoResize) {
    for (double length : {25.0, 300.0, 777.0, 1000.0}) {
        const qm::Viewport rest = qm::fitViewport(turned(length, 4.4).geometry);
        for (double a = -90; a <= 270; a += 7.5) {
            const Ruler r = turned(length, a);
            EXPECT_EQ(qm::followViewport(r.geometry, r.angle, rest), rest) << length << " at " << a;
            // The handle placed at the bar's far end by an angle button fits too.
            Ruler button = r;
            qm::RulerState s;
            const auto h = qm::angleSet(s, float(a), kPivot.x, kPivot.y, r.geometry.barWidth, 50);
            button.geometry.handle = {h.x, h.y, h.width, h.height};
            EXPECT_EQ(qm::followViewport(button.geometry, r.angle, rest), rest) << "button " << a;
            EXPECT_EQ(qm::fitViewport(r.geometry), rest) << length << " at " << a;
        }
    }
}

TEST(Viewport, GrowsOnceInStepsWhenTheHandleLeavesItAndShrinksAtRest) {
    const qm::Viewport rest = qm::fitViewport(turned(300, 0).geometry);
    // A little beyond: one step of 1.5.
    const Ruler a = turned(420, 30);
    const qm::Viewport grown = qm::followViewport(a.geometry, a.angle, rest);
    EXPECT_EQ(grown.radius, rest.radius * qm::kViewportGrowth);
    expectHolds(grown, a);
    // Moving on inside the grown square changes nothing.
    EXPECT_EQ(qm::followViewport(turned(500, 80).geometry, 80, grown), grown);
    // Far beyond in one move: several steps at once, still a single new viewport.
    const Ruler far = turned(1000, 200);
    const qm::Viewport big = qm::followViewport(far.geometry, far.angle, rest);
    EXPECT_EQ(big.radius, rest.radius * 1.5 * 1.5 * 1.5);
    expectHolds(big, far);
    // When the gesture ends it shrinks to fit.
    const qm::Viewport back = qm::fitViewport(turned(300, 0).geometry);
    EXPECT_EQ(back, rest);
    EXPECT_LT(qm::fitViewport(far.geometry).radius, big.radius);
}

TEST(Viewport, AGestureFromRestKeepsItsBoxWhileItHoldsTheRulerThenTakesTheSquare) {
    // At rest the window is the ruler's box; a drag that turns the bar out of it gets the
    // square that holds the ruler at every angle, and keeps it while turning.
    const Ruler start = turned(300, 0);
    const qm::Viewport rest = qm::tightViewport(start.geometry, start.angle);
    EXPECT_EQ(rest.radius, 0);
    EXPECT_EQ(qm::followViewport(start.geometry, start.angle, rest), rest);
    const Ruler shorter = turned(250, 0);
    EXPECT_EQ(qm::followViewport(shorter.geometry, shorter.angle, rest), rest);
    const Ruler up = turned(300, -40);
    const qm::Viewport square = qm::followViewport(up.geometry, up.angle, rest);
    EXPECT_EQ(square, qm::fitViewport(up.geometry));
    expectHolds(square, up);
    for (double a = -90; a <= 270; a += 15) {
        const Ruler r = turned(300, a);
        EXPECT_EQ(qm::followViewport(r.geometry, r.angle, square), square) << a;
    }
    // An empty box holds nothing: the square at once.
    EXPECT_EQ(qm::followViewport(start.geometry, start.angle, {}), qm::fitViewport(start.geometry));
}

TEST(Viewport, NeverLeavesTheForm) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-500, kFormW + 500), y(-500, kFormH + 500),
        side(15, 900);
    for (int i = 0; i < 2000; ++i) {
        const float s = side(rng);
        const Ruler r = draggedTo(x(rng), y(rng), s);
        const qm::Viewport v = qm::fitViewport(r.geometry);
        expectInsideForm(v);
        expectHolds(v, r);
        expectInsideForm(qm::followViewport(r.geometry, r.angle, {{0, 0, 10, 10}, 10}));
    }
}

TEST(TightViewport, HoldsTheRulerAtEveryAngleAndIsNoLargerThanItsBox) {
    struct Case {
        double length, angle;
        int w, h; // the expected box
    };
    const Case cases[] = {
        // Level: the handle's centre on the bar's top edge, its grips 3 beyond it, the
        // bar 50 below that edge, a margin of 4 on each side.
        {300, 0, 4 + 325 + 25 + 3 + 4, 4 + 3 + 25 + 50 + 4},
        {300, 90, 0, 0},
        {1000, 45, 0, 0},
        {25, 180, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " at " << c.angle);
        const Ruler r = turned(c.length, c.angle);
        const qm::Viewport v = qm::tightViewport(r.geometry, r.angle);
        expectHolds(v, r);
        expectInsideForm(v);
        if (c.w) {
            EXPECT_NEAR(v.rect.w, c.w, 2);
            EXPECT_NEAR(v.rect.h, c.h, 2);
        }
        // Never larger than the square about the pivot.
        EXPECT_LE(double(v.rect.w) * v.rect.h,
                  double(qm::fitViewport(r.geometry).rect.w) * qm::fitViewport(r.geometry).rect.h);
    }
    // Nothing finite: a small square about the pivot.
    Ruler lost = draggedTo(2220, 1080);
    lost.geometry.barWidth = NAN;
    lost.geometry.handle.x = INFINITY;
    EXPECT_EQ(qm::tightViewport(lost.geometry, 0).rect.w, 2 * int(qm::kViewportMinRadius));
}

// A drag with a tight window: moves inside the room keep the window as it is; leaving
// it grows the window once, with room again; every viewport holds the ruler.
TEST(TightViewport, DuringADragKeepsItsSizeInsideTheRoomAndGrowsOnceBeyond) {
    qm::Viewport v = qm::tightViewport(turned(2000, 0).geometry, 0);
    int resizes = 0;
    for (double angle = 0; angle <= 1; angle += 0.1) { // small moves: within the room
        const Ruler r = turned(2000 + angle, angle);
        const qm::Viewport next = qm::followTightViewport(r.geometry, r.angle, v);
        expectHolds(next, r);
        expectInsideForm(next);
        resizes += next.rect.w != v.rect.w || next.rect.h != v.rect.h;
        v = next;
    }
    EXPECT_EQ(resizes, 1); // the first move leaves the tight box, then the room holds
    const qm::Viewport roomy = v;
    const Ruler far = turned(2000, 45);
    v = qm::followTightViewport(far.geometry, far.angle, v);
    expectHolds(v, far);
    EXPECT_NE(v, roomy);
    EXPECT_EQ(qm::followTightViewport(far.geometry, far.angle, v), v);
}

// The tight rectangles of the pieces that start at `starts`, the handle in the last.
std::vector<qm::RectI> pieceRects(const Ruler& r, const std::vector<double>& starts) {
    std::vector<qm::RectI> out;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const bool last = k + 1 == starts.size();
        out.push_back(qm::tightViewport(qm::barPiece(r.geometry, r.angle, starts[k],
                                                     last ? INFINITY : starts[k + 1], last),
                                        r.angle)
                          .rect);
    }
    return out;
}

// A long bar at a slant goes into pieces (their windows together far smaller than its
// box); a short or level one stays whole; a count close to another is kept.
TEST(BarPieces, ALongSlantedBarIsCutAndAShortOrLevelOneIsNot) {
    constexpr double kCall = 300000; // a window's fixed cost in square units
    struct Case {
        double length, angle;
        bool pieces;
    };
    const Case cases[] = {{300, 0, false},  {300, 45, false}, {1000, 0, false},
                          {1900, 0, false}, {1400, 45, true}, {1800, 30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " at " << c.angle);
        const Ruler r = turned(c.length, c.angle);
        const std::vector<double> starts = qm::barPieceStarts(r.geometry, r.angle, kCall);
        ASSERT_FALSE(starts.empty());
        EXPECT_EQ(starts[0], 0);
        EXPECT_EQ(starts.size() > 1, c.pieces);
        EXPECT_LE(int(starts.size()), qm::kMaxBarPieces);
        for (std::size_t k = 1; k < starts.size(); ++k) {
            EXPECT_GT(starts[k], starts[k - 1]);
            EXPECT_LT(starts[k], r.geometry.barWidth);
        }
        if (starts.size() > 1) {
            // Together the pieces' windows are much smaller than the whole ruler's.
            double area = 0;
            for (const qm::RectI& v : pieceRects(r, starts))
                area += double(v.w) * v.h;
            const qm::Viewport whole = qm::tightViewport(r.geometry, r.angle);
            EXPECT_LT(area, 0.6 * double(whole.rect.w) * whole.rect.h);
        }
    }
    // The count in use is kept while another would save little.
    const Ruler r = turned(1400, 45);
    const auto best = qm::barPieceStarts(r.geometry, r.angle, kCall);
    const int other = best.size() == 2 ? 3 : 2;
    const auto kept = qm::barPieceStarts(r.geometry, r.angle, kCall, other);
    EXPECT_TRUE(kept.size() == std::size_t(other) || kept.size() == best.size());
}

// How far a point lies from the turned bar, or from the handle with its grips.
double awayFromRuler(const Ruler& r, qm::PointF p) {
    const auto& g = r.geometry;
    const double a = double(r.angle) * 3.14159265358979323846 / 180;
    const double dx = p.x - g.pivot.x, dy = p.y - g.pivot.y;
    const double along = dx * std::cos(a) + dy * std::sin(a);
    const double across = -dx * std::sin(a) + dy * std::cos(a);
    const double bar = std::hypot(along - std::clamp(along, 0.0, double(g.barWidth)),
                                  across - std::clamp(across, 0.0, double(g.barHeight)));
    const double l = g.handle.x - qm::kGripSize, t = g.handle.y - qm::kGripSize;
    const double rr = g.handle.x + g.handle.w + qm::kGripSize;
    const double b = g.handle.y + g.handle.h + qm::kGripSize;
    const double handle =
        std::hypot(p.x - std::clamp(double(p.x), l, rr), p.y - std::clamp(double(p.y), t, b));
    return std::min(bar, handle);
}

// Where the compositor picks by rectangles, every point of every piece's window lies
// within the bound of the bar or the handle, whatever the angle, unless the bar is too
// long for the most pieces; a level bar stays whole.
TEST(BarPieces, HuggingPiecesKeepEveryWindowNearTheBar) {
    constexpr double kCall = 300000;
    struct Case {
        double length, angle;
        int fewest, most; // pieces
    };
    const Case cases[] = {{600, 0, 1, 1},      {1900, 0, 1, 1},   {600, 90, 1, 1},
                          {300, 45, 3, 8},     {600, 45, 6, 14},  {600, 20, 4, 10},
                          {1400, 135, 14, 28}, {900, 300, 8, 18}, {1200, 10, 4, 12},
                          {1000, 75, 5, 14},   {800, 225, 8, 18}, {1500, 160, 10, 22},
                          {6000, 45, 32, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " at " << c.angle);
        const Ruler r = turned(c.length, c.angle);
        const auto starts = qm::barPieceStarts(r.geometry, r.angle, kCall, 1, qm::kHugWithin);
        EXPECT_GE(int(starts.size()), c.fewest);
        EXPECT_LE(int(starts.size()), c.most);
        if (int(starts.size()) == qm::kMaxHuggingPieces) continue; // as near as it gets
        double farthest = 0;
        for (const qm::RectI& v : pieceRects(r, starts))
            for (int y = v.y; y <= v.y + v.h; y += 2)
                for (int x = v.x; x <= v.x + v.w; x += 2)
                    farthest = std::max(farthest, awayFromRuler(r, {float(x), float(y)}));
        EXPECT_LE(farthest, qm::kHugWithin);
    }
    // The count in use stays while it hugs and another would save little; one that no
    // longer hugs gives way.
    const Ruler r = turned(600, 45);
    const auto hugging = qm::barPieceStarts(r.geometry, r.angle, kCall, 1, qm::kHugWithin);
    EXPECT_EQ(qm::barPieceStarts(r.geometry, r.angle, kCall, 2, qm::kHugWithin).size(),
              hugging.size());
}

TEST(Viewport, NonFinitePartsAreLeftOutAndAHugeRadiusIsCut) {
    Ruler r = draggedTo(2220, 1080);
    r.geometry.barWidth = std::nanf("");
    r.geometry.handle.x = INFINITY;
    const qm::Viewport v = qm::fitViewport(r.geometry);
    EXPECT_EQ(v.radius, qm::kViewportMinRadius);
    expectInsideForm(v);
    const qm::Viewport huge = qm::viewportAbout(kPivot, 1e300, kFormW, kFormH);
    EXPECT_EQ(huge.rect.w, kFormW);
    EXPECT_EQ(huge.rect.h, kFormH);
    const qm::Viewport lost = qm::viewportAbout({NAN, 0}, 10, kFormW, kFormH);
    EXPECT_EQ(lost.rect.w, kFormW);
}

} // namespace
