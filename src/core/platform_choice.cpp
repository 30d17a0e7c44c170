/*
 * Decides from plain strings and flags how the ruler gets its window under Linux. choosePlatform
 * picks the Qt platform or reports that there is no display. The functions after it answer
 * questions about window manager and session, several of them built on placesItself, so a change
 * to its name tests shifts the others too. They keep no state.
 */
#include "platform_choice.h"

#include <string_view>

namespace qm {

namespace {
bool set(const char* v) {
    return v && *v;
}
} // namespace

PlatformChoice choosePlatform(const char* qpa, const char* display, const char* waylandDisplay) {
    PlatformChoice c;
    // An empty variable is treated as unset. A list such as "wayland;xcb" contains "wayland", so
    // it goes on to the display test.
    const std::string_view asked = set(qpa) ? qpa : "";
    // Any other platform named (offscreen, xcb, vnc) is the user's or a test's choice.
    if (!asked.empty() && asked.find("wayland") == std::string_view::npos) return c;
    if (set(display)) {
        c.platform = "xcb";
        if (!asked.empty())
            c.note = "quillmark: the ruler needs X11; using XWayland (xcb) instead of " +
                     std::string(asked);
        return c;
    }
    c.fail = true;
    if (set(waylandDisplay)) {
        c.tellWayland = true;
        c.note = "quillmark: the ruler needs an X display; this Wayland session has none "
                 "(start XWayland)";
    } else {
        c.note = "quillmark: no display to show the ruler on (DISPLAY is not set)";
    }
    return c;
}

} // namespace qm

namespace qm {

namespace {
bool isMutter(std::string_view name) {
    // rfind with position 0 can match only at the start, so this is a prefix test that allows a
    // version after the name.
    return name.rfind("Mutter", 0) == 0 || name.rfind("GNOME Shell", 0) == 0;
}
} // namespace

bool placesItself(std::string_view windowManagerName, bool onXWayland) {
    // On XWayland an empty or unknown manager name also gives true, since only mutter's names are
    // excluded.
    return windowManagerName.rfind("Weston", 0) == 0 ||
           (onXWayland && !isMutter(windowManagerName));
}

bool restsInTheSquare(std::string_view windowManagerName, bool onXWayland) {
    return onXWayland && !placesItself(windowManagerName, onXWayland);
}

bool sessionKeepsMinimised(std::string_view currentDesktops, bool waylandSession) {
    return !waylandSession || !currentDesktops.empty();
}

bool showsPixelsOutsideTheShape(std::string_view currentDesktops, bool waylandSession) {
    // The exact opposite of sessionKeepsMinimised, so the two must change together.
    return waylandSession && currentDesktops.empty();
}

bool taskWindowMappedAllAlong(std::string_view currentDesktops) {
    while (!currentDesktops.empty()) {
        const auto colon = currentDesktops.find(':');
        // Whole entries are compared: "ubuntu:GNOME" matches at its second entry, "GNOME-Classic"
        // alone does not.
        if (currentDesktops.substr(0, colon) == "GNOME") return true;
        if (colon == std::string_view::npos) break;
        currentDesktops.remove_prefix(colon + 1);
    }
    return false;
}

bool barPiecesHug(bool waylandSession) {
    return waylandSession;
}

bool xwaylandPiecesHug(std::string_view windowManagerName, bool onXWayland,
                       unsigned xServerRelease) {
    return onXWayland && placesItself(windowManagerName, onXWayland) &&
           xServerRelease < kXWaylandInputRegionRelease;
}

bool managerMinimises(std::string_view windowManagerName) {
    return windowManagerName.rfind("Weston", 0) != 0;
}

bool managerMovesTheWindow(std::string_view windowManagerName, bool onXWayland,
                           bool monitorScalesDiffer) {
    return monitorScalesDiffer && !placesItself(windowManagerName, onXWayland);
}

} // namespace qm
