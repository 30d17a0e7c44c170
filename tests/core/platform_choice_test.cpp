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
        const std::string at = std::string(c.qpa ? c.qpa : "-") + " " +
                               (c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-");
        EXPECT_EQ(got.platform.value_or("(kept)"), c.platform ? c.platform : "(kept)") << at;
        EXPECT_EQ(got.fail, c.fail) << at;
        EXPECT_EQ(got.tellWayland, c.tellWayland) << at;
        EXPECT_EQ(!got.note.empty(), c.note) << at;
    }
}

// The manager moves the window only where it ignores a client's own place, or where
// the monitors' scales differ.
TEST(WindowMoves, TheProgramMovesItsWindowUnlessTheManagerIgnoresThat) {
    const struct {
        const char* name;
        bool scalesDiffer, manager;
    } cases[] = {{"Weston WM", false, true},
                 {"Openbox", false, false},
                 {"KWin", false, false},
                 {"GNOME Shell", false, false},
                 {"Mutter (Muffin)", false, false},
                 {"", false, false},
                 {"Openbox", true, true},
                 {"", true, true}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::managerMovesTheWindow(c.name, c.scalesDiffer), c.manager)
            << c.name << " " << c.scalesDiffer;
}

} // namespace
