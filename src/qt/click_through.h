// Lets the pointer through everywhere but the given region of a top-level window.
#pragma once

class QWidget;
class QRegion;

namespace qm {

// `region` is in the window's logical coordinates. On X11 with no window manager the
// region becomes the window's input shape, which keeps the painted edges
// antialiased; under a window manager, whose frame would take the clicks, it
// becomes the window's shape. Elsewhere (Windows' layered windows let the pointer
// through transparent pixels; the offscreen platform has no shapes) nothing is done.
void applyClickThrough(QWidget* window, const QRegion& region);

// Whether applyClickThrough does anything here (so the region is worth computing).
bool clickThroughActive();

} // namespace qm
