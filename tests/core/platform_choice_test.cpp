#include "platform_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformChoice, TakesX11WheneverThereIsADisplayAndEndsClearlyWithout) {
    const struct {
        const char *qpa, *display, *wayland;
        const char* platform; // nullptr: left as it is
        bool fail, tellWayland, note;
    } cases[] = {
        {nullptr, ":0", nullptr, "xcb", false, false, false},
        {"wayland", ":0", "wayland-0", "xcb", false, false, true},
        {"wayland-egl", ":1", nullptr, "xcb", false, false, true},
        {"offscreen", nullptr, nullptr, nullptr, false, false, false}, // a test's choice
        {"xcb", ":0", nullptr, nullptr, false, false, false},
        {"", ":0", nullptr, "xcb", false, false, false},
        {"wayland", nullptr, "wayland-0", nullptr, true, true, true},
        {nullptr, "", "wayland-0", nullptr, true, true, true},
        {nullptr, nullptr, nullptr, nullptr, true, false, true},
    };
    for (const auto& c : cases) {
        const qm::PlatformChoice got = qm::choosePlatform(c.qpa, c.display, c.wayland);
        // A null pointer may not go into std::string, so an absent input prints as "-".
        const std::string at = std::string(c.qpa ? c.qpa : "-") + " " +
                               (c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-");
        // An unset platform becomes "(kept)" on both sides, so an unexpected override fails as
        // well.
        EXPECT_EQ(got.platform.value_or("(kept)"), c.platform ? c.platform : "(kept)") << at;
        EXPECT_EQ(got.fail, c.fail) << at;
        EXPECT_EQ(got.tellWayland, c.tellWayland) << at;
        EXPECT_EQ(!got.note.empty(), c.note) << at;
    }
}

// The window places itself, unmanaged, under weston's manager, which ignores a managed
// window's own place, and under KWin on Wayland; a window that mutter manages on
// Wayland keeps its square at rest. The manager moves the window only where the
// monitors' scales differ, and never one that places itself.
TEST(WindowMoves, TheProgramMovesItsWindowUnlessTheScalesDiffer) {
    const struct {
        const char* name;
        bool xwayland, scalesDiffer, itself, square, manager;
    } cases[] = {{"Weston WM", true, false, true, false, false},
                 {"Weston WM", true, true, true, false, false},
                 {"Openbox", false, false, false, false, false},
                 {"KWin", false, false, false, false, false},
                 {"KWin", true, false, true, false, false},
                 {"KWin", true, true, true, false, false},
                 {"GNOME Shell", false, false, false, false, false},
                 {"GNOME Shell", true, false, false, true, false},
                 {"Mutter", true, false, false, true, false},
                 {"Mutter", true, true, false, true, true},
                 {"Mutter (Muffin)", false, false, false, false, false},
                 {"", false, false, false, false, false},
                 {"", true, false, true, false, false},
                 {"Openbox", false, true, false, false, true},
                 {"KWin", false, true, false, false, true},
                 {"", false, true, false, false, true}};
    for (const auto& c : cases) {
        // Only weston's shell keeps no window minimised.
        EXPECT_EQ(qm::managerMinimises(c.name), std::string_view(c.name) != "Weston WM") << c.name;
        EXPECT_EQ(qm::placesItself(c.name, c.xwayland), c.itself) << c.name << " " << c.xwayland;
        EXPECT_EQ(qm::restsInTheSquare(c.name, c.xwayland), c.square)
            << c.name << " " << c.xwayland;
        EXPECT_EQ(qm::managerMovesTheWindow(c.name, c.xwayland, c.scalesDiffer), c.manager)
            << c.name << " " << c.xwayland << " " << c.scalesDiffer;
    }
}

// The Qt ruler's long bar hugs in pieces only where it places itself on an XWayland
// that hands the compositor no input region: KWin's and weston's before 24.1.
TEST(WindowMoves, TheQtRulerHugsTheBarWhereXWaylandGivesNoInputRegion) {
    const struct {
        const char* name;
        bool xwayland;
        unsigned release;
        bool hug;
    } cases[] = {{"KWin", true, 12201009, true},       {"KWin", true, 12401006, false},
                 {"Weston WM", true, 12201009, true},  {"Weston WM", true, 12400999, true},
                 {"Weston WM", true, 12401000, false}, {"GNOME Shell", true, 12201009, false},
                 {"KWin", false, 12101007, false},     {"Openbox", false, 12101007, false},
                 {"", true, 12201009, true},           {"", false, 12101007, false}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::xwaylandPiecesHug(c.name, c.xwayland, c.release), c.hug)
            << c.name << " " << c.xwayland << " " << c.release;
}

// Only weston's session (Wayland with no desktop named) shows a window's pixels outside
// its shape; KDE's and GNOME's, and every X session, cut the picture to it.
TEST(WindowMoves, OnlyWestonsSessionShowsPixelsOutsideTheShape) {
    const struct {
        const char* desktops;
        bool wayland, outside;
    } cases[] = {{"", true, true},   {"KDE", true, false},  {"GNOME", true, false},
                 {"", false, false}, {"KDE", false, false}, {"ubuntu:GNOME", true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::showsPixelsOutsideTheShape(c.desktops, c.wayland), c.outside)
            << c.desktops << (c.wayland ? " on Wayland" : " on X11");
}

// GNOME's name anywhere in the session's list of desktops, and only as a whole name.
TEST(WindowMoves, TheTaskBarWindowStaysMappedOnGnomesDesktopOnly) {
    const struct {
        const char* desktops;
        bool mapped;
    } cases[] = {{"GNOME", true},
                 {"ubuntu:GNOME", true},
                 {"GNOME-Classic:GNOME", true},
                 {"GNOME:GNOME-Flashback", true},
                 {"GNOME-Flashback", false},
                 {"KDE", false},
                 {"X-Cinnamon", false},
                 {"", false},
                 {":", false},
                 {"gnome", false},
                 {"GNOMEX:KDE", false}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::taskWindowMappedAllAlong(c.desktops), c.mapped) << c.desktops;
}

} // namespace
