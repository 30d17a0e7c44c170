/*
 * Turns the ruler's pivot, bar and handle into the window rectangles that show them, in form
 * coordinates. Two kinds come out: a square about the pivot with a positive radius, which holds
 * the bar at any angle, and a close rectangle with radius 0. That radius tells a later call which
 * kind it was handed. No state is kept here: the caller passes back the last viewport or piece
 * count, and comparing against it is what stops a drag from resizing at every move. Splitting a
 * slanted bar reuses the close rectangle, measured on a reduced copy of the geometry for each
 * piece.
 */
#include "viewport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm {

namespace {
// One NaN or infinite field disqualifies the whole rectangle; barPiece relies on this to drop the
// handle from a piece.
bool finite(const RectF& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// Beyond this nothing of the form is left to show.
double formDiagonal(const RulerGeometry& g) {
    return std::hypot(double(g.formWidth), double(g.formHeight));
}

// The box from (l, t) to (r, b) in whole units, cut to `to`; empty when they miss.
RectI cut(double l, double t, double r, double b, const RectI& to) {
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined. Infinities clamp well, but NaN passes through std::clamp, so callers must filter
    // it out first.
    auto c = [](double v, int lo, int hi) {
        return int(std::clamp(v, double(lo), double(std::max(lo, hi))));
    };
    // Rounds outward so a partly covered unit stays inside. A box wholly to one side collapses
    // onto that edge: 120 to 150 against 0 to 100 gives left = right = 100, so a width of 0.
    const int left = c(std::floor(l), to.x, to.x + to.w),
              right = c(std::ceil(r), to.x, to.x + to.w);
    const int top = c(std::floor(t), to.y, to.y + to.h),
              bottom = c(std::ceil(b), to.y, to.y + to.h);
    return {left, top, right - left, bottom - top};
}

// A box that is not empty and holds `inner` whole.
bool contains(const RectI& outer, const RectI& inner) {
    // An empty outer box is refused even for an empty inner one, so a default Viewport never
    // counts as holding the ruler.
    return outer.w > 0 && outer.h > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

// Cut to the desktop's part of the form, or to the form when nothing is left there.
RectI cutShown(double l, double t, double r, double b, const RulerGeometry& g) {
    const RectI form{0, 0, std::max(g.formWidth, 0), std::max(g.formHeight, 0)};
    if (g.desktop.w > 0 && g.desktop.h > 0) {
        // The desktop is itself cut to the form first, so the result cannot leave the form even
        // where the monitors reach past it.
        const RectI d = cut(g.desktop.x, g.desktop.y, double(g.desktop.x) + g.desktop.w,
                            double(g.desktop.y) + g.desktop.h, form);
        if (d.w > 0 && d.h > 0) {
            const RectI in = cut(l, t, r, b, d);
            if (in.w > 0 && in.h > 0) return in;
        }
    }
    return cut(l, t, r, b, form);
}
} // namespace

double rulerReach(const RulerGeometry& g) {
    // Without a usable pivot no distance can be measured, so the largest reach the form allows is
    // taken.
    if (!std::isfinite(g.pivot.x) || !std::isfinite(g.pivot.y)) return formDiagonal(g);
    double reach = 0;
    // The pivot is a corner of the bar, so the farthest point is the opposite corner at every
    // angle: a 40 by 30 bar reaches 50.
    if (std::isfinite(g.barWidth) && g.barWidth > 0 && std::isfinite(g.barHeight))
        reach = std::hypot(double(g.barWidth), double(g.barHeight));
    if (finite(g.handle)) {
        // The handle's farthest corner (grips included) at any angle about the pivot.
        const double cx = double(g.handle.x) + g.handle.w / 2.0 - g.pivot.x;
        const double cy = double(g.handle.y) + g.handle.h / 2.0 - g.pivot.y;
        const double half = std::hypot(std::fabs(g.handle.w) / 2.0 + kGripSize,
                                       std::fabs(g.handle.h) / 2.0 + kGripSize);
        // Distance to the handle's centre plus its half diagonal is an upper bound, which holds
        // however the handle lies about the pivot.
        reach = std::max(reach, std::hypot(cx, cy) + half);
    }
    return std::min(reach + kViewportMargin, formDiagonal(g));
}

Viewport viewportAbout(PointF pivot, double radius, int formWidth, int formHeight) {
    const int fw = std::max(formWidth, 0), fh = std::max(formHeight, 0);
    // Written as !(radius >= 0) so that a NaN radius is caught along with a negative one.
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y) || !(radius >= 0))
        return {{0, 0, fw, fh}, radius};
    // Clamped in double before the cast, so that no radius makes it undefined.
    auto cut = [](double v, int hi) { return int(std::clamp(v, 0.0, double(hi))); };
    const int left = cut(std::floor(pivot.x - radius), fw);
    const int right = cut(std::ceil(pivot.x + radius), fw);
    const int top = cut(std::floor(pivot.y - radius), fh);
    const int bottom = cut(std::ceil(pivot.y + radius), fh);
    // The radius is returned uncut although the rectangle may be smaller. For pivot.x 100.5 and
    // radius 64 the sides are 36 and 165, a width of 129.
    return {{left, top, right - left, bottom - top}, radius};
}

Viewport viewportAbout(PointF pivot, double radius, const RulerGeometry& g) {
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y) || !(radius >= 0))
        return {cutShown(0, 0, g.formWidth, g.formHeight, g), radius};
    return {cutShown(pivot.x - radius, pivot.y - radius, pivot.x + radius, pivot.y + radius, g),
            radius};
}

Viewport fitViewport(const RulerGeometry& g) {
    // The reach already includes the margin; the slack comes on top. A reach of 200.3 gives a
    // radius of 249.
    const double radius = std::max(kViewportMinRadius, std::ceil(rulerReach(g) + kViewportSlack));
    return viewportAbout(g.pivot, radius, g);
}

Viewport followViewport(const RulerGeometry& g, float barAngleDeg, const Viewport& current) {
    const double reach = rulerReach(g);
    // Radius 0 marks a rectangle from tightViewport. It is kept while it holds the ruler, then
    // replaced by the square, after which the loop below takes over.
    if (!(current.radius > 0)) {
        return contains(current.rect, tightViewport(g, barAngleDeg).rect) ? current
                                                                          : fitViewport(g);
    }
    // The radius only grows here: 249 against a reach of 500 goes to 373.5, then 560.25. The
    // square is cut anew even at an unchanged radius, because the pivot may have moved.
    double radius = current.radius;
    while (radius < reach)
        radius *= kViewportGrowth; // the reach is bounded by the form: this ends
    return viewportAbout(g.pivot, radius, g);
}

Viewport tightViewport(const RulerGeometry& g, float barAngleDeg) {
    std::vector<PointF> pts;
    if (std::isfinite(g.barWidth) && g.barWidth > 0 && std::isfinite(g.barHeight) &&
        std::isfinite(barAngleDeg))
        pts = turnedRect(g.pivot, barAngleDeg, g.barWidth, g.barHeight);
    if (finite(g.handle)) {
        // Two opposite corners are enough, since the handle's rectangle is not turned.
        pts.push_back({g.handle.x - kGripSize, g.handle.y - kGripSize});
        pts.push_back({g.handle.x + g.handle.w + kGripSize, g.handle.y + g.handle.h + kGripSize});
    }
    double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    for (const auto& p : pts) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        l = std::min(l, double(p.x));
        t = std::min(t, double(p.y));
        r = std::max(r, double(p.x));
        b = std::max(b, double(p.y));
    }
    // With no finite point l stays above r, and the smallest square about the pivot stands in.
    if (!(l <= r)) return viewportAbout(g.pivot, kViewportMinRadius, g);
    const RectI box = cutShown(l - kViewportMargin, t - kViewportMargin, r + kViewportMargin,
                               b + kViewportMargin, g);
    if (box.w <= 0 || box.h <= 0) return viewportAbout(g.pivot, kViewportMinRadius, g);
    // Radius 0 is the mark followViewport tests for.
    return {box, 0};
}

RulerGeometry barPiece(const RulerGeometry& g, float barAngleDeg, double from, double to,
                       bool withHandle) {
    const double a = double(barAngleDeg) * 3.14159265358979323846 / 180;
    RulerGeometry p = g;
    const double end = std::isfinite(to) ? std::min(to, double(g.barWidth)) : double(g.barWidth);
    // Slides the pivot along the bar's direction: at 90 degrees, from = 100 moves it 100 units in
    // y. The handle keeps its place in the form.
    p.pivot = {float(g.pivot.x + from * std::cos(a)), float(g.pivot.y + from * std::sin(a))};
    // When `from` equals the bar's width this is 0, which tightViewport takes as no bar, leaving
    // the handle alone.
    p.barWidth = float(end - from);
    if (!withHandle) p.handle = {NAN, NAN, NAN, NAN};
    return p;
}

std::vector<double> barPieceStarts(const RulerGeometry& g, float barAngleDeg, double callArea,
                                   int currentPieces, double hugWithin) {
    // Without a bar or an angle there is nothing to split, but one start is still returned, for
    // the piece that holds the handle.
    if (!(std::isfinite(g.barWidth) && g.barWidth > 0 && std::isfinite(barAngleDeg))) return {0};
    // A piece s long and t high, turned by a, leaves in each corner of its rectangle a
    // right triangle whose corner lies max(s, t)·|sin 2a|/2 from the piece. The margin and
    // a unit of rounding at either end add up to (margin + 2)·√2 on the diagonal. The
    // handle, which stands off the bar's middle, then has a piece to itself: beside a bar's
    // piece it would widen that piece's rectangle.
    const double spread =
        std::fabs(std::sin(2 * double(barAngleDeg) * 3.14159265358979323846 / 180)) / 2;
    const double room = hugWithin - (kViewportMargin + 2) * std::sqrt(2.0);
    int fewest = 1;
    // A 1000 unit bar at 45 degrees has spread 0.5, and hugWithin 48 leaves room of about 39.5:
    // 500 / 39.5 rounds up to 13 bar pieces, plus one for the handle, so 14.
    if (std::isfinite(hugWithin) && double(g.barWidth) * spread > room)
        fewest = room > 0 ? int(std::clamp(std::ceil(double(g.barWidth) * spread / room) + 1, 1.0,
                                           double(kMaxHuggingPieces)))
                          : kMaxHuggingPieces;
    const bool handleApart = fewest > 1;
    // Once hugging needs more than kMaxBarPieces, fewest and most are equal and cost no longer has
    // a say.
    const int most = std::max(fewest, kMaxBarPieces);
    const auto startsOf = [&](int n) {
        // For a 300 unit bar and n = 4 the starts are 0, 75, 150, 225, or 0, 100, 200, 300 when
        // the handle stands apart.
        const int barPieces = handleApart && n > 1 ? n - 1 : n;
        std::vector<double> starts;
        for (int k = 0; k < barPieces; ++k)
            starts.push_back(double(g.barWidth) / barPieces * k);
        if (barPieces < n) starts.push_back(double(g.barWidth));
        return starts;
    };
    const auto area = [](const Viewport& v) { return double(v.rect.w) * double(v.rect.h); };
    const auto cost = [&](int n) {
        const std::vector<double> starts = startsOf(n);
        double sum = 0;
        for (int k = 0; k < n; ++k)
            sum += callArea +
                   area(tightViewport(barPiece(g, barAngleDeg, starts[std::size_t(k)],
                                               k + 1 < n ? starts[std::size_t(k) + 1] : INFINITY,
                                               k + 1 == n),
                                      barAngleDeg));
        return sum;
    };
    // The count in use may fall outside the range after the bar turned or changed length, so it is
    // clamped before its cost becomes the yardstick.
    const int current = std::clamp(currentPieces, fewest, most);
    const double kept = cost(current);
    int best = current;
    double bestCost = kept;
    for (int n = fewest; n <= most; ++n) {
        if (n == current) continue;
        const double c = cost(n);
        if (c < bestCost) {
            best = n;
            bestCost = c;
        }
    }
    // Against a kept cost of 1000, a best of 920 changes nothing while 890 switches.
    if (best != current && bestCost > kept * 0.9) best = current;
    return startsOf(best);
}

Viewport followTightViewport(const RulerGeometry& g, float barAngleDeg, const Viewport& current) {
    const Viewport tight = tightViewport(g, barAngleDeg);
    const RectI& t = tight.rect;
    // The old viewport is returned unchanged, so the window keeps its size and place.
    if (contains(current.rect, t)) return current;
    // A rectangle 1600 wide gets 100 on each side; one 300 wide gets the minimum of 48.
    const int dx = int(std::max(kViewportSlack, std::ceil(t.w / 16.0)));
    const int dy = int(std::max(kViewportSlack, std::ceil(t.h / 16.0)));
    const RectI grown = cutShown(double(t.x) - dx, double(t.y) - dy, double(t.x) + t.w + dx,
                                 double(t.y) + t.h + dy, g);
    if (grown.w <= 0 || grown.h <= 0) return tight;
    return {grown, 0};
}

} // namespace qm
