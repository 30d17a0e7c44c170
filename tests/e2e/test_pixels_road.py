"""Ends on the exact pixel: a white window with a black rectangle lies under the ruler;
a Ctrl drag of the handle toward the rectangle's far side snaps the end onto it and
Ctrl+C gives the known distance; Ctrl+Right steps from edge to edge; the loupe shows
the pattern's pixels magnified, never the bar. Under a nested mutter (XWayland, whose
screen cannot be read) the loupe says so and the drag is a plain one."""

import math
import os
import re
import subprocess
import unittest

from e2e_lib import (BAR_ALPHA, BAR_PLAIN, E2ETest, bar_point, GREEN_YELLOW, NestedDesktop, Program, blend, clipboard,
                     near, read_line, wait_for)
from test_desktops_road import Inside, green
from test_windows_road import EXE, PREFIX, WindowsProgram

PATTERN = os.environ.get("QM_PATTERN", "")
PIVOT = (960, 540)
START_ANGLE = 4.39870452880859
# The white window and the black rectangle in it (screen pixels): its near side at
# x = 1300, its far side at x = 1400, tall enough for the bar at 0°, 30° and 45°.
WINDOW = (200, 200, 1500, 800)
BLACK = (1300, 400, 100, 600)
NEAR_X, FAR_X = BLACK[0], BLACK[0] + BLACK[2]
HANDLE_HALF = 25
LOUPE_SIDE, LOUPE_GAP, MAGNIFICATION = 168, 32, 8  # the loupe beside the pointer


def length_of(line):
    m = re.match(r"長さ (\S+) 角度 (\S+)°", line)
    return (float(m.group(1)), float(m.group(2))) if m else None


def in_black(x, y, shift=0):
    """Within the black rectangle, moved `shift` pixels to the right."""
    return BLACK[0] + shift <= x < BLACK[0] + shift + BLACK[2] and BLACK[1] <= y < BLACK[1] + BLACK[3]


class PixelRoads:
    """The roads for one program (`start`) over the pattern, under openbox."""
    window_manager = True

    def setUp(self):
        if not PATTERN:
            self.fail("QM_PATTERN is not set")
        super().setUp()
        pattern = self.session.spawn([PATTERN, *map(str, WINDOW + BLACK)], stdout=subprocess.PIPE,
                                     stdin=subprocess.PIPE)
        self.pattern = pattern
        self.assertEqual(read_line(pattern, 10), b"shown")
        wait_for(lambda: self.session.screenshot().pixel(NEAR_X + 50, 700) == (0, 0, 0),
                 what="the pattern on screen")
        self.start()
        bar = blend(GREEN_YELLOW, BAR_ALPHA, (255, 255, 255))
        wait_for(lambda: near(self.session.screenshot().pixel(1100, 570), bar, 12), timeout=30,
                 what="the bar on screen")

    def copied(self):
        self.session.xdotool("key", "ctrl+c")
        return wait_for(lambda: length_of(clipboard(self.session)), what="the copied line")

    def drag_handle(self, start, end, keys, hold=None):
        """A drag of the handle from its centre, `keys` held; `hold` runs with the button
        still down at the end."""
        self.session.xdotool("mousemove", *start, "sleep", 0.2,
                             *[a for k in keys for a in ("keydown", k)], "mousedown", 1)
        for i in range(1, 11):
            self.session.xdotool("mousemove", round(start[0] + (end[0] - start[0]) * i / 10),
                                 round(start[1] + (end[1] - start[1]) * i / 10), "sleep", 0.05)
        result = hold() if hold else None
        self.session.xdotool("mouseup", 1, *[a for k in reversed(keys) for a in ("keyup", k)])
        return result

    def test_a_ctrl_drag_snaps_to_the_far_side_at_0_30_and_45_degrees(self):
        handle = (round(PIVOT[0] + (300.96 + HANDLE_HALF) * math.cos(math.radians(START_ANGLE))),
                  round(PIVOT[1] + (300.96 + HANDLE_HALF) * math.sin(math.radians(START_ANGLE))))
        for angle in (0, 30, 45):
            a = math.radians(angle)
            far = (FAR_X - PIVOT[0]) / math.cos(a)  # where the line leaves the rectangle
            # The pointer puts the end 5 units past the far side; Shift makes the angle exact.
            reach = far + 5 + HANDLE_HALF
            target = (round(PIVOT[0] + reach * math.cos(a)), round(PIVOT[1] + reach * math.sin(a)))
            self.drag_handle(handle, target, ("ctrl", "shift"))
            length, got_angle = self.copied()
            self.assertAlmostEqual(got_angle, angle, places=3)
            self.assertLess(abs(length - far), 0.5, f"{angle}°: {length} for {far:.2f}")
            # The angle setter left the handle's corner at the far end.
            handle = (round(PIVOT[0] + length * math.cos(a) + HANDLE_HALF),
                      round(PIVOT[1] + length * math.sin(a) + HANDLE_HALF))

    def test_ctrl_right_and_left_step_from_edge_to_edge(self):
        a = math.radians(START_ANGLE)
        # A click on the bar gives the ruler the keyboard.
        self.session.xdotool("mousemove", 1100, 575, "sleep", 0.2, "click", 1, "sleep", 0.3)
        steps = [("ctrl+Right", (NEAR_X - PIVOT[0]) / math.cos(a)),
                 ("ctrl+Right", (FAR_X - PIVOT[0]) / math.cos(a)),
                 ("ctrl+Left", (NEAR_X - PIVOT[0]) / math.cos(a))]
        for key, expected in steps:
            self.session.xdotool("key", key)
            wait_for(lambda: (c := self.copied()) and abs(c[0] - expected) < 0.5, timeout=5,
                     what=f"{key} to {expected:.2f}")

    def test_the_loupe_shows_the_pattern_magnified_without_the_bar(self):
        handle = (round(PIVOT[0] + (300.96 + HANDLE_HALF) * math.cos(math.radians(START_ANGLE))),
                  round(PIVOT[1] + (300.96 + HANDLE_HALF) * math.sin(math.radians(START_ANGLE))))
        # A plain drag, held: the end 3 units short of the far side at 0°.
        target = (FAR_X - 3 + HANDLE_HALF, PIVOT[1])
        end = (FAR_X - 3, PIVOT[1])
        n = LOUPE_SIDE // MAGNIFICATION + (1 - LOUPE_SIDE // MAGNIFICATION % 2)
        m = MAGNIFICATION

        def loupe_at(shot):
            """The loupe's top-left corner, from its magenta frame near the pointer."""
            xs, ys = [], []
            for y in range(target[1] - 400, target[1] + 400, 2):
                for x in range(target[0] - 400, target[0] + 400, 2):
                    if near(shot.pixel(x, y), (255, 0, 255), 30):
                        xs.append(x)
                        ys.append(y)
            if not xs:
                return None
            return min(xs) - (n // 2) * m - 1, min(ys) - (n // 2) * m - 1

        def cells_match(shot, left, top, shift=0):
            for j in range(n):
                for i in range(n):
                    sx, sy = end[0] - n // 2 + i, end[1] - n // 2 + j
                    want = (0, 0, 0) if in_black(sx, sy, shift) else (255, 255, 255)
                    got = shot.pixel(left + i * m + m // 2, top + j * m + m // 2)
                    if not near(got, want, 8):
                        return f"cell {i},{j} ({sx},{sy}): {got}, not {want}"
            return None

        def held():
            # The loupe for the last move: wherever it stands beside the pointer, its
            # cells those of the pattern round the end as it now is.
            def ready(shift=0):
                shot = self.session.whole_screenshot("loupe")
                corner = loupe_at(shot)
                return corner and not cells_match(shot, *corner, shift) and (shot, corner)
            found = wait_for(ready, timeout=15, step=0.2, what="the loupe for the end")
            # The pointer still, what is below changes: the rectangle's far side 2 pixels
            # on, past the end. The loupe shows it without another motion.
            self.pattern.stdin.write(b"shift 2\n")
            self.pattern.stdin.flush()
            self.assertEqual(read_line(self.pattern, 10), b"shifted")
            wait_for(lambda: ready(shift=2), timeout=15, step=0.2,
                     what="the loupe for what is below now, the pointer still")
            return found
        shot, (left, top) = self.drag_handle(handle, target, ("shift",), hold=held)
        self.assertIsNone(cells_match(shot, left, top))
        bar_over_white = blend(GREEN_YELLOW, BAR_ALPHA, (255, 255, 255))
        bar_over_black = blend(GREEN_YELLOW, BAR_ALPHA, (0, 0, 0))
        for y in range(top, top + n * m, 2):
            for x in range(left, left + n * m, 2):
                p = shot.pixel(x, y)
                self.assertFalse(near(p, bar_over_white, 12) or near(p, bar_over_black, 12),
                                 f"the bar's colour at {x},{y}")


class QtPixels(PixelRoads, E2ETest):
    def start(self):
        program = Program(self.session)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())


class WindowsPixels(PixelRoads, E2ETest):
    def setUp(self):
        if not EXE or not os.path.exists(EXE) or not PREFIX:
            self.fail("QM_WINDOWS_EXE (built by scripts/build-windows.sh) and QM_WINEPREFIX are needed")
        super().setUp()

    def start(self):
        program = WindowsProgram(self.session)
        self.addCleanup(program.close)


class UnderMutter:
    """XWayland refuses to read the screen: one line says so and the drag is plain."""

    def test_the_loupe_says_the_screen_cannot_be_read_and_nothing_snaps(self):
        nested = NestedDesktop(self.session, "mutter")
        self.addCleanup(nested.close)
        inside = Inside(self.session, nested)
        self.start(inside)
        a = math.radians(START_ANGLE)
        handle = (round(PIVOT[0] + (300.96 + HANDLE_HALF) * math.cos(a)),
                  round(PIVOT[1] + (300.96 + HANDLE_HALF) * math.sin(a)))
        wait_for(lambda: green(self.session.screenshot().pixel(*bar_point(150, BAR_PLAIN, START_ANGLE))),
                 timeout=30, what="the bar under mutter")
        target = (1400, PIVOT[1])
        self.session.xdotool("mousemove", *handle, "sleep", 0.3, "keydown", "ctrl", "keydown", "shift",
                             "mousedown", 1)
        for i in range(1, 11):
            self.session.xdotool("mousemove", round(handle[0] + (target[0] - handle[0]) * i / 10),
                                 round(handle[1] + (target[1] - handle[1]) * i / 10), "sleep", 0.05)
        notice = (target[0] + LOUPE_GAP + 4, target[1] + LOUPE_GAP + 4)
        wait_for(lambda: self.session.screenshot("notice").pixel(*notice) == (255, 255, 225),
                 timeout=10, what="the loupe's notice")
        self.session.xdotool("mouseup", 1, "keyup", "shift", "keyup", "ctrl", "sleep", 0.3,
                             "key", "ctrl+c")
        line = wait_for(lambda: length_of(clipboard(inside)), what="the copied line")
        # The length the pointer gives, nothing snapped: the handle's centre at the target.
        self.assertAlmostEqual(line[1], 0, places=3)
        self.assertLess(abs(line[0] - (target[0] - PIVOT[0] - HANDLE_HALF)), 1.0, line)


class QtPixelsUnderMutter(UnderMutter, E2ETest):
    def start(self, inside):
        program = Program(inside)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())


class WindowsPixelsUnderMutter(UnderMutter, E2ETest):
    def setUp(self):
        if not EXE or not os.path.exists(EXE) or not PREFIX:
            self.fail("QM_WINDOWS_EXE (built by scripts/build-windows.sh) and QM_WINEPREFIX are needed")
        super().setUp()

    def start(self, inside):
        program = WindowsProgram(inside)
        self.addCleanup(program.close)


if __name__ == "__main__":
    unittest.main()
