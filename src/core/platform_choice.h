// Which Qt platform the ruler runs on under Linux. The ruler places its window itself,
// shapes its input and stays on top: what only X11 (or XWayland) gives an ordinary
// client. So it takes X11 whenever an X display is there, even where the environment
// names Wayland; with none it ends with a clear word rather than Qt's abort.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm {

struct PlatformChoice {
    // The value for QT_QPA_PLATFORM; unset: leave it as it is (a test's offscreen).
    std::optional<std::string> platform;
    std::string note;         // one line for stderr, or empty
    bool fail = false;        // no display to run on: end with status 1 after the note
    bool tellWayland = false; // a Wayland session without XWayland: say so in a box too
};

// From QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY (nullptr: not set).
PlatformChoice choosePlatform(const char* qpa, const char* display, const char* waylandDisplay);

} // namespace qm

namespace qm {

// Whether the ruler's window places itself, unmanaged (override-redirect), under this X
// window manager (named in its _NET_WM_NAME), `onXWayland` when the X server is a
// Wayland compositor's. Under weston's manager, which ignores a managed window's own
// place (the ruler would neither start in place nor follow its own drags) and draws a
// shadow round every undecorated window, its transparent parts included. And under
// every Wayland compositor (KWin, mutter): one that manages the window shows it, for a
// frame or more, at its old place with its new size or the reverse while it grows or
// shrinks during a drag, and takes a modifier drag anywhere in its rectangle for it.
bool placesItself(std::string_view windowManagerName, bool onXWayland);

// Whether this X window manager keeps a window minimised with a way back to it (a task
// bar): weston's shell keeps none, and maps a window that asks to start minimised as
// any other, so a ruler hidden there to be minimised could never come back.
bool managerMinimises(std::string_view windowManagerName);

// Who moves the ruler's window while the bar is dragged. Its own moves follow the
// pointer exactly from the first motion on every manager that honours a client's
// placing of its own window; a manager's interactive move starts only at the first
// motion it hears of and loses that step. The manager moves it where the monitors
// differ in scale, since the toolkit's logical coordinates jump from one such monitor
// to the next while the manager's move keeps the window's device pixels under the
// pointer; never a window that places itself, which no manager moves.
bool managerMovesTheWindow(std::string_view windowManagerName, bool onXWayland,
                           bool monitorScalesDiffer);

} // namespace qm
