// The desktop the ruler lives on: the monitors, each a rectangle in the desktop's
// logical coordinates with its scale, one of them primary. The front end hands it over
// at start and on every change; the form, the keys and the viewport work from it.
#pragma once

#include "handle_geometry.h"

#include <vector>

namespace qm {

struct Monitor {
    RectI rect;
    double scale = 1; // device pixels per logical unit
    bool primary = false;
    bool operator==(const Monitor&) const = default;
};

class Desktop {
  public:
    // A desktop of one 1920 × 1080 monitor, for when the system tells of none.
    Desktop();
    // Monitors without area are left out; with none left, the one-monitor default.
    // The first one marked primary is the primary; with none marked, the first.
    explicit Desktop(std::vector<Monitor> monitors);
    static Desktop single(RectI rect, double scale = 1) { return Desktop({{rect, scale, true}}); }

    const std::vector<Monitor>& monitors() const { return monitors_; }
    const Monitor& primary() const { return monitors_[primary_]; }
    // The smallest rectangle that holds every monitor.
    RectI bounds() const;
    // The monitor that holds the point (whole units, right and bottom edges excluded),
    // or nullptr when none does.
    const Monitor* monitorAt(double x, double y) const;
    // The point itself when a monitor holds it, otherwise the nearest point of the
    // nearest monitor.
    void nearestPoint(double& x, double& y) const;
    bool operator==(const Desktop&) const = default;

  private:
    std::vector<Monitor> monitors_;
    std::size_t primary_ = 0;
};

// A window place that is no monitor's exact rectangle: some window managers take an
// undecorated window of a monitor's size for a full-screen one (mutter then keeps it
// there). Where `place` is a monitor's rectangle it loses one unit on the side where
// `drawn` (what is painted in it) leaves the most room; otherwise it is unchanged.
RectI notMonitorSized(RectI place, const RectF& drawn, const Desktop& desktop);

// Where a window of `size` (its outer width and height) opens beside the ruler: inside
// `work` (the work area of the monitor that holds the zero point), never over the zero
// point (zeroX, zeroY), the very point a user lays on what is measured, and clear of
// `ruler` (the ruler's bounding box) where there is room: left of it, right of it,
// below it or above it, in that order, centred on the zero point along the other side,
// or else in a corner of the work area; where none is clear, the place that covers
// least of the ruler. Left comes first: the bar starts pointing right, and the angle
// buttons turn it down or up from its zero point, all clear of a window on its left. A
// window larger than the work area keeps its top-left corner in it.
RectI besideRuler(RectI size, const RectI& ruler, int zeroX, int zeroY, const RectI& work);

} // namespace qm
