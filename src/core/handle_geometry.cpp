/*
 * Works out what a press on the round handle does and where its rectangle goes during a drag, and
 * turns rotated shapes into clipped rectangles. The press picks a grip, and each later pointer
 * position is applied to the rectangle as it was at the press, so rounding does not pile up. The
 * covering part cuts the shapes into horizontal bands, finds each shape's x extent per band and
 * joins the extents that meet.
 */
#include "handle_geometry.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
constexpr double kPi = 3.14159265358979323846;

bool near(float a, float b) {
    return std::fabs(a - b) <= kGripSize;
}
} // namespace

// A corner's grip is a square reaching 3 units either way, so part of it lies outside the
// rectangle. On a side of 6 or less both edges can be near; the tests then prefer left and top.
Grip gripAt(const RectF& r, PointF p) {
    const bool left = near(p.x, r.x), right = near(p.x, r.x + r.w);
    const bool top = near(p.y, r.y), bottom = near(p.y, r.y + r.h);
    if (left && top) return Grip::TopLeft;
    if (right && top) return Grip::TopRight;
    if (left && bottom) return Grip::BottomLeft;
    if (right && bottom) return Grip::BottomRight;
    return Grip::Move;
}

bool handleContains(const RectF& r, PointF p) {
    if (p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h) return true;
    return gripAt(r, p) != Grip::Move;
}

RectF dragHandle(Grip grip, const RectF& a, PointF press, PointF now, float clientW,
                 float clientH) {
    const float dx = now.x - press.x, dy = now.y - press.y;
    if (grip == Grip::Move) {
        RectF r = a;
        r.x = a.x + dx;
        r.y = a.y + dy;
        // The far edges stay inside the client area, then the top-left at 0 or more.
        if (r.x + r.w > clientW) r.x = clientW - r.w;
        if (r.y + r.h > clientH) r.y = clientH - r.h;
        // A handle wider than the client area can be negative here: width 120 in 100 gives -20,
        // which becomes 0.
        r.x = std::max(r.x, 0.0f);
        r.y = std::max(r.y, 0.0f);
        return r;
    }
    float left = a.x, top = a.y, right = a.x + a.w, bottom = a.y + a.h;
    const bool movesLeft = grip == Grip::TopLeft || grip == Grip::BottomLeft;
    const bool movesTop = grip == Grip::TopLeft || grip == Grip::TopRight;
    // The corner opposite the grip stays put. std::clamp needs its bounds in order, hence the
    // inner max: with right at 10 the upper bound would be -5, so left becomes 0 and the side
    // stays 10.
    if (movesLeft)
        left = std::clamp(a.x + dx, 0.0f, std::max(0.0f, right - kMinHandleSide));
    else
        right =
            std::clamp(right + dx, left + kMinHandleSide, std::max(left + kMinHandleSide, clientW));
    if (movesTop)
        top = std::clamp(a.y + dy, 0.0f, std::max(0.0f, bottom - kMinHandleSide));
    else
        bottom =
            std::clamp(bottom + dy, top + kMinHandleSide, std::max(top + kMinHandleSide, clientH));
    return {left, top, right - left, bottom - top};
}

Convex turnedRect(PointF pivot, float angleDeg, float width, float height) {
    // y grows downward, so this rotation is clockwise: a 10 × 2 rectangle at pivot (0, 0) turned
    // 90 degrees has corners (0, 0), (0, 10), (-2, 10), (-2, 0).
    const double a = std::fmod(double(angleDeg), 360.0) * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    auto at = [&](double x, double y) {
        return PointF{float(pivot.x + x * c - y * s), float(pivot.y + x * s + y * c)};
    };
    return {at(0, 0), at(width, 0), at(width, height), at(0, height)};
}

namespace {

// The x extent of a convex polygon within the strip y0 <= y <= y1, if it reaches it.
bool stripExtent(const Convex& poly, double y0, double y1, double& minX, double& maxX) {
    minX = 1e300;
    maxX = -1e300;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PointF a = poly[i], b = poly[(i + 1) % n];
        // The part of edge a–b inside the strip.
        double ta = 0, tb = 1;
        const double dy = double(b.y) - a.y;
        if (dy == 0) {
            if (a.y < y0 || a.y > y1) continue;
        } else {
            // Edge (0, 0) to (10, 20) in the strip 5..10 gives t 0.25..0.5, hence x 2.5..5. An
            // edge running upward yields the two in reverse, hence the swap.
            double t0 = (y0 - a.y) / dy, t1 = (y1 - a.y) / dy;
            if (t0 > t1) std::swap(t0, t1);
            ta = std::max(ta, t0);
            tb = std::min(tb, t1);
            if (ta > tb) continue;
        }
        const double dx = double(b.x) - a.x;
        for (double t : {ta, tb}) {
            const double x = a.x + dx * t;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    }
    return minX <= maxX;
}

bool finitePoly(const Convex& p) {
    for (const auto& q : p)
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    return !p.empty();
}

} // namespace

std::vector<RectI> bandCover(const std::vector<Convex>& shapes, int band, float margin, int clipW,
                             int clipH) {
    std::vector<RectI> out;
    // A band of 0 or less would keep the row loop from advancing.
    band = std::max(band, 1);
    double top = 1e300, bottom = -1e300;
    struct Live {
        const Convex* poly;
        double top, bottom;
    };
    std::vector<Live> live;
    for (const auto& s : shapes) {
        if (!finitePoly(s)) continue;
        Live l{&s, 1e300, -1e300};
        for (const auto& q : s) {
            l.top = std::min(l.top, double(q.y));
            l.bottom = std::max(l.bottom, double(q.y));
        }
        top = std::min(top, l.top);
        bottom = std::max(bottom, l.bottom);
        live.push_back(l);
    }
    if (live.empty()) return out;
    const int yStart = int(std::clamp(std::floor(top - margin), 0.0, double(clipH)));
    const int yEnd = int(std::clamp(std::ceil(bottom + margin), 0.0, double(clipH)));
    std::vector<std::pair<int, int>> spans;
    for (int y = yStart; y < yEnd; y += band) {
        const int h = std::min(band, yEnd - y);
        spans.clear();
        // Widening the strip by the margin is what grows the shapes up and down; the x margin is
        // added to the extent below.
        const double y0 = y - double(margin), y1 = y + h + double(margin);
        for (const Live& s : live) {
            double lo, hi;
            if (s.bottom < y0 || s.top > y1 || !stripExtent(*s.poly, y0, y1, lo, hi)) continue;
            // Clamped while still a double, since converting one outside int's range is undefined.
            const int l = int(std::clamp(std::floor(lo - margin), 0.0, double(clipW)));
            const int r = int(std::clamp(std::ceil(hi + margin), 0.0, double(clipW)));
            if (l < r) spans.emplace_back(l, r);
        }
        std::sort(spans.begin(), spans.end());
        for (std::size_t i = 0; i < spans.size();) {
            // Spans that overlap or just touch become one: 2..6, 6..9 and 12..14 give 2..9 and
            // 12..14.
            int l = spans[i].first, r = spans[i].second;
            for (++i; i < spans.size() && spans[i].first <= r; ++i)
                r = std::max(r, spans[i].second);
            out.push_back({l, y, r - l, h});
        }
    }
    return out;
}

} // namespace qm
