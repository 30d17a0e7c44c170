"""Units and calibration on the real programs: millimetres chosen in 単位と校正, the
start length calibrated to 100 mm, ten presses of = (one unit each), and the copied
line in millimetres; at the next start the unit and the calibration are back."""

import os
import subprocess
import unittest

from e2e_lib import (BAR_ALPHA, BAR_PLAIN, E2ETest, GREEN_YELLOW, Program, bar_point, blend,
                     clipboard, near, wait_for)
from test_windows_road import EXE, PREFIX, WindowsProgram

START_ANGLE = 4.39870452880859
BAR = blend(GREEN_YELLOW, BAR_ALPHA)


class UnitsRoad:
    def wait_bar(self):
        wait_for(lambda: near(self.session.screenshot().pixel(
            *bar_point(150, BAR_PLAIN, START_ANGLE)), BAR, 8), timeout=30, what="the bar")

    def on_the_bar(self, button):
        x, y = bar_point(120, BAR_PLAIN, START_ANGLE)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.3, "click", button,
                             "sleep", 0.8)

    def copied(self):
        self.on_the_bar(1)
        self.session.xdotool("key", "ctrl+c", "sleep", 0.3)
        return wait_for(lambda: (t := clipboard(self.session)).startswith("長さ ") and t,
                        timeout=20, what="the copied line")

    def window(self, name):
        def found():
            try:
                ids = self.session.xdotool("search", "--onlyvisible", "--name", f"^{name}$")
            except subprocess.CalledProcessError:
                return None
            return ids.split()[0] if ids.split() else None
        return wait_for(found, timeout=20, what=f"the window {name}")

    def test_millimetres_calibrated_lengthened_and_kept(self):
        program = self.start()
        self.wait_bar()
        # The menu's third item: 単位と校正. Its list has the keyboard: two down is mm,
        # then the known length and Return for 校正; Escape puts the window away.
        self.on_the_bar(3)
        self.session.xdotool("key", "--delay", "100", "Down", "Down", "Down", "Return")
        self.window("単位と校正")
        self.session.xdotool("sleep", 0.5, "key", "--delay", "100", "Down", "Down", "Tab",
                             "1", "0", "0", "Return", "sleep", 0.3, "key", "Escape", "sleep", 0.5)
        self.on_the_bar(1)
        self.session.xdotool("key", "--delay", "60", *["equal"] * 10, "sleep", 0.5)
        self.assertEqual(self.copied(), "長さ 103.32 mm 角度 4.3987°")
        self.quit(program)
        again = self.start(program)
        self.wait_bar()
        self.assertEqual(self.copied(), "長さ 100.00 mm 角度 4.3987°")
        self.quit(again)


class QtUnits(UnitsRoad, E2ETest):
    def start(self, before=None):
        program = Program(self.session, folder=before.folder if before else None)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        return program

    def quit(self, program):
        self.on_the_bar(3)
        self.session.xdotool("key", "--delay", "100", "Up", "Return")
        self.assertEqual(program.proc.wait(20), 0)


class WindowsUnits(UnitsRoad, E2ETest):
    def setUp(self):
        if not EXE or not os.path.exists(EXE) or not PREFIX:
            self.fail("QM_WINDOWS_EXE and QM_WINEPREFIX are needed")
        super().setUp()

    def start(self, before=None):
        program = WindowsProgram(self.session, before.settings() if before else None)
        self.addCleanup(program.close)
        return program

    def quit(self, program):
        self.on_the_bar(3)
        self.session.xdotool("key", "--delay", "100", "Up", "Return")
        self.assertEqual(program.proc.wait(20), 0)


if __name__ == "__main__":
    unittest.main()
