"""The Windows program, Quillmark.exe, under wine on a private X server with a
compositing manager: a user's whole road with the ruler, and clicks past it, with and
without a window manager. Wine does not antialias shapes, so colours are compared at
interior points with a tolerance."""

import math
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from e2e_lib import (BAR_ALPHA, BAR_PLAIN, CLICKLOG, E2ETest, GREEN_YELLOW, ROOT_GREY, SCREEN_H, SCREEN_W,
                     bar_point, blend, clipboard, handle_drag, near, read_line, wait_for,
                     window_geometry)

EXE = os.environ.get("QM_WINDOWS_EXE", "")
PREFIX = os.environ.get("QM_WINEPREFIX", "")
START_ANGLE = 4.39870452880859
PIVOT = (SCREEN_W // 2, SCREEN_H // 2)
CLICKLOG_BLUE = (40, 40, 160)
BLUE = (0, 0, 255)
SETTINGS_W, SETTINGS_H = 666, 257  # the settings window's client area


class WindowsProgram:
    """Quillmark.exe copied into a folder of its own, run by wine with its own server."""

    # The roads read the program's own Japanese texts; wine under the C locale reports
    # an English system, so they ask for Japanese unless told otherwise.
    def __init__(self, session, settings=None, deep=False, args=("--language", "ja"), env=None):
        self.session = session
        self.top = self.folder = tempfile.mkdtemp(prefix="quillmark-win-")
        if deep:  # a folder whose path is longer than 260 characters
            for c in "abcdef":
                self.folder = os.path.join(self.folder, c * 50)
            os.makedirs(self.folder)
        self.exe = os.path.join(self.folder, "Quillmark.exe")
        shutil.copy2(EXE, self.exe)
        if settings is not None:
            with open(os.path.join(self.folder, "Quillmark.ini"), "wb") as f:
                f.write(settings)
        self.env = dict(session.env, WINEPREFIX=PREFIX, WINEARCH="win64", WINEDEBUG="-all",
                        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d", **(env or {}))
        # A server of this display's own: wine's desktop belongs to one X display.
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True)
        self.proc = subprocess.Popen(["wine", self.exe, *args], cwd=self.folder, env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def settings(self):
        path = os.path.join(self.folder, "Quillmark.ini")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        shutil.rmtree(self.top, ignore_errors=True)


class WindowsRoad(E2ETest):
    def setUp(self):
        if not EXE or not os.path.exists(EXE) or not PREFIX:
            self.fail("QM_WINDOWS_EXE (built by scripts/build-windows.sh) and QM_WINEPREFIX are needed")
        super().setUp()

    def start(self, settings=None, deep=False):
        program = WindowsProgram(self.session, settings, deep)
        self.addCleanup(program.close)
        return program

    def wait_bar(self, colour, angle=START_ANGLE, under=ROOT_GREY, name=None):
        want = blend(colour, BAR_ALPHA, under)
        point = bar_point(150, BAR_PLAIN, angle)
        try:
            return wait_for(lambda: (s := self.session.screenshot(name)) and
                            near(s.pixel(*point), want, 8) and s,
                            timeout=30, what="the bar on screen")
        except AssertionError as e:
            shot = self.session.whole_screenshot(f"{name}-failed" if name else None)
            helpers = [(p.args[0], p.poll()) for p in self.session.procs]  # None: running
            raise AssertionError(f"{e}: {shot.pixel(*point)} at {point}, not {want}; that colour "
                                 f"within {shot.where(want)}; helpers {helpers}; windows: "
                                 f"{self.session.windows()}") from None

    def test_start_turn_and_quit(self):
        program = self.start()
        shot = self.wait_bar(GREEN_YELLOW, name="win-start")
        bar = blend(GREEN_YELLOW, BAR_ALPHA)
        for along in (20, 150, 280):
            p = bar_point(along, BAR_PLAIN, START_ANGLE)
            self.assertTrue(near(shot.pixel(*p), bar, 8), f"{p}: {shot.pixel(*p)}")
        # The zero at the screen centre: left of and above it, nothing of the ruler.
        self.assertTrue(near(shot.pixel(PIVOT[0] - 5, PIVOT[1] + 20), ROOT_GREY))
        self.assertTrue(near(shot.pixel(*bar_point(150, -6, START_ANGLE)), ROOT_GREY))

        # Drag the handle from its centre to straight below the pivot, 400 down.
        hx, hy = PIVOT[0] + 325, PIVOT[1] + 25
        tx, ty = PIVOT[0], PIVOT[1] + 400
        handle_drag(self.session, (hx, hy), (tx, ty))
        shot = self.wait_bar(GREEN_YELLOW, angle=90, name="win-turned")
        for along in (20, 187, 355):
            p = bar_point(along, BAR_PLAIN, 90)
            self.assertTrue(near(shot.pixel(*p), bar, 8), f"{p}: {shot.pixel(*p)}")
        self.assertTrue(near(shot.pixel(*bar_point(150, BAR_PLAIN, START_ANGLE)), ROOT_GREY))

        # Right click on the bar, then the last item of the menu: 終了.
        self.quit_from_the_menu(program, 90)
        self.assertEqual(program.settings(),
                         b"[sasi]\r\ncolor=-5374161\r\n[moji]\r\ncolor=-16777216\r\n"
                         b"fontfamily=MyricaM M\r\nsize=15\r\nstyle=\r\n")

    def test_the_sessions_end_leaves_the_file(self):
        # Sign-out, shutdown and update restarts: what wine's end of session sends
        # every window, before it ends the process for good.
        program = self.start()
        self.wait_bar(GREEN_YELLOW, name="win-session-end")
        subprocess.run(["wine", "wineboot", "--end-session", "--force", "--shutdown"],
                       env=program.env, capture_output=True, timeout=60)
        program.proc.wait(30)
        self.assertEqual(program.settings(),
                         b"[sasi]\r\ncolor=-5374161\r\n[moji]\r\ncolor=-16777216\r\n"
                         b"fontfamily=MyricaM M\r\nsize=15\r\nstyle=\r\n")

    def quit_from_the_menu(self, program, angle=START_ANGLE):
        x, y = bar_point(200, BAR_PLAIN, angle)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.2, "click", 3, "sleep", 0.8)
        self.session.xdotool("key", "--delay", "100", "Down", "Down", "Down", "Down", "Down", "Down", "Return")
        self.assertEqual(program.proc.wait(20), 0)

    def settings_client_origin(self):
        """The settings window's client area on the screen: below the caption, inside
        equal borders, whoever draws the frame."""
        wid = wait_for(lambda: self.session_search("Quillmark V1.3"), timeout=20,
                       what="the settings window")
        geometry = window_geometry(self.session.env, wid)
        x, y, w, h = (geometry[k] for k in ("X", "Y", "WIDTH", "HEIGHT"))
        border = (w - SETTINGS_W) // 2
        return x + border, y + h - border - SETTINGS_H

    def session_search(self, name):
        try:
            ids = self.session.xdotool("search", "--onlyvisible", "--name", f"^{name}$").split()
        except subprocess.CalledProcessError:
            return None
        return ids[0] if ids else None

    def click_at(self, x, y):
        self.session.xdotool("mousemove", x, y, "sleep", 0.2, "click", 1, "sleep", 0.4)

    def bar_reads(self, colour, angle, name):
        # 290 along the bar lies clear of the settings window at these angles.
        want = blend(colour, BAR_ALPHA)
        return wait_for(lambda: (s := self.session.screenshot(name)) and
                        near(s.pixel(*bar_point(290, BAR_PLAIN, angle)), want, 8) and s,
                        timeout=20, what=f"the bar at {angle}° in {colour}")

    def test_the_settings_window_turns_colours_and_quits(self):
        program = self.start()
        self.wait_bar(GREEN_YELLOW)
        # The menu's first item opens the settings window.
        x, y = bar_point(200, BAR_PLAIN, START_ANGLE)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.2, "click", 3, "sleep", 0.8)
        self.session.xdotool("key", "--delay", "100", "Down", "Return")
        ox, oy = self.settings_client_origin()
        # "90°" turns the bar straight down.
        self.click_at(ox + 83 + 15, oy + 193 + 11)
        self.bar_reads(GREEN_YELLOW, 90, "win-settings-90")
        # 30 typed into the angle box, then Return.
        self.click_at(ox + 68 + 56, oy + 223 + 12)
        self.session.xdotool("key", "End", *["BackSpace"] * 6, "3", "0", "Return")
        shot = self.bar_reads(GREEN_YELLOW, 30, "win-settings-30")
        self.assertTrue(near(shot.pixel(*bar_point(290, BAR_PLAIN, 90)), ROOT_GREY))
        # "Blue" (the tenth colour) picked and applied to the bar: the bar takes the
        # colour and stays where it is, at 30°. The list shows the bar's colour when
        # the window opens: Home takes it back to the top first.
        self.click_at(ox + 197 + 60, oy + 8 + 2 + 9)
        self.session.xdotool("key", "Home", "sleep", 0.3)
        self.click_at(ox + 197 + 60, oy + 8 + 2 + 9 * 18 + 9)
        self.click_at(ox + 414 + 29, oy + 8 + 17)
        self.bar_reads(BLUE, 30, "win-settings-blue")
        # "-90°" turns the bar up, off the pictures.
        self.click_at(ox + 83 + 15, oy + 28 + 11)
        # The help picture shows the help window; its close box (Alt+F4) hides it.
        self.click_at(ox + 376 + 20, oy + 209 + 20)
        wait_for(lambda: self.session_search("Quillmark Help"), timeout=20, what="the help window")
        self.session.xdotool("key", "alt+F4")
        wait_for(lambda: not self.session_search("Quillmark Help"), timeout=20,
                 what="the help window hidden")
        # The exit picture ends the program, which writes the chosen colour.
        self.click_at(ox + 428 + 20, oy + 209 + 20)
        self.assertEqual(program.proc.wait(20), 0)
        self.assertEqual(program.settings(),
                         b"[sasi]\r\ncolor=-16776961\r\n[moji]\r\ncolor=-16777216\r\n"
                         b"fontfamily=MyricaM M\r\nsize=15\r\nstyle=\r\n")

    def test_shift_drag_snaps_and_the_keys_move_and_copy(self):
        self.start()
        self.wait_bar(GREEN_YELLOW)
        hx, hy = PIVOT[0] + 325, PIVOT[1] + 25
        a = math.radians(47)
        tx, ty = round(PIVOT[0] + 400 * math.cos(a)), round(PIVOT[1] + 400 * math.sin(a))
        handle_drag(self.session, (hx, hy), (tx, ty), keys=("shift",))
        self.wait_bar(GREEN_YELLOW, angle=45, name="win-keys-snapped")
        # A click on the bar gives it the keyboard; Shift+Right moves the zero 10 right.
        x, y = bar_point(120, BAR_PLAIN, 45)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.2, "click", 1, "sleep", 0.5)
        self.session.xdotool("key", "shift+Right", "sleep", 0.5, "mousemove", 10, 10)
        moved = (PIVOT[0] + 10, PIVOT[1])
        want = blend(GREEN_YELLOW, BAR_ALPHA)
        wait_for(lambda: all(near(self.session.screenshot().pixel(*bar_point(d, BAR_PLAIN, 45, moved)),
                                  want, 8) for d in (30, 330)), timeout=20, what="the moved bar")
        # Ctrl+C: the measurement reaches the X clipboard.
        self.session.xdotool("mousemove", round(x) + 10, round(y), "sleep", 0.2, "click", 1, "sleep", 0.5)
        self.session.xdotool("key", "ctrl+c")
        text = wait_for(lambda: (t := clipboard(self.session)).startswith("長さ ") and t,
                        timeout=20, what="the copied line")
        self.assertRegex(text, r"^長さ \d+\.\d\d 角度 45°$")
        self.assertAlmostEqual(float(text.split()[1]), 375.47, delta=1.5)

    def test_runs_from_a_folder_deeper_than_260_characters(self):
        program = self.start(deep=True)
        self.assertGreater(len(program.exe), 260)
        self.wait_bar(GREEN_YELLOW)
        self.quit_from_the_menu(program)
        self.assertTrue(program.settings().startswith(b"[sasi]\r\ncolor=-5374161\r\n"))

    def test_a_prepared_settings_file_shows_in_the_bar(self):
        settings = ("[sasi]\r\ncolor=0xFF0000FF\r\n[moji]\r\ncolor=0xFFFF0000\r\n"
                    "fontfamily=IPAゴシック\r\nsize=18\r\nstyle=fsBold\r\n").encode("utf-8")
        program = self.start(settings)
        shot = self.wait_bar(BLUE, name="win-prepared")
        self.assertTrue(near(shot.pixel(*bar_point(100, BAR_PLAIN, START_ANGLE)),
                             blend(BLUE, BAR_ALPHA), 8))
        program.proc.kill()

    def test_clicks_off_the_ruler_reach_the_window_below(self):
        check_click_through(self)


def check_click_through(test):
    log = test.session.spawn([CLICKLOG, "900", "500", "600", "250"], stdout=subprocess.PIPE,
                             text=True, bufsize=1)
    test.assertEqual(read_line(log), "ready")
    program = test.start()
    test.wait_bar(GREEN_YELLOW, under=CLICKLOG_BLUE)
    # Off the bar and the handle, inside the window below: it gets the click.
    ox, oy = 900 + 540, 500 + 190
    test.session.xdotool("mousemove", ox, oy, "sleep", 0.2, "click", 1)
    test.assertEqual((read_line(log, 10) or "").split()[:2], ["press", "1"])
    # On the bar the ruler takes it: the next press below is the right click after.
    x, y = bar_point(150, BAR_PLAIN, START_ANGLE)
    test.session.xdotool("mousemove", round(x), round(y), "sleep", 0.2, "click", 1, "sleep", 0.5)
    test.session.xdotool("mousemove", ox, oy, "sleep", 0.2, "click", 3)
    test.assertEqual((read_line(log, 10) or "").split()[:2], ["press", "2"])
    program.proc.kill()


def keeping(*names):
    """A road that runs its own tests and, of those of the road it extends, only `names`."""
    def keep(cls):
        for base in cls.__mro__[1:]:
            for attr in vars(base):
                if attr.startswith("test_") and attr not in names and attr not in vars(cls):
                    setattr(cls, attr, None)
        return cls
    return keep


@keeping()
class WindowsUnderOpenbox(WindowsRoad):
    """Under a window manager, the window must be where wine believes it is, or no
    mouse message reaches the program."""
    window_manager = True

    def test_ten_fresh_starts_each_answer_a_right_click_with_the_menu(self):
        # On a loaded machine: two busy loops keep both cores at work meanwhile.
        for _ in range(2):
            self.session.spawn(["sh", "-c", "while :; do :; done"])
        for start in range(10):
            with self.subTest(start=start):
                program = self.start()
                self.wait_bar(GREEN_YELLOW, name=f"win-openbox-start-{start}")
                # Right click on the bar, then the menu's last item: 終了.
                self.quit_from_the_menu(program)
                self.assertIsNotNone(program.settings())
                program.close()

    def test_a_window_manager_slow_to_place_it_leaves_the_ruler_where_it_starts(self):
        # A loaded machine: openbox takes in the new window seconds after it is shown.
        wm = self.session.window_manager
        wm.send_signal(signal.SIGSTOP)
        self.addCleanup(lambda: wm.send_signal(signal.SIGCONT))
        # The pointer rests where the bar comes up, as after the last start's quitting.
        x, y = bar_point(200, BAR_PLAIN, START_ANGLE)
        self.session.xdotool("mousemove", round(x), round(y))
        program = self.start()
        # Shown (its window made at the ruler's size), the manager still asleep.
        wait_for(lambda: any(" 365x84+" in w for w in self.session.windows(every=True)),
                 timeout=30, what="the ruler's window")
        time.sleep(2)
        wm.send_signal(signal.SIGCONT)
        self.wait_bar(GREEN_YELLOW, name="win-openbox-slow")
        self.quit_from_the_menu(program)


@keeping()
class WindowsLongBarOnABigScreen(WindowsRoad):
    """A long bar at a slant is shown in pieces (one layered window each): on screen it
    is whole, and a right click on the piece by the zero point opens the ruler's menu."""
    window_manager = True
    screen = (3840, 2160)

    def test_a_long_slanted_bar_shows_whole_and_answers_on_every_piece(self):
        program = self.start()
        pivot = (1920, 1080)
        start_bar = bar_point(150, BAR_PLAIN, START_ANGLE, pivot)
        wait_for(lambda: near(self.session.screenshot().pixel(*start_bar),
                              blend(GREEN_YELLOW, BAR_ALPHA), 8), timeout=30, what="the bar")
        a = math.radians(35)
        handle_drag(self.session, (pivot[0] + 325, pivot[1] + 25),
                    (round(pivot[0] + 1725 * math.cos(a)), round(pivot[1] + 1725 * math.sin(a))))
        bar = blend(GREEN_YELLOW, BAR_ALPHA)
        # Every piece in its place (a window manager's placing of a new piece is put
        # right as soon as wine hears of it).
        whole = lambda s, pv: all(near(s.pixel(*bar_point(along, BAR_PLAIN, 35, pv)), bar, 8)
                                  for along in (30, 400, 800, 1200, 1600))
        wait_for(lambda: whole(self.session.screenshot("win-big-long"), pivot), timeout=30,
                 what="the whole long bar")
        # Dragged by the bar (on the first piece), the whole ruler goes along.
        x, y = bar_point(300, BAR_PLAIN, 35, pivot)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.2, "mousedown", 1)
        for i in range(1, 6):
            self.session.xdotool("mousemove", round(x) - 40 * i, round(y) - 30 * i, "sleep", 0.05)
        self.session.xdotool("mouseup", 1, "mousemove", 10, 10)
        pivot = (pivot[0] - 200, pivot[1] - 150)
        wait_for(lambda: whole(self.session.screenshot("win-big-moved"), pivot), timeout=30,
                 what="the whole moved bar")
        # Right click by the zero point (the first piece), then 終了 from the menu.
        x, y = bar_point(100, BAR_PLAIN, 35, pivot)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.2, "click", 3, "sleep", 0.8)
        self.session.xdotool("key", "--delay", "100", "Down", "Down", "Down", "Down", "Down", "Down", "Return")
        self.assertEqual(program.proc.wait(20), 0)


@keeping("test_clicks_off_the_ruler_reach_the_window_below",
          "test_the_sessions_end_leaves_the_file")
class WindowsClickThroughUnderOpenbox(WindowsRoad):
    window_manager = True


if __name__ == "__main__":
    unittest.main()
