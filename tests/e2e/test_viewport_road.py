"""The ruler's window covers only the ruler: during one long drag of the handle that
stretches the bar from 300 to 1500 units while turning it through a full circle, every
screenshot shows the whole bar at the pointer's angle, never cut off or shifted; and no
frame in between shows it gone while its window grows."""

import math
import unittest

from e2e_lib import (BAR_ALPHA, BAR_PLAIN, E2ETest, FrameWatch, GREEN_YELLOW, ROOT_GREY, Program,
                     bar_point, blend, near, wait_for)

SIDE = 3200  # room for a 1500-unit bar and its handle on every side of the centre
PIVOT = (SIDE // 2, SIDE // 2)
START_ANGLE = 4.39870452880859


class ViewportRoad(E2ETest):
    screen = (SIDE, SIDE)

    def assert_whole_bar(self, shot, angle, length, name):
        bar = blend(GREEN_YELLOW, BAR_ALPHA)
        # Along the whole bar, every 100 units and 20 short of its far end.
        for along in [*range(20, int(length) - 20, 100), length - 20]:
            p = bar_point(along, BAR_PLAIN, angle, PIVOT)
            self.assertTrue(near(shot.pixel(*p), bar),
                            f"{name}: bar colour expected {along} along at {p}, got {shot.pixel(*p)}")
        # Just outside its measuring edge and beyond its far end (past the handle):
        # nothing of the ruler.
        for p in (bar_point(length / 2, -8, angle, PIVOT), bar_point(length + 90, 25, angle, PIVOT)):
            self.assertTrue(near(shot.pixel(*p), ROOT_GREY), f"{name}: {p}: {shot.pixel(*p)}")

    def test_a_long_turning_drag_shows_the_whole_bar(self):
        program = Program(self.session)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        wait_for(lambda: near(self.session.screenshot().pixel(*bar_point(150, BAR_PLAIN, START_ANGLE, PIVOT)),
                              blend(GREEN_YELLOW, BAR_ALPHA)), what="the bar on screen")
        # Grab the handle at its centre, its assumed centre: the bar then reaches 25
        # units short of the pointer, whatever the path.
        hx, hy = PIVOT[0] + 325, PIVOT[1] + 25
        self.session.xdotool("mousemove", hx, hy, "sleep", 0.1, "mousedown", 1)
        start_r, end_r = math.hypot(325, 25), 1525.0
        steps, checked = 72, 0
        for i in range(1, steps + 1):
            f = i / steps
            r = start_r + (end_r - start_r) * f
            a = math.radians(START_ANGLE + 360 * f)
            x, y = round(PIVOT[0] + r * math.cos(a)), round(PIVOT[1] + r * math.sin(a))
            self.session.xdotool("mousemove", x, y, "sleep", 0.02)
            if i % 12 == 0:  # every 60°, with the button still down
                self.session.xdotool("sleep", 0.4)
                shot = self.session.screenshot(f"viewport-{i}")
                angle = math.degrees(math.atan2(y - PIVOT[1], x - PIVOT[0]))
                self.assert_whole_bar(shot, angle, math.hypot(x - PIVOT[0], y - PIVOT[1]) - 25,
                                      f"step {i}")
                checked += 1
        self.session.xdotool("mouseup", 1, "sleep", 0.5)
        # At rest (the window shrank back to what the ruler needs) it is still whole.
        shot = self.session.screenshot("viewport-rest")
        self.assert_whole_bar(shot, math.degrees(math.atan2(y - PIVOT[1], x - PIVOT[0])),
                              math.hypot(x - PIVOT[0], y - PIVOT[1]) - 25, "at rest")
        self.assertEqual(checked, 6)
        program.proc.kill()

    def test_no_frame_without_the_ruler_while_its_window_grows(self):
        program = Program(self.session)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        bar = blend(GREEN_YELLOW, BAR_ALPHA)
        wait_for(lambda: near(self.session.screenshot().pixel(*bar_point(150, BAR_PLAIN, START_ANGLE, PIVOT)),
                              bar), what="the bar on screen")
        # The bar's first 100 units lie in this box at every angle: some 1,200 of its
        # pixels counted, and none where a frame shows the window grown but not yet drawn
        # (or drawn shifted by the growth).
        half = 100
        watch = FrameWatch(self.session, (PIVOT[0] - half, PIVOT[1] - half, 2 * half, 2 * half), bar)
        try:
            hx, hy = PIVOT[0] + 325, PIVOT[1] + 25
            self.session.xdotool("mousemove", hx, hy, "sleep", 0.1, "mousedown", 1)
            start_r, steps = math.hypot(325, 25), 60
            for i in range(1, steps + 1):  # out to 1,300 units, turning through 300°
                r = start_r + (1325 - start_r) * i / steps
                a = math.radians(START_ANGLE + 300 * i / steps)
                self.session.xdotool("mousemove", round(PIVOT[0] + r * math.cos(a)),
                                     round(PIVOT[1] + r * math.sin(a)), "sleep", 0.03)
            self.session.xdotool("mouseup", 1, "sleep", 0.5)
        finally:
            counts = watch.stop()
        self.assertGreater(len(counts), 50, "too few frames read to tell")
        empty = [i for i, c in enumerate(counts) if c < 600]
        self.assertFalse(empty, f"{len(empty)} of {len(counts)} reads of the screen without the "
                         f"bar by its zero point: {[counts[i] for i in empty][:10]}, around "
                         f"{[counts[max(0, i - 1)] for i in empty][:10]} before")
        program.proc.kill()


if __name__ == "__main__":
    unittest.main()
