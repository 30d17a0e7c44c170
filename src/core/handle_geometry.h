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

// Whole-unit rectangles (x, y, w, h) that together cover the bar: a `width` × `height`
// rectangle turned `angleDeg` clockwise about its top-left corner at `pivot`. The bar
// is cut into short pieces so a diagonal bar's cover stays close to its own area.
struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
};
std::vector<RectI> barCover(PointF pivot, float angleDeg, float width, float height,
                            float margin = 2.0f);

} // namespace qm
