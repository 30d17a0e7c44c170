"""Beyond the mouse, on the real program: a Shift-drag of the handle snaps the bar to
45°, Shift+Right moves the ruler's zero 10 units right, Ctrl+C puts the measurement
on the clipboard."""

import math
import unittest

from e2e_lib import (BAR_ALPHA, BAR_PLAIN, E2ETest, GREEN_YELLOW, ROOT_GREY, SCREEN_H, SCREEN_W,
                     Program, bar_point, blend, clipboard, handle_drag, near, wait_for)

START_ANGLE = 4.39870452880859
PIVOT = (SCREEN_W // 2, SCREEN_H // 2)
BAR = blend(GREEN_YELLOW, BAR_ALPHA)


class KeysRoad(E2ETest):
    def start(self):
        program = Program(self.session)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        wait_for(lambda: near(self.session.screenshot().pixel(*bar_point(150, BAR_PLAIN, START_ANGLE)),
                              BAR), what="the bar on screen")
        return program

    def bar_at(self, angle, pivot=PIVOT, name=None):
        return wait_for(lambda: (s := self.session.screenshot(name)) and all(
            near(s.pixel(*bar_point(a, BAR_PLAIN, angle, pivot)), BAR, 8) for a in (30, 200, 330)) and s,
            what=f"the bar at {angle}° from {pivot}")

    def test_shift_drag_snaps_and_the_keys_move_and_copy(self):
        self.start()
        # Drag the handle toward 47°, 400 from the pivot, with Shift held.
        hx, hy = PIVOT[0] + 325, PIVOT[1] + 25
        a = math.radians(47)
        tx, ty = round(PIVOT[0] + 400 * math.cos(a)), round(PIVOT[1] + 400 * math.sin(a))
        handle_drag(self.session, (hx, hy), (tx, ty), keys=("shift",), pause=0.03)
        shot = self.bar_at(45, name="keys-snapped")
        # 47° would put the bar's middle here; 45° leaves it off the bar's plain band.
        self.assertFalse(near(shot.pixel(*bar_point(330, BAR_PLAIN + 6, 47)), BAR, 8))

        # A click on the bar gives it the keyboard; Shift+Right moves the zero 10 right.
        x, y = bar_point(120, BAR_PLAIN, 45)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.2, "click", 1, "sleep", 0.3)
        self.session.xdotool("key", "shift+Right", "sleep", 0.3, "mousemove", 10, 10)
        moved = (PIVOT[0] + 10, PIVOT[1])
        shot = self.bar_at(45, moved, name="keys-moved")
        # Just left of the new zero, on the old bar's band: nothing any more.
        self.assertTrue(near(shot.pixel(*bar_point(5, 3, 45)), ROOT_GREY, 8))

        # Ctrl+C: the length (the width the snapped drag left) and the angle.
        x, y = bar_point(120, BAR_PLAIN, 45, moved)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.2, "click", 1, "sleep", 0.3)
        self.session.xdotool("key", "ctrl+c", "sleep", 0.3)
        text = wait_for(lambda: (t := clipboard(self.session)).startswith("長さ ") and t,
                        what="the copied line")
        self.assertRegex(text, r"^長さ \d+\.\d\d 角度 45°$")
        self.assertAlmostEqual(float(text.split()[1]), 375.47, delta=1.5)


if __name__ == "__main__":
    unittest.main()
