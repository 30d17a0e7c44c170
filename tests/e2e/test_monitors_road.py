"""Both programs on the desktops people have: a real X server of two monitors (Xorg's
dummy driver), under openbox; a small 1366 × 768 screen; Qt's per-screen scaling; and
an environment that names Wayland."""

import math
import os
import shutil
import subprocess
import tempfile
import unittest

from e2e_lib import (BAR_ALPHA, BAR_PLAIN, CLICKLOG, E2ETest, GREEN_YELLOW, ROOT_GREY,
                     NestedDesktop, Program, bar_point, blend, clipboard, handle_drag, near,
                     read_line, wait_for, window_geometry)
from test_windows_road import EXE, PREFIX, WindowsProgram

START_ANGLE = 4.39870452880859
BAR = blend(GREEN_YELLOW, BAR_ALPHA)


class MonitorRoads:
    """The roads on two monitors, for either program (`start`)."""
    window_manager = True
    monitors = "right"
    primary_centre = (960, 540)
    to_monitor_2 = 1500  # how far a drag takes the ruler onto monitor 2

    def bar_at(self, angle, pivot, name=None, timeout=60):
        return wait_for(lambda: (s := self.session.screenshot(name)) and all(
            near(s.pixel(*bar_point(a, BAR_PLAIN, angle, pivot)), BAR, 8) for a in (30, 150, 280))
            and s, timeout=timeout, what=f"the bar at {angle}° from {pivot}")

    def click_bar(self, pivot, angle=START_ANGLE, button=1):
        x, y = bar_point(120, BAR_PLAIN, angle, pivot)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.3, "click", button,
                             "sleep", 0.6)

    def drag_bar(self, pivot, by, keys=()):
        return self.drag_bar_at(pivot, START_ANGLE, by, keys)

    def drag_bar_at(self, pivot, angle, by, keys=()):
        x, y = (round(c) for c in bar_point(150, BAR_PLAIN, angle, pivot))
        self.session.xdotool("mousemove", x, y, "sleep", 0.3,
                             *[a for k in keys for a in ("keydown", k)], "mousedown", 1)
        # A window manager's move starts at the first motion: a small one, as a hand's.
        self.session.xdotool("mousemove", x + (1 if by[0] > 0 else -1), y, "sleep", 0.2)
        for i in range(1, 11):
            self.session.xdotool("mousemove", x + round(by[0] * i / 10), y + round(by[1] * i / 10),
                                 "sleep", 0.05)
        self.session.xdotool("sleep", 0.3, "mouseup", 1, *[a for k in keys for a in ("keyup", k)],
                             "mousemove", 10, 10)
        return (pivot[0] + by[0], pivot[1] + by[1])

    def quit_from_the_menu(self, program, pivot, angle=START_ANGLE):
        self.click_bar(pivot, angle, button=3)
        self.session.xdotool("key", "--delay", "100", "Down", "Down", "Down", "Down", "Down", "Down", "Return")
        self.assertEqual(program.proc.wait(20), 0)

    def test_onto_monitor_2_an_arrow_key_keeps_it_there(self):
        self.start()
        self.bar_at(START_ANGLE, self.primary_centre)
        there = self.drag_bar(self.primary_centre, (self.to_monitor_2, 0))
        self.bar_at(START_ANGLE, there, name=f"{self.name}-monitor-2")
        self.click_bar(there)
        self.session.xdotool("key", "shift+Right", "sleep", 0.3, "mousemove", 10, 10)
        moved = (there[0] + 10, there[1])
        shot = self.bar_at(START_ANGLE, moved, name=f"{self.name}-monitor-2-key")
        self.assertTrue(near(shot.pixel(*bar_point(5, 3, START_ANGLE, there)), ROOT_GREY, 8))

    def test_the_handle_reaches_across_onto_monitor_2(self):
        self.start()
        p = self.primary_centre
        self.bar_at(START_ANGLE, p)
        reach = 3700 - p[0] if self.to_monitor_2 > 0 else 150 - p[0]
        handle_drag(self.session, (p[0] + 325, p[1] + 25), (p[0] + reach, p[1] + 25), pause=0.03)
        angle = math.degrees(math.atan2(25, reach))
        want = lambda s: all(near(s.pixel(*bar_point(a, BAR_PLAIN, angle, p)), BAR, 8)
                             for a in (200, abs(reach) - 200))
        wait_for(lambda: want(self.session.screenshot(f"{self.name}-stretched")), timeout=30,
                 what="the stretched bar")
        self.click_bar(p, angle)
        self.session.xdotool("key", "ctrl+c", "sleep", 0.3)
        text = wait_for(lambda: (t := clipboard(self.session)).startswith("長さ ") and t,
                        timeout=20, what="the copied line")
        self.assertGreater(float(text.split()[1].replace(",", ".")), 2600)

    def test_after_a_window_managers_move_the_ruler_answers_where_it_is_drawn(self):
        program = self.start()
        self.bar_at(START_ANGLE, self.primary_centre)
        # Alt+drag: openbox moves the window; the program is not asked.
        there = self.drag_bar(self.primary_centre, (300, 100), keys=("alt",))
        self.bar_at(START_ANGLE, there, name=f"{self.name}-alt-moved")
        self.quit_from_the_menu(program, there)

    def test_at_once_onto_monitor_2_then_left_a_stretch_an_alt_drag_and_the_menu(self):
        # The bar dragged onto monitor 2 the moment it is seen (the window manager may
        # still be taking in the new window): it stays there, and a key after it too.
        program = self.start()
        p = self.primary_centre
        self.bar_at(START_ANGLE, p, timeout=60)
        there = self.drag_bar(p, (self.to_monitor_2, 0))
        self.bar_at(START_ANGLE, there, name=f"{self.name}-at-once")
        self.click_bar(there)
        self.session.xdotool("key", "Left", "sleep", 0.3, "mousemove", 10, 10)
        there = (there[0] - 1, there[1])
        self.bar_at(START_ANGLE, there, name=f"{self.name}-at-once-left")
        # Back onto the primary, then stretched across onto monitor 2: x = 3700 (or
        # x = 150 with monitor 2 on the left).
        back = self.drag_bar(there, (p[0] - there[0], 0))
        self.bar_at(START_ANGLE, back, name=f"{self.name}-at-once-back")
        reach = (3700 if self.to_monitor_2 > 0 else 150) - back[0]
        handle_drag(self.session, (back[0] + 325, back[1] + 25), (back[0] + reach, back[1] + 25),
                    pause=0.03)
        angle = math.degrees(math.atan2(25, reach))
        self.bar_at(angle, back, name=f"{self.name}-at-once-stretched")
        self.click_bar(back, angle)
        self.session.xdotool("key", "ctrl+c", "sleep", 0.3)
        text = wait_for(lambda: (t := clipboard(self.session)).startswith("長さ ") and t,
                        timeout=20, what="the copied line")
        self.assertGreater(float(text.split()[1].replace(",", ".")), 2600)
        # An Alt+drag on the bar, then the menu on the bar where it is drawn.
        moved = self.drag_bar_at(back, angle, (0, 120), keys=("alt",))
        self.bar_at(angle, moved, name=f"{self.name}-at-once-alt")
        self.quit_from_the_menu(program, moved, angle)

    def test_a_click_beside_the_bar_leaves_the_keyboard_to_the_window_below(self):
        cx, cy = self.primary_centre
        log = self.session.spawn([CLICKLOG, str(cx - 300), str(cy - 200), "600", "400"],
                                 stdout=subprocess.PIPE, text=True, bufsize=1)
        self.assertEqual(read_line(log), "ready")
        self.start()
        wait_for(lambda: near(self.session.screenshot().pixel(
            *bar_point(200, BAR_PLAIN, START_ANGLE, self.primary_centre)),
            blend(GREEN_YELLOW, BAR_ALPHA, (40, 40, 160)), 8), timeout=30, what="the bar")
        # The ruler is clicked first, so it had the keyboard; then beside the bar.
        self.click_bar(self.primary_centre)
        self.session.xdotool("mousemove", cx - 100, cy - 120, "sleep", 0.3, "click", 1, "sleep",
                             0.6)
        self.assertEqual((read_line(log, 10) or "").split()[:2], ["press", "1"])
        self.session.xdotool("type", "k")
        self.assertEqual(read_line(log, 10), "key k")

    def zero_exactly_at(self, pivot, angle=START_ANGLE):
        """The bar starts at `pivot`: the bar just after it, none just before."""
        s = self.session.screenshot(f"{self.name}-zero")
        return (near(s.pixel(*bar_point(2, BAR_PLAIN, angle, pivot)), BAR, 12) and
                not near(s.pixel(*bar_point(-2, BAR_PLAIN, angle, pivot)), BAR, 12))

    def test_a_bar_drag_moves_the_ruler_exactly_from_the_first_motion(self):
        self.start()
        p = self.primary_centre
        self.bar_at(START_ANGLE, p)
        for by in ((100, 0), (0, 100), (-100, 0), (0, -100)):
            # 100 in 10 steps, with no small first motion for a manager to start on.
            x, y = (round(c) for c in bar_point(150, BAR_PLAIN, START_ANGLE, p))
            self.session.xdotool("mousemove", x, y, "sleep", 0.3, "mousedown", 1)
            for i in range(1, 11):
                self.session.xdotool("mousemove", x + by[0] * i // 10, y + by[1] * i // 10,
                                     "sleep", 0.03)
            self.session.xdotool("sleep", 0.2, "mouseup", 1, "mousemove", 10, 10)
            p = (p[0] + by[0], p[1] + by[1])
            wait_for(lambda: self.zero_exactly_at(p), timeout=10,
                     what=f"the zero point exactly at {p}")

    def test_a_sliver_moved_by_someone_else_is_the_whole_ruler_again(self):
        self.start()
        p = self.primary_centre
        self.bar_at(START_ANGLE, p)
        ids = self.session.xdotool("search", "--onlyvisible", "--name", self.window_name).split()
        self.assertTrue(ids, "the ruler's window")
        wid = ids[-1]

        def place():
            g = window_geometry(self.session.env, wid)
            return g["X"], g["Y"], g["WIDTH"]
        # Moved by a script (as a window manager or a tool would) so that its zero point
        # is 200 off the screen's left edge: the window is cut to the part on the screen.
        left = self.primary_centre[0] - 960  # the primary's left edge
        x0, y0, w0 = place()
        self.session.xdotool("windowmove", wid, x0 + left - 200 - p[0], y0)
        wait_for(lambda: place()[0] == left and place()[2] < w0, what="the window cut at the edge")
        x1, y1, _ = place()
        zero = (left - 200, p[1] + y1 - y0)
        # Moved back 800 the same way: the whole ruler again, its zero as far as the
        # window went.
        self.session.xdotool("windowmove", wid, x1 + 800, y1)
        zero = (zero[0] + 800, zero[1])

        def whole(s):
            return all(any(near(s.pixel(*bar_point(a + d, BAR_PLAIN, START_ANGLE, zero)), BAR, 12)
                           for d in range(-4, 5)) for a in (5, 100, 200, 280))
        wait_for(lambda: whole(self.session.screenshot(f"{self.name}-sliver-moved")),
                 timeout=15, what=f"the whole ruler from {zero}")

    def ruler_back_on_row(self, y, alongs, angle=START_ANGLE):
        """Where on row `y` of the primary a bar starts (its zero point) that is drawn
        at each of `alongs` units from it, all in one whole screenshot (the ruler may
        still be on its way there), or None."""
        shot = self.session.whole_screenshot(f"{self.name}-monitor-gone")
        on_bar = lambda x, along: any(near(shot.pixel(*bar_point(along + d, BAR_PLAIN, angle,
                                                                 (x, y))), BAR, 12)
                                      for d in range(-4, 5))  # the scale's long marks
        for x in range(0, 1920):  # the primary, where monitor 2 is gone
            if (near(shot.pixel(*bar_point(3, BAR_PLAIN, angle, (x, y))), BAR, 12) and
                    not near(shot.pixel(*bar_point(-3, BAR_PLAIN, angle, (x, y))), BAR, 12)):
                ends = [bar_point(a, BAR_PLAIN, angle, (x, y))[0] for a in alongs]
                if all(0 <= e < 1920 for e in ends) and all(on_bar(x, a) for a in alongs):
                    return x
        return None

    def test_a_monitor_gone_brings_the_whole_ruler_back(self):
        self.start()
        self.bar_at(START_ANGLE, self.primary_centre)
        there = self.drag_bar(self.primary_centre, (self.to_monitor_2, 0))
        self.bar_at(START_ANGLE, there)
        # Stretched to about 1000 along monitor 2 (900 where it is on the left).
        reach = 1000 if self.to_monitor_2 > 0 else 900
        handle_drag(self.session, (there[0] + 325, there[1] + 25),
                    (there[0] + reach, there[1] + 25), pause=0.03)
        angle = math.degrees(math.atan2(25, reach))  # of the handle's centre
        self.bar_at(angle, there, name=f"{self.name}-monitor-stretched")
        self.session.xrandr("--output", "DUMMY1", "--off")
        # Its zero point, the bar's first 100 units and its far end (the handle) back on
        # the primary; on the left layout X moves the primary to the origin.
        length = math.hypot(reach, 25) - 25
        wait_for(lambda: self.ruler_back_on_row(there[1], (5, 50, 100, length - 30), angle),
                 timeout=30, what="the whole ruler back on the primary")


    def test_a_monitor_back_beside_the_ruler_leaves_it_where_it_is(self):
        # (Its window grown across onto monitor 2 was pushed back onto the primary by the
        # window manager, the ruler with it.)
        self.monitor_gone_and_back(self.start(), "monitor 2")

    def monitor_gone_and_back(self, program, monitor, seen_there=True):
        """Onto monitor 2, which goes and comes back beside the ruler now on the
        primary: the ruler stays where it is and answers there, its keys and its menu."""
        self.bar_at(START_ANGLE, self.primary_centre)
        there = self.drag_bar(self.primary_centre, (self.to_monitor_2, 0))
        if seen_there:
            self.bar_at(START_ANGLE, there)
        self.session.xrandr("--output", "DUMMY1", "--off")
        alongs = (5, 100, 250)
        zero = wait_for(lambda: self.ruler_back_on_row(there[1], alongs), timeout=30,
                        what="the whole ruler back on the primary")
        self.session.xrandr("--output", "DUMMY1", "--mode", "1920x1080", "--right-of", "DUMMY0")
        wait_for(lambda: "Monitors: 2" in self.session.xrandr("--listmonitors"), what="two monitors")
        self.click_bar((zero, there[1]))
        self.session.xdotool("key", "shift+Right", "sleep", 0.3, "mousemove", 10, 10)
        wait_for(lambda: self.ruler_back_on_row(there[1], alongs) == zero + 10, timeout=10,
                 what=f"the ruler 10 right of {zero} after {monitor} came back")
        self.quit_from_the_menu(program, (zero + 10, there[1]))


class QtOnTwoMonitors(MonitorRoads, E2ETest):
    name = "qt"
    window_name = "^Quillmark$"

    def start(self, env=None):
        program = Program(self.session, env=env)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        return program


class Monitor2Left:
    """Monitor 2 left of the primary: for Qt the primary's centre is far from the
    origin, for Windows monitor 2 has negative coordinates."""
    monitors = "left"
    primary_centre = (2880, 540)
    to_monitor_2 = -1980

    test_after_a_window_managers_move_the_ruler_answers_where_it_is_drawn = None
    test_a_click_beside_the_bar_leaves_the_keyboard_to_the_window_below = None
    # The primary's left edge is no edge of the desktop here.
    test_a_sliver_moved_by_someone_else_is_the_whole_ruler_again = None
    # X moves the primary again when monitor 2 comes back on its left.
    test_a_monitor_back_beside_the_ruler_leaves_it_where_it_is = None


class QtMonitor2Left(Monitor2Left, QtOnTwoMonitors):
    pass


class WindowsOnTwoMonitors(MonitorRoads, E2ETest):
    name = "win"
    window_name = "^Quillmark$"
    # Quillmark.exe's window is not cut at the screen's edge after a script's move:
    # not run for it until it is.
    test_a_sliver_moved_by_someone_else_is_the_whole_ruler_again = None

    def setUp(self):
        if not EXE or not os.path.exists(EXE) or not PREFIX:
            self.fail("QM_WINDOWS_EXE and QM_WINEPREFIX are needed")
        super().setUp()

    def start(self):
        program = WindowsProgram(self.session)
        self.addCleanup(program.close)
        return program


class WindowsMonitor2Left(Monitor2Left, WindowsOnTwoMonitors):
    pass


class SmallScreenRoads:
    """A 1366 × 768 screen under a window manager: the zero point starts at its centre,
    and a long drag toward a corner leaves the ruler answering where it is drawn."""
    window_manager = True
    screen = (1366, 768)

    def test_starts_centred_and_answers_after_a_long_drag(self):
        program = self.start()
        centre = (683, 384)
        self.bar_at(START_ANGLE, centre, name=f"{self.name}-small-start")
        a = math.atan2(700 - centre[1] - 25, 1330 - centre[0] - 25)
        handle_drag(self.session, (centre[0] + 325, centre[1] + 25), (1330, 700), pause=0.03)
        angle = math.degrees(a)
        self.bar_at(angle, centre, name=f"{self.name}-small-dragged")
        self.quit_from_the_menu(program, centre, angle)


class QtOnASmallScreen(SmallScreenRoads, MonitorRoads, E2ETest):
    name = "qt"
    monitors = None
    start = QtOnTwoMonitors.start

    for _t in [t for t in vars(MonitorRoads) if t.startswith("test_")]:
        locals()[_t] = None


class WindowsOnASmallScreen(SmallScreenRoads, MonitorRoads, E2ETest):
    name = "win"
    monitors = None
    start = WindowsOnTwoMonitors.start

    def setUp(self):
        if not EXE or not os.path.exists(EXE) or not PREFIX:
            self.fail("QM_WINDOWS_EXE and QM_WINEPREFIX are needed")
        E2ETest.setUp(self)

    for _t in [t for t in vars(MonitorRoads) if t.startswith("test_")]:
        locals()[_t] = None


class QtPerScreenScaling(QtOnTwoMonitors):
    """QT_SCREEN_SCALE_FACTORS="1;2", as KDE Plasma sets for per-screen scaling: the
    ruler dragged onto the scaled monitor is drawn there and answers a right click."""

    for _t in [t for t in vars(MonitorRoads) if t.startswith("test_")]:
        locals()[_t] = None

    def test_onto_the_scaled_monitor_it_stays_whole_and_answers(self):
        program = self.start(env={"QT_SCREEN_SCALE_FACTORS": "1;2"})
        self.bar_at(START_ANGLE, self.primary_centre)
        there = self.drag_bar(self.primary_centre, (self.to_monitor_2, 0))
        # At scale 2 the bar is twice as long and high on the screen: its band lies
        # at twice the distances from the zero point.
        def drawn(s):
            return all(near(s.pixel(there[0] + 2 * a, there[1] + 2 * (BAR_PLAIN - 2)), BAR, 12)
                       for a in (30, 150, 280))
        wait_for(lambda: drawn(self.session.screenshot("qt-scaled")), timeout=30,
                 what="the bar at scale 2 where the drag left it")
        x, y = there[0] + 2 * 100, there[1] + 2 * (BAR_PLAIN - 2)
        self.session.xdotool("mousemove", x, y, "sleep", 0.3, "click", 3, "sleep", 0.8)
        self.session.xdotool("key", "--delay", "100", "Down", "Down", "Down", "Down", "Down", "Down", "Return")
        self.assertEqual(program.proc.wait(20), 0)


class QtPerScreenScalingMonitorGone(QtOnTwoMonitors):
    """The same scaling: the 2× monitor switched off under the ruler."""

    for _t in [t for t in vars(MonitorRoads) if t.startswith("test_")]:
        locals()[_t] = None

    def test_the_scaled_monitor_gone_brings_the_whole_ruler_back_where_it_was_seen(self):
        program = self.start(env={"QT_SCREEN_SCALE_FACTORS": "1;2"})
        self.bar_at(START_ANGLE, self.primary_centre)
        there = self.drag_bar(self.primary_centre, (self.to_monitor_2, 0))
        self.session.xrandr("--output", "DUMMY1", "--off")
        # On the primary at scale 1, at the height it was seen at: its zero point, the
        # bar's first 100 units and its far end; and it answers its menu.
        zero = wait_for(lambda: self.ruler_back_on_row(there[1], (5, 100, 250)), timeout=30,
                        what="the whole ruler back on the primary")
        self.quit_from_the_menu(program, (zero, there[1]))

    def test_the_scaled_monitor_back_leaves_the_ruler_where_it_is_and_answering(self):
        # Still at scale 1 on the primary, where it was: not pushed off the returned
        # monitor's edge by the window manager. (At scale 2 its bar is drawn larger.)
        program = self.start(env={"QT_SCREEN_SCALE_FACTORS": "1;2"})
        self.monitor_gone_and_back(program, "the scaled monitor", seen_there=False)


class QtNamedWayland(E2ETest):
    """QT_QPA_PLATFORM=wayland where an X display is there: the working ruler."""

    def test_the_ruler_comes_up_on_x11(self):
        program = Program(self.session, env={"QT_QPA_PLATFORM": "wayland",
                                              "WAYLAND_DISPLAY": "wayland-quillmark-none"})
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        wait_for(lambda: near(self.session.screenshot().pixel(
            *bar_point(150, BAR_PLAIN, START_ANGLE, (960, 540))), BAR, 8), timeout=20,
            what="the bar")
        self.assertIsNone(program.proc.poll())

    def test_without_any_display_it_says_so_and_ends_with_status_1(self):
        env = dict(self.session.env, QT_QPA_PLATFORM="wayland")
        env.pop("DISPLAY")
        r = subprocess.run([os.environ["QM_PROGRAM"]], env=env, capture_output=True, text=True,
                           timeout=30)
        self.assertEqual(r.returncode, 1)
        self.assertIn("no display", r.stderr)


class QtUnderMutter(E2ETest):
    """GNOME's compositor (mutter, nested in the private X server, its Wayland session
    with XWayland) on a 1366 × 768 screen: it keeps windows inside the screen. The
    ruler starts with its zero at the centre and, after a long drag toward a corner,
    answers where it is drawn."""
    screen = (1366, 768)

    def setUp(self):
        super().setUp()
        nested = NestedDesktop(self.session, "mutter")
        self.addCleanup(nested.close)
        self.env = nested.env

    def test_starts_centred_and_answers_after_a_long_drag(self):
        folder = tempfile.mkdtemp(prefix="quillmark-e2e-")
        self.addCleanup(shutil.rmtree, folder, True)
        exe = os.path.join(folder, "quillmark")
        shutil.copy2(os.environ["QM_PROGRAM"], exe)
        program = self.session.spawn([exe], cwd=folder, env=self.env)
        self.addCleanup(lambda: program.poll() is None and program.kill())
        # Over mutter's own background: the bar is the green there.
        green = lambda p: p[1] > 150 and p[1] > p[2] + 60 and p[1] > p[0] + 20
        centre = (683, 384)
        on_bar = lambda s, angle: all(green(s.pixel(*bar_point(a, BAR_PLAIN, angle, centre)))
                                      for a in (30, 150, 280))
        wait_for(lambda: on_bar(self.session.screenshot("mutter-start"), START_ANGLE),
                 timeout=30, what="the bar from the screen's centre")
        handle_drag(self.session, (centre[0] + 325, centre[1] + 25), (1330, 700), pause=0.05)
        angle = math.degrees(math.atan2(700 - centre[1] - 25, 1330 - centre[0] - 25))
        wait_for(lambda: on_bar(self.session.screenshot("mutter-dragged"), angle), timeout=30,
                 what="the long bar from the same zero")
        x, y = bar_point(200, BAR_PLAIN, angle, centre)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.3, "click", 3, "sleep", 0.8)
        self.session.xdotool("key", "--delay", "100", "Down", "Down", "Down", "Down", "Down", "Down", "Return")
        self.assertEqual(program.wait(20), 0)


if __name__ == "__main__":
    unittest.main()
