// The ruler window's form is twice the screen, centred on it, and every computation
// works in its coordinates. What the window system gets is only a viewport of it. At
// rest that is the smallest rectangle that holds the bar, the handle (with its grips)
// and the angle label, so that a compositor which picks windows by their whole
// rectangle, not by their input shape, finds nothing of the ruler beside the bar.
// During a gesture it is a square about the pivot: the reach of the ruler from its
// pivot does not change when the bar turns at a fixed length, so turning in a drag
// resizes the window once at most, and moving the ruler moves the window only.
#pragma once

#include "handle_geometry.h"

#include <cmath>
#include <vector>

namespace qm {

// Beyond the ruler's reach: room for antialiased edges.
inline constexpr double kViewportMargin = 4;
// At rest the viewport holds a little more than the ruler, so that the handle placed
// at the bar's far end by an angle button (up to half a handle's diagonal farther
// than a drag leaves it) needs no resize.
inline constexpr double kViewportSlack = 48;
// How much the viewport grows at a time when the ruler leaves it during a gesture.
inline constexpr double kViewportGrowth = 1.5;
// The smallest half-side, so that a tiny ruler still has a window to live in.
inline constexpr double kViewportMinRadius = 64;

// What the viewport must hold, in form coordinates.
struct RulerGeometry {
    PointF pivot;       // the bar's top-left corner
    float barWidth = 0; // a width of 0 or less (or not a number) draws no bar
    float barHeight = 0;
    RectF handle; // the handle's rectangle, unturned
    int formWidth = 0, formHeight = 0;
    // The part of the form on the desktop: a viewport is cut to it, since nothing off
    // every monitor needs drawing. Empty: the whole form. Where a ruler has nothing
    // there (moved off the desktop by someone else), it is cut to the form instead.
    RectI desktop;
};

struct Viewport {
    RectI rect;        // in form coordinates, inside 0..formWidth × 0..formHeight
    double radius = 0; // the half-side of the square about the pivot it was cut from
    bool operator==(const Viewport&) const = default;
};

// How far from the pivot anything of the ruler reaches (bar corners, handle with its
// grips, the margin): the same at every angle of the bar. Parts that are not finite
// are left out; the reach never exceeds what the form can show.
double rulerReach(const RulerGeometry& g);

// The square of half-side `radius` about `pivot`, in whole units, cut to the form.
Viewport viewportAbout(PointF pivot, double radius, int formWidth, int formHeight);
// The same cut to the desktop as well (see RulerGeometry::desktop).
Viewport viewportAbout(PointF pivot, double radius, const RulerGeometry& g);

// At rest: the smallest viewport (with slack) that holds the ruler.
Viewport fitViewport(const RulerGeometry& g);

// During a gesture: `current` while it still holds the ruler, otherwise grown in
// steps of kViewportGrowth until it does (one resize, however far the pointer went).
// From the rectangle at rest (radius 0), the square of fitViewport once the ruler
// leaves it.
Viewport followViewport(const RulerGeometry& g, float barAngleDeg, const Viewport& current);

// The smallest rectangle that holds the ruler (bar corners, handle with its grips, the
// margin), cut to the form: the window at rest, and during a gesture too for a window
// system that moves, resizes and repaints a window in one step, where every update
// costs in proportion to the window's area (a layered window on Windows). Its radius
// is 0.
Viewport tightViewport(const RulerGeometry& g, float barAngleDeg);

// During a gesture, for such a window system: `current` while it still holds the
// ruler's tight rectangle; otherwise that rectangle with room to grow on every side (a
// sixteenth of its width and height, at least kViewportSlack), cut to the form. A drag
// then resizes the window a few times rather than at every move (a new size costs a
// new bitmap); at its end the window goes back to the tight rectangle.
Viewport followTightViewport(const RulerGeometry& g, float barAngleDeg, const Viewport& current);

// The bar in pieces along its length, one window each, for a window system where a
// window's update costs a fixed amount (`callArea`: the same cost as that many square
// units of window) plus an amount per unit of its area: a long bar at a slant then
// hands the system far less than its bounding box. Gives where each piece starts, in
// units along the bar from the pivot (the first at 0; the last piece also holds the
// handle), for the count of pieces (up to kMaxBarPieces) that costs least; the current
// count stays unless another saves more than a tenth, so a drag does not flicker
// between two.
// With `hugWithin` finite, for a compositor that picks the window its modifier drag
// takes by the window's rectangle: at least as many pieces (up to kMaxHuggingPieces) as
// keep every piece's tight rectangle within that many units of the bar or the handle, so
// that such a drag that far beside a slanted bar takes the window below. Cut so, the
// handle has the last piece to itself (it starts at the bar's end).
inline constexpr int kMaxBarPieces = 4;
inline constexpr int kMaxHuggingPieces = 32;
inline constexpr double kHugWithin = 48;
std::vector<double> barPieceStarts(const RulerGeometry& g, float barAngleDeg, double callArea,
                                   int currentPieces = 1, double hugWithin = INFINITY);
// The part of the ruler from `from` units along the bar onward, handle included when
// `withHandle`, up to `to` units (the bar's end when `to` is not finite).
RulerGeometry barPiece(const RulerGeometry& g, float barAngleDeg, double from, double to,
                       bool withHandle);

} // namespace qm
