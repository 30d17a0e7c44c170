/*
 * Finds colour edges along a line through a pixel image and decides which screen pixels to read
 * for that and where the loupe stands. The edge searches share one walk, edgeAlong: snapToEdge
 * runs it both ways from the end and keeps the nearer hit, while nextEdge runs it one way. They
 * take points in the image's own coordinates, with (0, 0) at its first pixel, whereas the
 * rectangles cut to a clip are in the clip's coordinates. Nothing is kept between calls, so
 * loupeLayout is handed the loupe's present place as an argument.
 */
#include "screen_pixels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

namespace {
// How far past an end a walk starts: an end on an edge, stored in single precision,
// still starts in the run on its side of the edge.
constexpr double kStartPast = 0.01;

// A NaN or infinite coordinate has no pixel: converting it to int is undefined behaviour.
bool finite(PointD p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A rectangle flush with the outer one's edge still counts as inside.
bool inside(const RectI& outer, const RectI& r) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
           r.y + r.h <= outer.y + outer.h;
}

// The right and bottom edges are exclusive, so an empty rectangle holds no pixel.
bool holds(const RectI& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}
} // namespace

namespace {
// Takes exclusive right and bottom ends. Where nothing is left inside the clip, the result is the
// default RectI rather than one with a negative size.
RectI cut(int x0, int y0, int x1, int y1, const RectI& clip) {
    x0 = std::max(x0, clip.x);
    y0 = std::max(y0, clip.y);
    x1 = std::min(x1, clip.x + clip.w);
    y1 = std::min(y1, clip.y + clip.h);
    return x1 > x0 && y1 > y0 ? RectI{x0, y0, x1 - x0, y1 - y0} : RectI{};
}
} // namespace

// The point's own pixel comes on top of r on either side: x = 100.5 with r = 12 gives columns 88
// to 112, 25 in all.
RectI pixelsAround(PointD p, int r, const RectI& clip) {
    if (!finite(p)) return {};
    const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
    return cut(x - r, y - r, x + r + 1, y + r + 1, clip);
}

double reachInside(PointD from, PointD u, const RectI& area) {
    if (!finite(from) || !finite(u) ||
        !holds(area, int(std::floor(from.x)), int(std::floor(from.y))))
        return 0;
    // Each axis the ray moves along has one border ahead, and the nearer crossing wins. Components
    // within 1e-12 of zero are skipped, as they would divide by almost nothing; if both are, reach
    // stays infinite and the answer is 0.
    double reach = std::numeric_limits<double>::infinity();
    if (u.x > 1e-12) reach = std::min(reach, (area.x + area.w - from.x) / u.x);
    if (u.x < -1e-12) reach = std::min(reach, (area.x - from.x) / u.x);
    if (u.y > 1e-12) reach = std::min(reach, (area.y + area.h - from.y) / u.y);
    if (u.y < -1e-12) reach = std::min(reach, (area.y - from.y) / u.y);
    return std::isfinite(reach) && reach > 0 ? reach : 0;
}

RectI pixelsAlong(PointD a, PointD b, const RectI& clip) {
    if (!finite(a) || !finite(b)) return {};
    return cut(int(std::floor(std::min(a.x, b.x))) - 1, int(std::floor(std::min(a.y, b.y))) - 1,
               int(std::ceil(std::max(a.x, b.x))) + 2, int(std::ceil(std::max(a.y, b.y))) + 2,
               clip);
}

// Only the sign of wheelDelta counts, not its size. The ends clamp: 250 goes up to 255, and from
// there down to 240.
int steppedTolerance(int tolerance, int wheelDelta) {
    const int step = wheelDelta > 0 ? kEdgeToleranceStep : wheelDelta < 0 ? -kEdgeToleranceStep : 0;
    return std::clamp(tolerance + step, 0, kMaxEdgeTolerance);
}

int steppedMagnification(int magnification, int wheelDelta) {
    const int step = wheelDelta > 0 ? 1 : wheelDelta < 0 ? -1 : 0;
    return std::clamp(magnification + step, kMinMagnification, kMaxMagnification);
}

EdgeHit edgeAlong(const PixelView& image, PointD start, PointD u, double reach, int tolerance) {
    if (!finite(start) || !finite(u) || (u.x == 0 && u.y == 0) || image.pixels == nullptr)
        return {};
    // Written as a negation so that a NaN reach is turned away along with a negative one.
    if (!(reach >= 0)) return {};
    int ix = int(std::floor(start.x)), iy = int(std::floor(start.y));
    if (!image.contains(ix, iy)) return {};
    // Pixels are compared with this one, not with their neighbour, so a slow gradient adds up: at
    // tolerance 30, steps of 15 a pixel end the run at the third pixel.
    const std::uint32_t first = image.at(ix, iy);
    // The pixels the ray crosses, in order, each with the distance where it enters.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const int stepX = u.x > 0 ? 1 : u.x < 0 ? -1 : 0;
    const int stepY = u.y > 0 ? 1 : u.y < 0 ? -1 : 0;
    // Distance along the ray to the first column border. From x = 2.3 with u.x = 0.6 that is 0.7 /
    // 0.6, about 1.17. An axis without movement gets infinity, so it never comes next.
    double nextX = stepX > 0   ? (ix + 1 - start.x) / u.x
                   : stepX < 0 ? (start.x - ix) / -u.x
                               : kNever;
    double nextY = stepY > 0   ? (iy + 1 - start.y) / u.y
                   : stepY < 0 ? (start.y - iy) / -u.y
                               : kNever;
    const double acrossX = stepX ? 1 / std::abs(u.x) : kNever;
    const double acrossY = stepY ? 1 / std::abs(u.y) : kNever;
    for (;;) {
        double t;
        if (nextX < nextY) {
            t = nextX;
            ix += stepX;
            nextX += acrossX;
        } else if (nextY < nextX) {
            t = nextY;
            iy += stepY;
            nextY += acrossY;
        } else { // through a corner
            // Both borders are met at once, so the walk steps diagonally and the two pixels beside
            // the corner are not compared.
            t = nextX;
            ix += stepX;
            iy += stepY;
            nextX += acrossX;
            nextY += acrossY;
        }
        // Reach is tested before the border, and the border before the pixel is read, which keeps
        // the read within the image. An edge exactly at reach still counts.
        if (t > reach) return {reach, false};
        if (!image.contains(ix, iy)) return {t, false};
        if (colourDifference(image.at(ix, iy), first) > tolerance) return {t, true};
    }
}

std::optional<double> snapToEdge(const PixelView& image, PointD end, PointD u, int tolerance,
                                 double reach) {
    const PointD ahead{end.x + kStartPast * u.x, end.y + kStartPast * u.y};
    const PointD behind{end.x - kStartPast * u.x, end.y - kStartPast * u.y};
    // Already on an edge: the pixels either side of the end differ.
    const int ax = int(std::floor(ahead.x)), ay = int(std::floor(ahead.y));
    const int bx = int(std::floor(behind.x)), by = int(std::floor(behind.y));
    if (finite(ahead) && finite(behind) && image.contains(ax, ay) && image.contains(bx, by) &&
        colourDifference(image.at(ax, ay), image.at(bx, by)) > tolerance)
        return 0.0;
    const EdgeHit f = edgeAlong(image, ahead, u, reach, tolerance);
    const EdgeHit b = edgeAlong(image, behind, {-u.x, -u.y}, reach, tolerance);
    std::optional<double> best;
    // The walk started kStartPast beyond the end, so that is added back to measure from the end
    // itself.
    if (f.found) best = kStartPast + f.distance;
    // Behind is negative and must be strictly nearer, so a tie goes to the edge ahead. With edges
    // 2.6 ahead and 1.4 behind, the result is -1.4.
    if (b.found && (!best || kStartPast + b.distance < *best)) best = -(kStartPast + b.distance);
    // Adding kStartPast can carry a hit just over the limit: with a reach of 12, an edge at 12.005
    // is dropped.
    if (best && std::abs(*best) > reach) return std::nullopt;
    return best;
}

double nextEdge(const PixelView& image, PointD end, PointD u, bool forward, int tolerance,
                double reach) {
    const PointD dir = forward ? u : PointD{-u.x, -u.y};
    // Starting a little past the end leaves an edge it stands on behind the walk, so the next one
    // is found.
    const PointD from{end.x + kStartPast * dir.x, end.y + kStartPast * dir.y};
    const EdgeHit h = edgeAlong(image, from, dir, reach, tolerance);
    if (h.distance <= 0 && !h.found) return 0; // already at the border
    const double d = kStartPast + h.distance;
    return forward ? d : -d;
}

bool overlaps(const RectI& r, const std::vector<PointD>& convex) {
    if (convex.empty()) return false;
    // Separating axes: the rectangle's two and each edge's normal.
    const PointD corners[] = {{double(r.x), double(r.y)},
                              {double(r.x + r.w), double(r.y)},
                              {double(r.x + r.w), double(r.y + r.h)},
                              {double(r.x), double(r.y + r.h)}};
    // Projects both shapes on the axis and compares the two spans. Spans that merely touch count
    // as separate, so a loupe flush against a shape does not overlap it.
    auto separated = [&](PointD axis) {
        double a0 = 1e300, a1 = -1e300, b0 = 1e300, b1 = -1e300;
        for (const PointD& c : corners) {
            const double d = c.x * axis.x + c.y * axis.y;
            a0 = std::min(a0, d);
            a1 = std::max(a1, d);
        }
        for (const PointD& p : convex) {
            const double d = p.x * axis.x + p.y * axis.y;
            b0 = std::min(b0, d);
            b1 = std::max(b1, d);
        }
        return a1 <= b0 || b1 <= a0;
    };
    if (separated({1, 0}) || separated({0, 1})) return false;
    for (std::size_t i = 0; i < convex.size(); ++i) {
        const PointD& p = convex[i];
        const PointD& q = convex[(i + 1) % convex.size()];
        // The edge turned by a right angle. It needs no unit length, since both spans scale alike,
        // and the polygon may run either way round.
        if (separated({q.y - p.y, p.x - q.x})) return false;
    }
    return true;
}

LoupeLayout loupeLayout(PointD endDevice, PointD pointerDevice, const RectI& monitorDevice,
                        double scale, int magnification,
                        const std::vector<std::vector<PointD>>& keepClear, const RectI& current) {
    LoupeLayout l;
    l.magnification = std::clamp(magnification, kMinMagnification, kMaxMagnification);
    l.grid = l.magnification >= kGridFrom;
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    // The side is a whole number of magnified pixels, so it only comes near kLoupeSide: at scale
    // 1, magnification 8 gives 21 pixels and a side of 168, while 5 gives 34, made 35, and a side
    // of 175.
    int n = std::max(3, int(std::lround(kLoupeSide * scale / l.magnification)));
    if (n % 2 == 0) ++n; // the end's pixel in the middle
    const int side = n * l.magnification;
    const int ex = finite(endDevice) ? int(std::floor(endDevice.x)) : 0;
    const int ey = finite(endDevice) ? int(std::floor(endDevice.y)) : 0;
    l.source = {ex - n / 2, ey - n / 2, n, n};
    l.framedX = l.framedY = n / 2;
    const int px = finite(pointerDevice) ? int(std::lround(pointerDevice.x)) : ex;
    const int py = finite(pointerDevice) ? int(std::lround(pointerDevice.y)) : ey;
    const int gap = int(std::lround(kLoupeGap * scale));
    // Round the pointer: the four corners first, then the four sides.
    const RectI candidates[] = {
        {px + gap, py + gap, side, side},        {px - gap - side, py + gap, side, side},
        {px + gap, py - gap - side, side, side}, {px - gap - side, py - gap - side, side, side},
        {px + gap, py - side / 2, side, side},   {px - gap - side, py - side / 2, side, side},
        {px - side / 2, py + gap, side, side},   {px - side / 2, py - gap - side, side, side}};
    auto clear = [&](const RectI& r) {
        for (const auto& shape : keepClear)
            if (overlaps(r, shape)) return false;
        return true;
    };
    // A hidden loupe fails the size test, as side is at least 6. A changed size also sends the
    // loupe to be placed afresh.
    if (current.w == side && current.h == side && inside(monitorDevice, current) &&
        !holds(current, ex, ey) && clear(current)) {
        // The pointer's distance to the loupe's rectangle, along each axis.
        const int dx = std::max({current.x - px, 0, px - (current.x + current.w)});
        const int dy = std::max({current.y - py, 0, py - (current.y + current.h)});
        const int near = std::max(dx, dy);
        // With a gap of 32 the loupe stays while the pointer is 16 to 96 pixels off; a pointer
        // over it gives 0 and moves it.
        if (near >= gap / 2 && near <= 3 * gap) {
            l.window = current;
            return l;
        }
    }
    // The first pass wants a place clear of the shapes; the second gives up only that, still
    // keeping to the monitor and off the end.
    for (bool needClear : {true, false})
        for (const RectI& r : candidates)
            if (inside(monitorDevice, r) && !holds(r, ex, ey) && (!needClear || clear(r))) {
                l.window = r;
                return l;
            }
    // No room beside the pointer: the first place kept on the monitor that leaves the
    // end in sight.
    for (const RectI& c : candidates) {
        RectI r = c;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires, when the monitor is narrower than the loupe; it then starts at the monitor's
        // left edge.
        r.x = std::clamp(r.x, monitorDevice.x,
                         std::max(monitorDevice.x, monitorDevice.x + monitorDevice.w - side));
        r.y = std::clamp(r.y, monitorDevice.y,
                         std::max(monitorDevice.y, monitorDevice.y + monitorDevice.h - side));
        if (!holds(r, ex, ey)) {
            l.window = r;
            return l;
        }
    }
    // Reached when each shifted place would cover the end; this one may run off the monitor.
    l.window = candidates[0];
    return l;
}

} // namespace qm
