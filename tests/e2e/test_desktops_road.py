"""Both programs on the desktops people run, each compositor nested in the private X
server with XWayland and driven through that server's pointer and keyboard: KDE's
KWin, GNOME's mutter and weston. The same road on each: the ruler starts in place, a
click on the bar gives it the keys, a click beside it leaves them to the window below,
a long handle drag and then bar drags move it exactly, and its menu quits it."""

import math
import os
import re
import select
import subprocess
import unittest

from e2e_lib import (BAR_PLAIN, CLICKLOG, E2ETest, NestedDesktop, Program, bar_point,
                     handle_drag, near, wait_for, window_geometry)
from test_windows_road import EXE, PREFIX, WindowsProgram

START_ANGLE = 4.39870452880859


def green(p):
    """The bar's green-yellow over whatever background the compositor paints."""
    return p[1] > 150 and p[1] > p[2] + 60 and p[1] > p[0] + 20


class Inside:
    """The nested desktop as a session for the programs started in it: their windows
    on its XWayland display, their processes stopped with the outer server's."""

    def __init__(self, session, desktop):
        self.outer, self.env = session, desktop.env

    def spawn(self, argv, **kw):
        kw.setdefault("env", self.env)
        return self.outer.spawn(argv, **kw)


class DesktopRoads:
    """The road for one compositor (`desktop`) and one program (`start`)."""
    desktop = None
    drag_fault = None  # a fault not yet mended that stops the drag road, said when skipped
    started_over_full_screen_fault = None
    full_screen_fault = None
    minimises = True  # the manager keeps a window minimised, with a way back
    minimise_fault = None  # a fault not yet mended that stops the minimise road
    slanted_fault = None  # a fault not yet mended that stops the slanted modifier drag

    def setUp(self):
        super().setUp()
        self.nested = NestedDesktop(self.session, self.desktop)
        self.addCleanup(self.nested.close)
        self.inside = Inside(self.session, self.nested)
        self.centre = (self.session.size[0] // 2, self.session.size[1] // 2)

    def on_bar(self, pivot, angle=START_ANGLE, name=None):
        """The bar from `pivot`: on it along its length, and off it just before its zero
        point (a bar 10 short of there, not yet moved by a key, is told apart)."""
        s = self.session.screenshot(name)
        return (all(green(s.pixel(*bar_point(a, BAR_PLAIN, angle, pivot))) for a in (3, 150, 280))
                and not green(s.pixel(*bar_point(-6, BAR_PLAIN, angle, pivot))))

    def bar_at(self, pivot, angle=START_ANGLE, name=None, timeout=30):
        try:
            wait_for(lambda: self.on_bar(pivot, angle, name), timeout=timeout,
                     what=f"the bar at {angle:.1f}° from {pivot} under {self.desktop}")
        except AssertionError as e:
            # Whether the program still ran, for a ruler never drawn.
            proc = getattr(self, "program", None)
            state = "running" if proc and proc.poll() is None else f"ended: {proc and proc.poll()}"
            raise AssertionError(f"{e} (the program {state})") from None

    def click(self, x, y, button=1):
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.3, "click", button,
                             "sleep", 0.3)

    def pointer_to(self, x, y):
        """The pointer to (x, y), and there on the nested desktop too. A compositor behind
        its queue hands XWayland a motion against a window's old place (KWin, just after
        the ruler's window changed) or drops it (mutter), and the nested pointer then stays
        off until the next motion: so it is moved by a unit and back, as a hand on the
        mouse moves it, until the nested display has it there."""
        self.session.xdotool("mousemove", x, y)

        def there():
            out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.nested.env,
                                 capture_output=True, text=True).stdout
            at = dict(line.split("=", 1) for line in out.split())
            if (int(at.get("X", -1)), int(at.get("Y", -1))) == (x, y):
                return True
            self.session.xdotool("mousemove_relative", "--", "1", "0", "mousemove_relative",
                                 "--", "-1", "0")
            return False

        wait_for(there, step=0.2, what=f"the nested pointer at {(x, y)}")

    def drag(self, start, end):
        """A left drag in steps that starts where the nested desktop has the pointer too."""
        self.pointer_to(*start)
        handle_drag(self.session, start, end, pause=0.03)

    def typed(self, log, want):
        """The keys the window below reports, until it has reported `want` (read
        unbuffered: a buffered reader hides lines it has read from select)."""
        got = []
        while len(got) < len(want):
            while "\n" not in self.pending:
                ready, _, _ = select.select([log.stdout], [], [], 10)
                data = os.read(log.stdout.fileno(), 4096) if ready else b""
                if not data:
                    return got
                self.pending += data.decode()
            line, self.pending = self.pending.split("\n", 1)
            if line.startswith("key "):
                got.append(line[4:])
        return got

    def test_the_keys_follow_the_clicks_on_the_bar_and_beside_it(self):
        # The window below under the bar where it is clicked, and beside it.
        log = self.inside.spawn([CLICKLOG, str(self.centre[0] + 40), str(self.centre[1] - 60),
                                 "400", "300"], stdout=subprocess.PIPE)
        self.pending = ""
        wait_for(lambda: select.select([log.stdout], [], [], 0)[0], timeout=30,
                 what="the window below")
        below = wait_for(lambda: self.window_id("^clicklog$"), what="the window below's id")
        # Active as the manager maps it, as a window just opened is.
        wait_for(lambda: self.active_window() == below, timeout=10,
                 what="the window below active before the start")
        program = self.start()
        pivot = self.centre
        self.bar_at(pivot, name=f"{self.desktop}-start")
        # Started, the ruler leaves the keyboard where the user had it.
        self.session.xdotool("key", "s")
        self.assertEqual(self.typed(log, ["s"]), ["s"], "after the start")
        beside = (self.centre[0] + 140, self.centre[1] + 160)  # off the bar
        for round_ in range(4):
            self.click(*bar_point(120, BAR_PLAIN, START_ANGLE, pivot))
            self.session.xdotool("key", "shift+Right")
            pivot = (pivot[0] + 10, pivot[1])
            self.bar_at(pivot, name=f"{self.desktop}-key-{round_}", timeout=10)
            self.click(*beside)
            wait_for(lambda: self.active_window() == below, timeout=10,
                     what=f"the window below active again, round {round_}")
            self.session.xdotool("key", "a", "b")
            self.assertEqual(self.typed(log, ["a", "b"]), ["a", "b"], f"round {round_}")
        self.click(*bar_point(120, BAR_PLAIN, START_ANGLE, pivot))
        self.session.xdotool("key", "ctrl+c")
        copied = wait_for(lambda: (t := subprocess.run(
            ["xclip", "-o", "-selection", "clipboard"], env=self.nested.env, capture_output=True,
            text=True, timeout=5).stdout).startswith("長さ ") and t, what="the copied line")
        self.assertRegex(copied, r"^長さ \d+\.\d\d 角度 4\.3987°$")
        program.kill()

    def test_a_long_handle_drag_then_bar_drags_move_exactly_and_the_menu_quits(self):
        if self.drag_fault:
            self.skipTest(self.drag_fault)
        program = self.start()
        pivot = self.centre
        self.bar_at(pivot, name=f"{self.desktop}-start-drags")
        self.check_unframed()
        # A long handle drag toward the corner, then a bar drag of 100 each way.
        w, h = self.session.size
        grab = (pivot[0] + 325, pivot[1] + 25)
        end = (w - 20, h - 10)
        self.drag(grab, end)
        # The handle's centre, where the drag holds it, seen from the zero point.
        angle = math.degrees(math.atan2(end[1] - pivot[1], end[0] - pivot[0]))
        self.bar_at(pivot, angle, name=f"{self.desktop}-stretched")
        for by in ((0, -100), (0, 100), (-100, 0), (100, 0)):
            x, y = (round(c) for c in bar_point(150, BAR_PLAIN, angle, pivot))
            self.drag((x, y), (x + by[0], y + by[1]))
            pivot = (pivot[0] + by[0], pivot[1] + by[1])
            self.bar_at(pivot, angle, name=f"{self.desktop}-dragged-{by[0]}-{by[1]}", timeout=10)

        # The menu on the bar as drawn; its last item quits.
        before = self.top_windows()
        self.click(*bar_point(200, BAR_PLAIN, angle, pivot), button=3)
        wait_for(lambda: self.menu_box(before), what="the menu")
        self.session.xdotool("key", "--delay", "100", "Down", "Down", "Down", "Down", "Down",
                             "Down", "Return")
        self.assertEqual(program.wait(20), 0)

    def test_a_handle_drag_from_a_long_slanted_bar_shows_it_once(self):
        # A long bar at a slant, which rests in pieces where the compositor picks windows
        # by their rectangles; then the handle pressed and drawn back along it, and held.
        program = self.start()
        pivot = self.centre
        self.bar_at(pivot, name=f"{self.desktop}-start-slanted")
        far = (pivot[0] + 600, pivot[1] + 300)
        self.drag((pivot[0] + 325, pivot[1] + 25), far)
        angle = math.degrees(math.atan2(300, 600))
        self.bar_at(pivot, angle, name=f"{self.desktop}-slanted")
        # The bar's colour there at rest, over the same desktop.
        near_zero = tuple(map(round, bar_point(100, BAR_PLAIN, angle, pivot)))
        plain = self.session.pixel(*near_zero)
        back = (pivot[0] + 240, pivot[1] + 120)  # the loupe beside it stays clear of 600
        self.pointer_to(*far)
        self.session.xdotool("sleep", 0.3, "mousedown", 1)
        for i in range(1, 11):
            self.session.xdotool("mousemove", round(far[0] + (back[0] - far[0]) * i / 10),
                                 round(far[1] + (back[1] - far[1]) * i / 10), "sleep", 0.03)
        # Held there: the bar once, at its colour, and nothing of it left where it ended.
        def once():
            s = self.session.screenshot(f"{self.desktop}-held")
            return (near(s.pixel(*near_zero), plain, 12)
                    and not green(s.pixel(*map(round, bar_point(600, BAR_PLAIN, angle, pivot)))))
        # (A failure's picture shows the drag held: the session ends with it.)
        wait_for(once, what="the bar shown once, shortened, while the handle is held")
        self.session.xdotool("mouseup", 1)
        program.kill()

    def focused_full_screen_window(self):
        """A window goes full screen (a video, a presentation) and is clicked."""
        self.inside.spawn([CLICKLOG, "full"])
        wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                         "^clicklog$"], env=self.nested.env,
                                        capture_output=True).returncode == 0,
                 what="the full-screen window")
        self.click(200, 200)

    def test_above_a_focused_full_screen_window(self):
        if self.full_screen_fault:
            self.skipTest(self.full_screen_fault)
        program = self.start()
        self.bar_at(self.centre, name=f"{self.desktop}-before-full-screen")
        self.focused_full_screen_window()
        self.bar_at(self.centre, name=f"{self.desktop}-over-focused-full-screen")
        # The ruler's bar and its keys there.
        self.click(*bar_point(120, BAR_PLAIN, START_ANGLE, self.centre))
        self.session.xdotool("key", "shift+Right")
        self.bar_at((self.centre[0] + 10, self.centre[1]), name=f"{self.desktop}-full-screen-key")
        program.kill()

    def test_started_over_a_focused_full_screen_window(self):
        if self.started_over_full_screen_fault:
            self.skipTest(self.started_over_full_screen_fault)
        self.focused_full_screen_window()
        program = self.start()
        self.bar_at(self.centre, name=f"{self.desktop}-started-over-full-screen")
        self.click(*bar_point(120, BAR_PLAIN, START_ANGLE, self.centre))
        self.session.xdotool("key", "shift+Right")
        self.bar_at((self.centre[0] + 10, self.centre[1]), name=f"{self.desktop}-started-key")
        program.kill()

    def test_a_managers_modifier_drag_beside_the_bar_moves_the_window_below(self):
        self.inside.spawn([CLICKLOG, str(self.centre[0] + 40), str(self.centre[1] - 240), "600",
                           "600"])
        below = lambda: self.window_place("^clicklog$")
        wait_for(below, what="the window below")
        program = self.start()
        self.bar_at(self.centre)
        # Stretched, then the manager's modifier drag (Super, on every manager here) beside
        # the bar: inside the ruler's box but off the bar. Level, 20 above the bar near
        # its far end; at 45°, where the box holds far more beside the bar, 64 beside it
        # (and the window below moved up, which leaves it whole on the screen).
        cases = [("level", (600, 25), lambda angle: (self.centre[0] + 500, self.centre[1] - 20),
                  10),
                 ("slanted", (420, 420), lambda angle: tuple(
                     map(round, bar_point(350, -64, angle, self.centre))), -10)]
        handle = (self.centre[0] + 325, self.centre[1] + 25)
        for name, (dx, dy), beside, down in cases:
            with self.subTest(name):
                if name == "slanted" and self.slanted_fault:
                    self.skipTest(self.slanted_fault)
                end = (self.centre[0] + dx, self.centre[1] + dy)
                handle_drag(self.session, handle, end, pause=0.03)
                handle = end
                angle = math.degrees(math.atan2(dy, dx))
                self.bar_at(self.centre, angle)
                # Read again until found: the search can miss it while the ruler's windows
                # come and go.
                was = wait_for(below, what="the window below")
                x, y = beside(angle)
                self.pointer_to(x, y)
                self.session.xdotool("sleep", 0.3, "keydown", "super", "mousedown", 1)
                for i in range(1, 11):
                    self.session.xdotool("mousemove", x - 10 * i, y + down * i, "sleep", 0.05)
                self.session.xdotool("mouseup", 1, "keyup", "super")
                wait_for(lambda: below() == (was[0] - 100, was[1] + 10 * down),
                         what=f"the window below moved ({name} bar)")
                self.bar_at(self.centre, angle)  # the ruler where it was
        program.kill()

    def test_a_middle_click_minimises_and_the_task_bar_restores_it(self):
        if self.minimise_fault:
            self.skipTest(self.minimise_fault)
        program = self.start()
        self.bar_at(self.centre)
        self.click(*bar_point(120, BAR_PLAIN, START_ANGLE, self.centre), button=2)
        if not self.minimises:
            # Nothing to restore it from: the ruler stays and answers.
            self.click(*bar_point(120, BAR_PLAIN, START_ANGLE, self.centre))
            self.session.xdotool("key", "shift+Right")
            self.bar_at((self.centre[0] + 10, self.centre[1]), name=f"{self.desktop}-kept")
            program.kill()
            return
        wait_for(lambda: not green(self.session.screenshot().pixel(
            *bar_point(150, BAR_PLAIN, START_ANGLE, self.centre))), what="the ruler gone")

        def minimised():
            ids = subprocess.run(["xdotool", "search", "--name", "^Quillmark$"],
                                 env=self.nested.env, capture_output=True, text=True).stdout
            return [w for w in ids.split() if "Iconic" in subprocess.run(
                ["xprop", "-id", w, "WM_STATE"], env=self.nested.env, capture_output=True,
                text=True).stdout]
        # As a task bar restores it, once the manager has it minimised: asked to activate it.
        for wid in wait_for(minimised, what="the program's window minimised"):
            subprocess.run(["xdotool", "windowactivate", wid], env=self.nested.env,
                           capture_output=True)
        self.bar_at(self.centre, name=f"{self.desktop}-restored")
        self.click(*bar_point(120, BAR_PLAIN, START_ANGLE, self.centre))
        self.session.xdotool("key", "shift+Right")
        self.bar_at((self.centre[0] + 10, self.centre[1]), name=f"{self.desktop}-restored-key")
        # The screen's top-left pixel, where a window the program keeps for its task-bar
        # entry may stand (Quillmark.exe on GNOME), looks as the desktop beside it.
        shot = self.session.screenshot()
        self.assertTrue(near(shot.pixel(0, 0), shot.pixel(1, 1)),
                        f"{shot.pixel(0, 0)} at the corner, {shot.pixel(1, 1)} beside it")
        program.kill()

    def check_unframed(self):
        """No frame's shadow round the ruler's transparent window: checked where a
        manager draws one round every window it manages (weston)."""

    def top_windows(self):
        """The nested display's top-level windows: id to box (x, y, w, h)."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.nested.env,
                              capture_output=True, text=True).stdout
        return {m[1]: tuple(int(v) for v in (m[4], m[5], m[2], m[3])) for m in re.finditer(
            r"^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\S+$", tree, re.M)}

    def menu_box(self, before):
        """The box of the menu opened since `before` (a window new there, mapped, of a
        menu's size), or None."""
        for wid, (x, y, w, h) in self.top_windows().items():
            if wid in before or not (60 < w < 800 and 60 < h < 800):
                continue
            info = subprocess.run(["xwininfo", "-id", wid], env=self.nested.env,
                                  capture_output=True, text=True).stdout
            if "IsViewable" in info:
                return x, y, w, h
        return None

    def window_id(self, name):
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                             env=self.nested.env, capture_output=True, text=True).stdout.split()
        return int(ids[0]) if ids else None

    def active_window(self):
        """The window the manager names active (_NET_ACTIVE_WINDOW), or None."""
        out = subprocess.run(["xdotool", "getactivewindow"], env=self.nested.env,
                             capture_output=True, text=True).stdout.strip()
        return int(out) if out.isdigit() else None

    def window_place(self, name):
        wid = self.window_id(name)
        if wid is None:
            return None
        g = window_geometry(self.nested.env, str(wid))
        return g["X"], g["Y"]


class QtRoads(DesktopRoads):
    def start(self):
        program = Program(self.inside)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        self.program = program.proc
        return program.proc


class WindowsRoads(DesktopRoads):
    def setUp(self):
        if not EXE or not os.path.exists(EXE) or not PREFIX:
            self.fail("QM_WINDOWS_EXE (built by scripts/build-windows.sh) and QM_WINEPREFIX are needed")
        super().setUp()

    def start(self):
        program = WindowsProgram(self.inside)
        self.addCleanup(program.close)
        self.program = program.proc
        return program.proc


# Seen with the ruler and with a plain X window alike, so not the ruler's to mend.
KWIN_DRAWS_NOTHING_MAPPED_OVER_FULL_SCREEN = (
    "KWin nested here draws no window mapped while a full-screen window is active, a plain X "
    "window included: KWin stacks it above and activates it, XWayland commits its first "
    "buffer, yet KWin never draws it nor answers its frame callback until the full-screen "
    "window leaves full screen")


class QtUnderKWin(QtRoads, E2ETest):
    desktop = "kwin"
    started_over_full_screen_fault = KWIN_DRAWS_NOTHING_MAPPED_OVER_FULL_SCREEN


class QtUnderWeston(QtRoads, E2ETest):
    """weston's X11 manager ignores a managed window's own place: the ruler places
    itself there, unmanaged, and takes the keys with a managed window of its own.
    weston keeps full-screen windows above unmanaged ones."""
    desktop = "weston"
    minimises = False  # weston's shell keeps no window minimised
    full_screen_fault = "weston keeps a full-screen window above every unmanaged one"
    started_over_full_screen_fault = full_screen_fault

    def check_unframed(self):
        # weston draws its shadow round the windows it manages: the ruler is not one.
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quillmark$"],
                             env=self.nested.env, capture_output=True, text=True).stdout.split()
        info = [subprocess.run(["xwininfo", "-id", i], env=self.nested.env, capture_output=True,
                               text=True).stdout for i in ids]
        self.assertTrue(any("Override Redirect State: yes" in t and "Width: 365" in t
                            for t in info), info)


# Measured on the road's two cores beside two spinning loops: mutter took the slanted
# case's drag for the ruler in 2 of 8 runs, the level one's in 1 of 8; with the ruler
# repainted 300 ms after each change, the level one's in 6 of 6. (Quillmark.exe, whose
# pieces hug the bar, lost none of 14 slanted drags beside two other nested desktops.)
MUTTER_TAKES_A_DRAG_IN_A_WINDOW_JUST_DRAWN = (
    "mutter, on a busy machine, now and then takes a Super+drag for the window that holds "
    "the pointer in its rectangle, the likelier the nearer the drag comes after that window "
    "was last drawn; beside a slanted bar the Qt ruler's window at rest (its square about "
    "the zero point there) holds the drag's place")


class QtUnderMutterNested(QtRoads, E2ETest):
    desktop = "mutter"
    slanted_fault = MUTTER_TAKES_A_DRAG_IN_A_WINDOW_JUST_DRAWN


# Logged by a build that wrote each mouse message's place and its window's (beside two
# spinning loops on the same two cores).
MUTTER_POINTER_SHORT_UNDER_LOAD = (
    "wine maps the ruler's windows unmanaged, so the X server moves them at once and mutter "
    "moves their surfaces only once it has handled the move. A bar drag moves the window at "
    "each step; beside two spinning loops the pointer's places came off by up to 30 units in "
    "the drag's direction (the first bar drag, 100 up in 10 steps to 550, had its release "
    "reported at 520: the ruler 30 too far). The window moves as far as the hand each step, "
    "so such a lag cannot be told from the hand's own motion: not mended")


class WindowsUnderKWin(WindowsRoads, E2ETest):
    desktop = "kwin"
    started_over_full_screen_fault = KWIN_DRAWS_NOTHING_MAPPED_OVER_FULL_SCREEN


# Seen in weston's log and XWayland's own (WAYLAND_DEBUG).
WESTON_FIRST_FRAME_AT_NEXT_REPAINT = (
    "weston 10 maps an unmanaged window whose first buffer comes before its window manager "
    "has paired it with the X window without repainting, and XWayland waits for a frame that "
    "comes only with weston's next repaint")


class WindowsUnderWeston(WindowsRoads, E2ETest):
    """Quillmark.exe under weston. Wine maps its unmanaged ruler and hands it its first
    frame in one step, which loses weston's race for it in most starts: the ruler is
    drawn at weston's next repaint, which any motion of the pointer makes. So once the
    program runs the road moves the pointer by a unit and back, as a hand on the mouse
    does. Its full-screen roads meet the Qt ruler's weston fault."""
    desktop = "weston"
    full_screen_fault = QtUnderWeston.full_screen_fault
    started_over_full_screen_fault = full_screen_fault
    minimises = False  # weston's shell keeps no window minimised

    def start(self):
        proc = super().start()

        def drawn():
            self.session.xdotool("mousemove_relative", "--", "1", "0", "mousemove_relative", "--",
                                 "-1", "0")
            return self.on_bar(self.centre)

        wait_for(drawn, timeout=60, what="Quillmark.exe drawn once the pointer moved ("
                 f"{WESTON_FIRST_FRAME_AT_NEXT_REPAINT})")
        return proc


class WindowsUnderMutter(WindowsRoads, E2ETest):
    desktop = "mutter"
    drag_fault = MUTTER_POINTER_SHORT_UNDER_LOAD


if __name__ == "__main__":
    unittest.main()
