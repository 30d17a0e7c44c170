#include "handle_geometry.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kCoverPiece = 64.0f; // length of one piece of a bar's cover

bool near(float a, float b) { return std::fabs(a - b) <= kGripSize; }
} // namespace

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
        r.x = std::max(r.x, 0.0f);
        r.y = std::max(r.y, 0.0f);
        return r;
    }
    float left = a.x, top = a.y, right = a.x + a.w, bottom = a.y + a.h;
    const bool movesLeft = grip == Grip::TopLeft || grip == Grip::BottomLeft;
    const bool movesTop = grip == Grip::TopLeft || grip == Grip::TopRight;
    if (movesLeft)
        left = std::clamp(a.x + dx, 0.0f, std::max(0.0f, right - kMinHandleSide));
    else
        right = std::clamp(right + dx, left + kMinHandleSide, std::max(left + kMinHandleSide, clientW));
    if (movesTop)
        top = std::clamp(a.y + dy, 0.0f, std::max(0.0f, bottom - kMinHandleSide));
    else
        bottom = std::clamp(bottom + dy, top + kMinHandleSide, std::max(top + kMinHandleSide, clientH));
    return {left, top, right - left, bottom - top};
}

std::vector<RectI> barCover(PointF pivot, float angleDeg, float width, float height,
                            float margin) {
    std::vector<RectI> out;
    if (!(width > 0) || !(height > 0) || !std::isfinite(angleDeg) ||
        !std::isfinite(pivot.x) || !std::isfinite(pivot.y))
        return out;
    const double a = std::fmod(double(angleDeg), 360.0) * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const int pieces = std::clamp(int(std::ceil(std::min(width, 1e6f) / kCoverPiece)), 1, 4096);
    out.reserve(std::size_t(pieces));
    for (int i = 0; i < pieces; ++i) {
        const double x0 = double(width) * i / pieces, x1 = double(width) * (i + 1) / pieces;
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (double x : {x0, x1})
            for (double y : {0.0, double(height)}) {
                const double px = pivot.x + x * c - y * s, py = pivot.y + x * s + y * c;
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, py);
                maxY = std::max(maxY, py);
            }
        // Far beyond any screen a piece is of no interest; keep the casts defined.
        auto whole = [](double v) { return int(std::clamp(v, -1e8, 1e8)); };
        const int l = whole(std::floor(minX - margin)), t = whole(std::floor(minY - margin));
        const int r = whole(std::ceil(maxX + margin)), b = whole(std::ceil(maxY + margin));
        out.push_back({l, t, r - l, b - t});
    }
    return out;
}

} // namespace qm
