// Lets the pointer through everywhere but the given region of a top-level window.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

// Whether a pointer button is held down on the X server now (a drag, a window
// manager's interactive move), and a way to be told once none is: `f` runs at the next
// release that leaves no button held. False (and `f` dropped) where that cannot be
// heard.
bool pointerButtonsHeld();
bool whenButtonsReleased(std::function<void()> f);
// Calls `pressed` at every press of a pointer button anywhere on the X server, on
// other clients' windows too; false where that cannot be heard.
bool watchPresses(std::function<void()> pressed);

// Keeps the window's pixels where they stand on the screen while the window grows or
// moves, until it is painted again (X's static bit gravity): a viewport that grows to the
// left or up would otherwise show the ruler shifted, or not at all, for a frame.
void keepPixelsOnScreen(QWidget* window);

// Whether the window's places are a window manager's to make (an X window manager
// runs): a place asked for is taken a moment later, at the window's ConfigureNotify.
bool placesAreTheManagers();

// Calls `placed` with the window's size in device pixels at each ConfigureNotify the X
// server sends for it.
void watchConfigures(QWidget* window, std::function<void(int, int)> placed);

// Sets the window's _NET_WM_WINDOW_TYPE list (before it is mapped).
void setWindowTypes(QWidget* window, const std::vector<const char*>& types);

// The running X window manager's name (_NET_WM_NAME of its check window), or empty.
std::string windowManagerName();

// Whether the X server is XWayland, a Wayland compositor's (its outputs' names).
bool onXWayland();

// Waits until the X server has handled every request sent so far (a round trip).
void syncWithServer();

// The X server's release number (its vendor's: XWayland 24.1.0 is 12401000), or 0.
unsigned xServerRelease();

// Whether the X server lacks the SHAPE extension the ruler needs to let clicks through
// (libxcb would drop the connection at the first shape request): the program then says
// so and ends.
bool shapeExtensionMissing();

// Keeps a window that places itself (unmanaged) above the managed ones in the X
// server's stacking: a manager that raises the window it activates there (weston) would
// otherwise have X hand the clicks on the bar to the window below, which it finds first.
void keepAboveManagedWindows(QWidget* window);

// Calls `changed` whenever a window manager starts or ends on the X display, so that
// the window's shapes can be made again for it (a manager's frame takes the clicks its
// client's input shape lets through, so with one the bounding shape is set too).
void watchWindowManager(std::function<void()> changed);

} // namespace qm
