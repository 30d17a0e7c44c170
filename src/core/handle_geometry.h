// The round handle behaves like a selection frame: a left press within the grip
// size of a corner resizes it, anywhere else moves it, both kept inside the window.
#pragma once

#include <vector>

namespace qm {

inline constexpr float kGripSize = 3.0f;
inline constexpr float kMinHandleSide = 15.0f;

struct PointF {
    float x = 0, y = 0;
};
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
};

enum class Grip { Move, TopLeft, TopRight, BottomLeft, BottomRight };

// Which action a press at `p` (window coordinates) on `handle` starts.
Grip gripAt(const RectF& handle, PointF p);

// Whether `p` lies on the handle, its corner grips included.
bool handleContains(const RectF& handle, PointF p);

// The handle's rectangle while dragging: `atPress` is the rectangle when the button
// went down at `press`, and the pointer is now at `now`.
RectF dragHandle(Grip grip, const RectF& atPress, PointF press, PointF now, float clientW,
                 float clientH);

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const RectI&) const = default;
};

// A convex polygon, corners in order.
using Convex = std::vector<PointF>;

// The four corners, in window coordinates, of a `width` × `height` rectangle turned
// `angleDeg` clockwise about its top-left corner at `pivot`.
Convex turnedRect(PointF pivot, float angleDeg, float width, float height);

// The area that `shapes` cover, as whole-unit rectangles in bands of `band` rows, each
// band's rectangles sorted by x and apart from each other (y-x banded, as region
// code wants them), grown by `margin` on every side and clipped to 0..clipW × 0..clipH.
// A unit square is taken when the shapes touch any part of it. Shapes with a
// non-finite corner are left out.
std::vector<RectI> bandCover(const std::vector<Convex>& shapes, int band, float margin, int clipW,
                             int clipH);

} // namespace qm
