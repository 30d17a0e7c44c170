"""A user's road through the settings window: open it from the ruler's menu, press an
angle button, see the bar turn, read the current angle, quit from the exit picture.
Runs inside its own D-Bus session (see CMakeLists.txt): the windows' controls are
read from outside through the accessibility bus."""

import unittest

import pyatspi

from e2e_lib import (BAR_ALPHA, BAR_PLAIN, E2ETest, GREEN_YELLOW, ROOT_GREY, Program, bar_point, blend, near,
                     wait_for)

START_ANGLE = 4.39870452880859


def find(node, predicate, depth=0):
    if node is None or depth > 12:
        return None
    try:
        if predicate(node):
            return node
        for child in node:
            hit = find(child, predicate, depth + 1)
            if hit is not None:
                return hit
    except Exception:  # a node that went away while walking
        return None
    return None


def settings_window():
    desktop = pyatspi.Registry.getDesktop(0)
    return find(desktop, lambda n: n.getRoleName() in ("frame", "window", "dialog", "filler")
                and n.name == "Quillmark V1.3")


def centre(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


class SettingsRoad(E2ETest):
    def test_an_angle_button_turns_the_bar(self):
        self.session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        program = Program(self.session)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        wait_for(lambda: near(self.session.screenshot().pixel(*bar_point(150, BAR_PLAIN, START_ANGLE)),
                              blend(GREEN_YELLOW, BAR_ALPHA)), what="the bar on screen")

        # Right click on the bar; the first item opens the settings window.
        x, y = bar_point(150, BAR_PLAIN, START_ANGLE)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.1, "click", 3,
                             "sleep", 0.5)
        self.session.xdotool("key", "--delay", "100", "Down", "Return")
        window = wait_for(settings_window, timeout=20, step=0.3, what="the settings window")

        button = find(window, lambda n: n.getRoleName() == "push button" and n.name == "90°")
        self.assertIsNotNone(button)
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press") if "Press" in names else 0)

        current = find(window, lambda n: n.getRoleName() == "label"
                       and n.description == "現在の角度")
        self.assertIsNotNone(current)
        wait_for(lambda: current.name == "90", timeout=5, what="the current angle 90")

        # The bar now points straight down from the pivot, clear of the settings window.
        shot = wait_for(lambda: (s := self.session.screenshot("settings-90")) and
                        near(s.pixel(*bar_point(250, BAR_PLAIN, 90)), blend(GREEN_YELLOW, BAR_ALPHA)) and s,
                        what="the turned bar")
        self.assertTrue(near(shot.pixel(*bar_point(290, BAR_PLAIN, 90)), blend(GREEN_YELLOW, BAR_ALPHA)))
        self.assertTrue(near(shot.pixel(*bar_point(310, BAR_PLAIN, 90)), ROOT_GREY))  # past its end
        self.assertTrue(near(shot.pixel(*bar_point(250, -8, 90)), ROOT_GREY))
        # Where the bar was, no bar colour any more.
        self.assertFalse(near(shot.pixel(*bar_point(250, BAR_PLAIN, START_ANGLE)),
                              blend(GREEN_YELLOW, BAR_ALPHA), tolerance=20))

        # Quit from the exit picture.
        exit_picture = find(window, lambda n: n.name == "Quillmarkを終了する")
        self.assertIsNotNone(exit_picture)
        ex, ey = centre(exit_picture)
        self.session.xdotool("mousemove", ex, ey, "sleep", 0.1, "click", 1)
        self.assertEqual(program.wait_exit(10), 0)


if __name__ == "__main__":
    unittest.main()
