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
// KWin on Wayland, which draws a window it manages as nothing for a frame whenever it
// grows or shrinks. Not under mutter (GNOME), which moves an unmanaged window's surface
// late on a busy machine, so that the pointer's places during a bar drag come measured
// against the old place and the ruler overshoots; the window it manages is shown off
// its place for a frame or two at a resize instead (see restsInTheSquare).
bool placesItself(std::string_view windowManagerName, bool onXWayland);

// Whether the ruler's window keeps the square about its zero point at rest too, so that
// turning the bar by a handle drag needs no resize: where a Wayland compositor manages
// it (mutter), since each resize there shows the ruler off its place for a frame or
// two. Elsewhere the window at rest is only the ruler's box, since such a compositor
// and an unmanaged window's one pick the window a modifier drag moves by its whole
// rectangle.
bool restsInTheSquare(std::string_view windowManagerName, bool onXWayland);

// Whether this X window manager keeps a window minimised with a way back to it (a task
// bar): weston's shell keeps none, and maps a window that asks to start minimised as
// any other, so a ruler hidden there to be minimised could never come back.
bool managerMinimises(std::string_view windowManagerName);

// Whether the session's window manager keeps a window minimised, with a way back to it,
// as far as a program that cannot read the manager's name (Quillmark.exe under wine)
// can tell from its environment: a Wayland session that names no desktop (in
// XDG_CURRENT_DESKTOP) is taken for weston's bare shell, which keeps none (see
// managerMinimises). There the ruler stays rather than hide for good.
bool sessionKeepsMinimised(std::string_view currentDesktops, bool waylandSession);

// Whether the session's compositor shows an X window's whole picture, whatever its
// bounding shape, as far as Quillmark.exe under wine can tell: as weston does, whose
// session is taken for one on Wayland that names no desktop (see sessionKeepsMinimised).
// Wine cuts a layered window's shape to its pixels that are not transparent and draws
// only inside it, so there a pixel that turns transparent keeps its old colour unless
// it is first handed over all but transparent (KWin's and mutter's compositors cut the
// picture to the shape; mutter takes an empty shape for none).
bool showsPixelsOutsideTheShape(std::string_view currentDesktops, bool waylandSession);

// Whether Quillmark.exe, under wine, keeps its task-bar window (the owner of its other
// windows) mapped all along, as one fully transparent pixel, rather than only while the
// program is minimised: on GNOME's desktop (named in XDG_CURRENT_DESKTOP, a list split
// by colons), whose manager takes a window that is mapped already minimised for a Normal
// one, so that the ruler hidden with it could never be restored. Minimising is then the
// manager's own iconify of a window it has. Elsewhere it stays unmapped: mapped all
// along under KWin, it cost the ruler the keys after a click on the bar.
bool taskWindowMappedAllAlong(std::string_view currentDesktops);

// Whether the long bar's pieces hug it at rest (see barPieceStarts), as far as
// Quillmark.exe under wine can tell: in every Wayland session. KWin and weston pick the
// window their modifier drag takes by its whole rectangle (XWayland hands them no shape
// of wine's windows: only an input shape, which wine never sets, and only from XWayland
// 24.1). mutter goes by the X shape, but on a busy machine now and then takes such a
// drag for the window whose rectangle holds the pointer (8 of 19 drags beside a slanted
// bar, beside two other nested desktops on the same two cores; none of 14 once the
// pieces hugged it).
bool barPiecesHug(bool waylandSession);

// Whether the Qt ruler shows a long slanted bar at rest in pieces that hug it (see
// barPieceStarts): where it places itself on XWayland (KWin's, weston's), older than
// 24.1 (by the X server's release number). Those compositors pick the window their
// modifier drag takes by its surface, and XWayland hands a window's input shape on as its
// surface's input region only from 24.1: before, the whole rectangle counts. mutter,
// which manages the window, goes by the X shape.
inline constexpr unsigned kXWaylandInputRegionRelease = 12401000; // 24.1.0
bool xwaylandPiecesHug(std::string_view windowManagerName, bool onXWayland,
                       unsigned xServerRelease);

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
