#include "pointer_lag.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
PointF minus(PointF a, PointF b) {
    return {a.x - b.x, a.y - b.y};
}
double distance(PointF a, PointF b) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}
bool same(PointF a, PointF b) {
    return a.x == b.x && a.y == b.y;
}
} // namespace

void PointerLag::press(PointF at, PointF window) {
    *this = PointerLag{};
    window_ = window;
    last_ = before_ = at;
}

PointF PointerLag::place(PointF reported, PointF window) {
    const PointF moved = minus(window, window_);
    window_ = window;
    if (moved.x != 0 || moved.y != 0) {
        lastMove_ = moved;
        sinceRight_ = {sinceRight_.x + moved.x, sinceRight_.y + moved.y};
        // Only a jump of the window, further than the hand went in its last step: a
        // lag of a move no larger cannot be told from where the hand may go next.
        if (distance(moved, {}) > distance(last_, before_) + kLagSlack) watch_ = kLagWatch;
    }
    auto give = [&](PointF p) {
        before_ = last_;
        last_ = p;
        return p;
    };
    if (watch_ > 0) {
        // Judged against where the hand stopped or where it was heading, so that a
        // steady drag as far as the window moved each time is not taken for a lag.
        const PointF heading{2 * last_.x - before_.x, 2 * last_.y - before_.y};
        const auto off = [&](PointF p) {
            return std::min(distance(p, last_), distance(p, heading));
        };
        PointF back = minus(reported, lastMove_);
        if (!same(sinceRight_, lastMove_)) {
            const PointF all = minus(reported, sinceRight_);
            if (off(all) < off(back)) back = all;
        }
        const double nearer = off(reported) - off(back);
        if (nearer > std::max(kLagSlack, distance(reported, back) / 2)) {
            --watch_;
            return give(back);
        }
    }
    watch_ = 0;
    sinceRight_ = {};
    return give(reported);
}

} // namespace qm
