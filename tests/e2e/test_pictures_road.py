"""The README's pictures, taken from the real program: the ruler turned to measure a
diagonal, with its scale and the angle on the handle, and the settings window. Each is
checked before it is kept. They go to the artifacts folder, or to QM_DOCS_DIR when set
(scripts/pictures.sh sets it to docs/)."""

import math
import os
import subprocess
import unittest

from e2e_lib import (ARTIFACTS, BAR_ALPHA, BAR_PLAIN, E2ETest, GREEN_YELLOW, SCREEN_H, SCREEN_W,
                     Program, bar_point, blend, handle_drag, near, wait_for, window_geometry)

DOCS = os.environ.get("QM_DOCS_DIR", "")
PIVOT = (SCREEN_W // 2, SCREEN_H // 2)
ANGLE, LENGTH = 30, 400  # the ruler in the picture


class PicturesRoad(E2ETest):
    def keep(self, shot_name, box, picture):
        """Crops the saved screenshot to `box` (x, y, w, h) as a PNG picture."""
        out = os.path.join(DOCS or ARTIFACTS, picture)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        x, y, w, h = box
        subprocess.run(["convert", os.path.join(ARTIFACTS, shot_name + ".ppm"), "-crop",
                        f"{w}x{h}+{x}+{y}", "+repage", "-strip", "png:" + out], check=True)
        return out

    def find(self, name):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           env=self.session.env, capture_output=True, text=True)
        ids = r.stdout.split()
        return ids[0] if ids else None

    def test_the_ruler_and_the_settings_window(self):
        program = Program(self.session)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        bar = blend(GREEN_YELLOW, BAR_ALPHA)
        start = 4.39870452880859
        wait_for(lambda: near(self.session.screenshot().pixel(*bar_point(150, BAR_PLAIN, start)), bar),
                 what="the bar on screen")
        # The handle's centre to LENGTH + 25 from the pivot at ANGLE.
        hx, hy = PIVOT[0] + 325, PIVOT[1] + 25
        a = math.radians(ANGLE)
        tx, ty = PIVOT[0] + (LENGTH + 25) * math.cos(a), PIVOT[1] + (LENGTH + 25) * math.sin(a)
        handle_drag(self.session, (hx, hy), (tx, ty), pause=0.03)
        # One frame with the whole turned bar in it (a frame while the window changes
        # size after the drag may still miss it).
        wait_for(lambda: (s := self.session.whole_screenshot("picture-ruler")) and
                 all(near(s.pixel(*bar_point(along, BAR_PLAIN, ANGLE)), bar, 8)
                     for along in (20, LENGTH / 2, LENGTH - 30)),
                 what="the turned bar")
        self.keep("picture-ruler", (PIVOT[0] - 50, PIVOT[1] - 50, 510, 340), "ruler.png")

        # The menu's first item: the settings window, centred on the screen.
        x, y = bar_point(100, BAR_PLAIN, ANGLE)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.1, "click", 3, "sleep", 0.5)
        self.session.xdotool("key", "--delay", "80", "Down", "Return", "sleep", 0.8)
        wid = wait_for(lambda: self.find("^Quillmark V1.3$"), what="the settings window")
        g = window_geometry(self.session.env, wid)
        box = (g["X"], g["Y"], g["WIDTH"], g["HEIGHT"])
        self.assertEqual(box[2:], (666, 257))
        self.session.xdotool("mousemove", 10, 10, "sleep", 0.5)
        self.session.whole_screenshot("picture-settings")
        self.keep("picture-settings", box, "settings.png")


if __name__ == "__main__":
    unittest.main()
