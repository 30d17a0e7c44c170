"""A user's whole road with the ruler: start it, turn it, click past it, quit it."""

import subprocess
import unittest

from e2e_lib import (BAR_ALPHA, BAR_PLAIN, CLICKLOG, E2ETest, GREEN_YELLOW, ROOT_GREY, SCREEN_H, SCREEN_W, Program,
                     bar_point, blend, handle_drag, near, read_line, wait_for)

START_ANGLE = 4.39870452880859
PIVOT = (SCREEN_W // 2, SCREEN_H // 2)
CLICKLOG_BLUE = (40, 40, 160)


class RulerRoad(E2ETest):
    def start(self):
        program = Program(self.session)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        return program

    def assert_bar_at(self, shot, angle, length=300):
        for along in (20, length / 2, length - 20):
            p = bar_point(along, BAR_PLAIN, angle)
            self.assertTrue(near(shot.pixel(*p), blend(GREEN_YELLOW, BAR_ALPHA)),
                            f"bar colour expected at {p}, got {shot.pixel(*p)}")
        # Just above the measuring edge there is nothing of the ruler.
        p = bar_point(150, -6, angle)
        self.assertTrue(near(shot.pixel(*p), ROOT_GREY), f"{p}: {shot.pixel(*p)}")

    def assert_ticks_at(self, shot, angle):
        """Long ticks at every 50 along the measuring edge, nothing in between."""
        bar = blend(GREEN_YELLOW, BAR_ALPHA)

        def darkest(along, down):
            x, y = bar_point(along, down, angle)
            return min(sum(shot.pixel(x + dx, y + dy)) for dx in (-1, 0, 1) for dy in (-1, 0, 1))

        for along in range(0, 301, 50):
            self.assertLess(darkest(along + 0.5, 7), sum(bar) - 150, f"tick at {along}")
        for along in range(25, 300, 50):  # between the ticks at 20 and 30
            p = bar_point(along, 7, angle)
            self.assertTrue(near(shot.pixel(*p), bar), f"no tick at {along}: {shot.pixel(*p)}")

    def test_start_turn_and_quit(self):
        program = self.start()
        shot = wait_for(lambda: (s := self.session.screenshot("start")) and
                        near(s.pixel(*bar_point(150, BAR_PLAIN, START_ANGLE)), blend(GREEN_YELLOW, BAR_ALPHA))
                        and s, what="the bar on screen")
        self.assert_bar_at(shot, START_ANGLE)
        # The zero sits at the screen centre: left of and above it, nothing.
        self.assertTrue(near(shot.pixel(PIVOT[0] - 4, PIVOT[1] + 20), ROOT_GREY))
        self.assertTrue(near(shot.pixel(PIVOT[0] + 3, PIVOT[1] + 3), blend(GREEN_YELLOW, BAR_ALPHA)))

        self.assert_ticks_at(shot, START_ANGLE)

        # Drag the handle from its centre to straight below the pivot, 400 down.
        hx, hy = PIVOT[0] + 300 + 25, PIVOT[1] + 25
        tx, ty = PIVOT[0], PIVOT[1] + 400
        handle_drag(self.session, (hx, hy), (tx, ty), pause=0.03)
        self.session.xdotool("sleep", 0.3)
        # The handle's assumed centre is where the pointer put it: straight below.
        shot = self.session.screenshot("turned")
        self.assert_bar_at(shot, 90, 375)
        self.assertTrue(near(shot.pixel(*bar_point(150, BAR_PLAIN, START_ANGLE)), ROOT_GREY))

        # Right click on the bar, then the last item of the menu: 終了.
        x, y = bar_point(200, BAR_PLAIN, 90)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.1, "click", 3,
                             "sleep", 0.5)
        self.session.xdotool("key", "--delay", "80", "Down", "Down", "Down", "Down", "Down", "Down", "Return")
        self.assertEqual(program.wait_exit(10), 0)

    def test_clicks_off_the_ruler_reach_the_window_below(self):
        self.check_click_through()

    def check_click_through(self):
        # A window under the ruler, spanning part of the bar.
        log = self.session.spawn([CLICKLOG, "900", "500", "600", "250"], stdout=subprocess.PIPE,
                                 text=True, bufsize=1)
        self.assertEqual(read_line(log), "ready")
        program = self.start()
        over_log = blend(GREEN_YELLOW, BAR_ALPHA, under=CLICKLOG_BLUE)
        wait_for(lambda: near(self.session.screenshot().pixel(*bar_point(150, BAR_PLAIN, START_ANGLE)),
                              over_log), what="the bar on screen")
        # Off the bar and the handle, well inside the window below (a window manager's
        # frame may shift it by a few units).
        ox, oy = 900 + 540, 500 + 190
        self.session.xdotool("mousemove", ox, oy, "sleep", 0.1, "click", 1)
        self.assertEqual((read_line(log) or "").split()[:2], ["press", "1"])
        # On the bar the ruler takes the click: the next press the window below sees is
        # the right click that follows, not this one.
        x, y = bar_point(150, BAR_PLAIN, START_ANGLE)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.1, "click", 1,
                             "sleep", 0.3)
        self.session.xdotool("mousemove", ox, oy, "sleep", 0.1, "click", 3)
        self.assertEqual((read_line(log) or "").split()[:2], ["press", "2"])
        program.proc.kill()


class ClickThroughUnderOpenbox(E2ETest):
    """Under a window manager, whose frame would take the clicks, they still pass."""
    window_manager = True
    start = RulerRoad.start
    check_click_through = RulerRoad.check_click_through

    def test_clicks_off_the_ruler_reach_the_window_below(self):
        self.check_click_through()


class AWindowManagerStartedLater(E2ETest):
    """openbox started after the ruler takes in its window: its frame must still let the
    clicks beside the bar through, so the ruler notices the manager and shapes itself
    for it."""
    start = RulerRoad.start

    def test_clicks_off_the_ruler_still_reach_the_window_below(self):
        log = self.session.spawn([CLICKLOG, "900", "500", "600", "250"], stdout=subprocess.PIPE,
                                 text=True, bufsize=1)
        self.assertEqual(read_line(log), "ready")
        program = self.start()
        over_log = blend(GREEN_YELLOW, BAR_ALPHA, under=CLICKLOG_BLUE)
        wait_for(lambda: near(self.session.screenshot().pixel(*bar_point(150, BAR_PLAIN, START_ANGLE)),
                              over_log), what="the bar on screen")
        self.session.spawn(["openbox", "--sm-disable"])
        wait_for(lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.session.env,
            capture_output=True, text=True).stdout, what="openbox")
        # openbox has framed the ruler's window (its parent is no longer the root), and
        # the ruler has shaped its window for the frame: its bounding shape is the bar's.
        wait_for(lambda: self.session.framed("Quillmark"), what="the ruler framed")
        wait_for(lambda: any("Window shape extents" in subprocess.run(
            ["xwininfo", "-id", wid, "-shape"], env=self.session.env, capture_output=True,
            text=True).stdout for wid in self.session.xdotool(
                "search", "--name", "^Quillmark$").split()), what="the ruler shaped for the frame")
        ox, oy = 900 + 540, 500 + 190
        wait_for(lambda: (self.session.xdotool("mousemove", ox, oy, "sleep", 0.1, "click", 1),
                          (read_line(log, 2) or "").split()[:2] == ["press", "1"])[1],
                 timeout=20, what="a click beside the bar reaching the window below")
        program.proc.kill()


if __name__ == "__main__":
    unittest.main()
