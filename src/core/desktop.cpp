/*
 * Holds the monitor layout as a cleaned list that is never empty, and answers geometry questions
 * against it. The constructor does all the cleaning: it limits coordinates, drops empty
 * rectangles, repairs scales and settles on one primary, so the query methods can index the list
 * without checking. Two free functions then adjust window places: one shrinks a place that
 * coincides with a monitor, the other picks a spot for a window next to the ruler. Both return a
 * new rectangle and keep no state.
 */
#include "desktop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

Desktop::Desktop() : monitors_{{{0, 0, 1920, 1080}, 1, true}} {}

Desktop::Desktop(std::vector<Monitor> monitors) {
    // Far beyond any real desktop, and small enough that the form's arithmetic (twice
    // the bounds, sums of places and sizes) never leaves an int, whatever a system
    // reports.
    constexpr int kLimit = 1 << 26;
    for (auto& m : monitors) {
        m.rect.x = std::clamp(m.rect.x, -kLimit, kLimit);
        m.rect.y = std::clamp(m.rect.y, -kLimit, kLimit);
        // Sizes need only an upper limit here, because the next loop drops zero and negative ones.
        m.rect.w = std::min(m.rect.w, kLimit);
        m.rect.h = std::min(m.rect.h, kLimit);
    }
    for (auto& m : monitors)
        if (m.rect.w > 0 && m.rect.h > 0) {
            if (!(std::isfinite(m.scale) && m.scale > 0)) m.scale = 1;
            monitors_.push_back(m);
        }
    // The default constructor fills its list directly, so this cannot recurse. It keeps the list
    // non-empty, which primary() and bounds() rely on.
    if (monitors_.empty()) monitors_ = Desktop().monitors_;
    const auto marked = std::find_if(monitors_.begin(), monitors_.end(),
                                     [](const Monitor& m) { return m.primary; });
    primary_ = marked == monitors_.end() ? 0 : std::size_t(marked - monitors_.begin());
    // Rewrites every flag to agree with primary_, so exactly one monitor stays marked even if
    // several or none were on arrival.
    for (std::size_t i = 0; i < monitors_.size(); ++i)
        monitors_[i].primary = i == primary_;
}

RectI Desktop::bounds() const {
    // Works with edges in 64 bits and turns them back into a size at the end. Monitors {0, 0,
    // 1920, 1080} and {-1280, 0, 1280, 1024} give {-1280, 0, 3200, 1080}.
    long long l = monitors_[0].rect.x, t = monitors_[0].rect.y;
    long long r = l + monitors_[0].rect.w, b = t + monitors_[0].rect.h;
    for (const auto& m : monitors_) {
        l = std::min<long long>(l, m.rect.x);
        t = std::min<long long>(t, m.rect.y);
        r = std::max<long long>(r, (long long)m.rect.x + m.rect.w);
        b = std::max<long long>(b, (long long)m.rect.y + m.rect.h);
    }
    // A layout beyond what an int holds is no desktop anyone has: cut, never overflow.
    constexpr long long kMax = std::numeric_limits<int>::max() / 4;
    return {int(std::clamp(l, -kMax, kMax)), int(std::clamp(t, -kMax, kMax)),
            int(std::min(r - l, kMax)), int(std::min(b - t, kMax))};
}

// Where monitors overlap, the first in the list wins. A NaN coordinate fails every comparison and
// gives nullptr. The pointer refers into monitors_, so it must not outlive this Desktop.
const Monitor* Desktop::monitorAt(double x, double y) const {
    for (const auto& m : monitors_)
        if (x >= m.rect.x && x < double(m.rect.x) + m.rect.w && y >= m.rect.y &&
            y < double(m.rect.y) + m.rect.h)
            return &m;
    return nullptr;
}

void Desktop::nearestPoint(double& x, double& y) const {
    // A NaN or infinite coordinate has no usable distance, so both are replaced by the centre of
    // the primary monitor.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        x = primary().rect.x + primary().rect.w / 2.0;
        y = primary().rect.y + primary().rect.h / 2.0;
        return;
    }
    if (monitorAt(x, y)) return;
    double bestX = x, bestY = y, best = std::numeric_limits<double>::infinity();
    for (const auto& m : monitors_) {
        // The right and bottom edges are excluded, hence the - 1: x = 2000 beside a monitor
        // spanning 0 to 1920 becomes 1919, which monitorAt accepts.
        const double cx = std::clamp(x, double(m.rect.x), double(m.rect.x) + m.rect.w - 1);
        const double cy = std::clamp(y, double(m.rect.y), double(m.rect.y) + m.rect.h - 1);
        const double d = std::hypot(cx - x, cy - y);
        if (d < best) {
            best = d;
            bestX = cx;
            bestY = cy;
        }
    }
    x = bestX;
    y = bestY;
}

} // namespace qm

namespace qm {

RectI notMonitorSized(RectI place, const RectF& drawn, const Desktop& desktop) {
    const bool monitorSized = std::any_of(desktop.monitors().begin(), desktop.monitors().end(),
                                          [&](const Monitor& m) { return m.rect == place; });
    // A side below 2 is left alone, since taking a unit off could leave a window without area.
    if (!monitorSized || place.w < 2 || place.h < 2) return place;
    // The room `drawn` leaves to each side of the place (none where it is not finite).
    const auto room = [](double gap) { return std::isfinite(gap) ? std::max(gap, 0.0) : 0.0; };
    const double left = room(double(drawn.x) - place.x);
    const double top = room(double(drawn.y) - place.y);
    const double right = room(double(place.x) + place.w - (double(drawn.x) + drawn.w));
    const double bottom = room(double(place.y) + place.h - (double(drawn.y) + drawn.h));
    // With place {0, 0, 1920, 1080} and drawn {100, 50, 800, 900} the gaps are left 100, top 50,
    // right 1020, bottom 130, so the width drops to 1919. Ties go to bottom, right, top, then
    // left. Trimming the top or left also moves the origin, so the opposite edge stays put.
    const double most = std::max({left, top, right, bottom});
    if (most == bottom)
        --place.h;
    else if (most == right)
        --place.w;
    else if (most == top)
        ++place.y, --place.h;
    else
        ++place.x, --place.w;
    return place;
}

} // namespace qm

namespace qm {

RectI besideRuler(RectI size, const RectI& ruler, int zeroX, int zeroY, const RectI& work) {
    using Wide = long long;
    constexpr int kGap = 8;
    const Wide w = std::max(size.w, 0), h = std::max(size.h, 0);
    // Kept inside the work area; a window larger than it at its top or left edge.
    const auto into = [](Wide at, Wide extent, Wide low, Wide room) {
        // The size test also keeps std::clamp valid, as its upper bound would otherwise fall below
        // its lower one.
        return extent >= room ? low : std::clamp(at, low, low + room - extent);
    };
    const auto placed = [&](Wide x, Wide y) {
        return RectI{int(into(x, w, work.x, work.w)), int(into(y, h, work.y, work.h)), int(w),
                     int(h)};
    };
    // Order is preference. The far corners are requested beyond the work area and pulled back in
    // by the clamp.
    const RectI candidates[] = {
        placed(Wide(ruler.x) - kGap - w, zeroY - h / 2),       // left
        placed(Wide(ruler.x) + ruler.w + kGap, zeroY - h / 2), // right
        placed(zeroX - w / 2, Wide(ruler.y) + ruler.h + kGap), // below
        placed(zeroX - w / 2, Wide(ruler.y) - kGap - h),       // above
        placed(work.x, work.y),                                // the corners
        placed(Wide(work.x) + work.w, work.y),
        placed(work.x, Wide(work.y) + work.h),
        placed(Wide(work.x) + work.w, Wide(work.y) + work.h),
    };
    const auto covers = [](const RectI& r, Wide x, Wide y) {
        return x >= r.x && x < Wide(r.x) + r.w && y >= r.y && y < Wide(r.y) + r.h;
    };
    const auto overlap = [&](const RectI& r) {
        const Wide ox = std::min(Wide(r.x) + r.w, Wide(ruler.x) + ruler.w) - std::max(r.x, ruler.x);
        const Wide oy = std::min(Wide(r.y) + r.h, Wide(ruler.y) + ruler.h) - std::max(r.y, ruler.y);
        return ox > 0 && oy > 0 ? ox * oy : 0;
    };
    const RectI* best = nullptr;
    Wide bestOverlap = 0;
    for (const RectI& c : candidates) {
        // Clamping can push a place back over the zero point. With work starting at 0, ruler.x
        // 100, zeroX 120 and a window 300 wide, the left place moves from -208 to 0 and spans 0 to
        // 300, so it is skipped if its height also covers zeroY.
        if (covers(c, zeroX, zeroY)) continue;
        const Wide o = overlap(c);
        // The strict comparison keeps the earlier candidate on equal overlap.
        if (!best || o < bestOverlap) {
            best = &c;
            bestOverlap = o;
        }
    }
    // If every candidate covers the zero point, as when the window fills the work area, the left
    // place is used.
    return best ? *best : candidates[0];
}

} // namespace qm
