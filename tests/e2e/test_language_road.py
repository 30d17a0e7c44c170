"""A user who reads no Japanese: started with an English locale, both programs show
their menu and windows in English; choosing 日本語 from the menu turns the open settings
window at once, and the next start keeps the choice. The Qt program's texts are read
through the accessibility bus (the road runs in its own D-Bus session), Quillmark.exe's
from its windows' own texts."""

import os
import subprocess
import unittest

import pyatspi
from gi.repository import GLib

from e2e_lib import (BAR_ALPHA, BAR_PLAIN, E2ETest, GREEN_YELLOW, Program, bar_point, blend, near,
                     wait_for)
from test_settings_road import find, settings_window
from test_windows_road import EXE, PREFIX, START_ANGLE, WindowsProgram

WINDOW_TEXTS = os.environ.get("QM_WINDOW_TEXTS", "")
# An English locale for both: the Qt program reads the environment, wine makes its
# system's UI language from it.
ENGLISH = {"LC_ALL": "en_GB.UTF-8"}
ENGLISH_MENU = ["Settings…", "Minimise", "Units and calibration", "About", "言語 / Language", "Quit"]


class LanguageRoad(E2ETest):
    window_manager = True

    def open_menu(self):
        x, y = bar_point(150, BAR_PLAIN, START_ANGLE)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.2, "click", 3, "sleep", 0.8)

    def choose_japanese(self):
        # The language item is the one before the last; its first choice is 日本語.
        self.open_menu()
        self.session.xdotool("key", "--delay", "150", "Up", "Up", "Right", "Return")

    def quit(self, program):
        self.open_menu()
        self.session.xdotool("key", "--delay", "100", "Up", "Return")  # the last item
        self.assertEqual(program.wait(20), 0)


class QtLanguage(LanguageRoad):
    def start(self, folder=None):
        program = Program(self.session, folder, env=dict(ENGLISH, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        wait_for(lambda: near(self.session.screenshot().pixel(*bar_point(150, BAR_PLAIN, START_ANGLE)),
                              blend(GREEN_YELLOW, BAR_ALPHA)), what="the bar on screen")
        # On the accessibility bus before anything is read through it.
        wait_for(lambda: any(a is not None and a.name == "Quillmark"
                             for a in pyatspi.Registry.getDesktop(0)),
                 timeout=60, step=0.2, what="the program on the accessibility bus")
        return program

    def menu_items(self):
        """The items of the next menu the program shows. Qt leaves its popups out of the
        application's tree, so they are caught as they show."""
        shown = []

        def showing(event):
            try:
                if event.source.getRoleName() == "popup menu" and event.detail1 == 1:
                    shown.append([c.name for c in event.source if c.getRoleName() != "separator"])
            except GLib.Error:  # a late event of a program already gone
                pass

        pyatspi.Registry.registerEventListener(showing, "object:state-changed:showing")
        context = GLib.MainContext.default()

        def caught():
            while context.iteration(False):
                pass
            return shown[-1] if shown else None
        try:
            # A menu shown before the bus passed its events on is opened again.
            for attempt in range(3):
                self.open_menu()
                try:
                    return wait_for(caught, timeout=5, step=0.05, what="the menu through AT-SPI")
                except AssertionError:
                    if attempt == 2:
                        raise
                    self.session.xdotool("key", "Escape")
        finally:
            pyatspi.Registry.deregisterEventListener(showing, "object:state-changed:showing")

    def heading(self):
        window = settings_window()
        label = window and find(window, lambda n: n.getRoleName() == "label"
                                and n.name in ("Settings", "諸設定"))
        return label and label.name

    def test_english_then_japanese_from_the_menu_kept_after_a_restart(self):
        program = self.start()
        self.assertEqual(self.menu_items(), ENGLISH_MENU)
        self.session.xdotool("key", "Escape")
        self.open_menu()
        self.session.xdotool("key", "--delay", "100", "Down", "Return")  # Settings…
        self.assertEqual(wait_for(self.heading, timeout=20, step=0.3, what="the settings window"),
                         "Settings")
        self.choose_japanese()
        wait_for(lambda: self.heading() == "諸設定", timeout=10, step=0.2,
                 what="the open settings window in Japanese")
        folder = program.folder
        self.quit(program.proc)
        with open(os.path.join(folder, "quillmark.ini"), "rb") as f:
            self.assertIn(b"[language]\r\nname=ja\r\n", f.read())
        # Started again in the same English locale: the choice stands.
        program = self.start(folder)
        items = self.menu_items()
        self.assertEqual(items[-1], "終了")
        self.assertEqual(items[0], "物差しの諸設定")
        self.session.xdotool("key", "Escape")
        self.quit(program.proc)


class WindowsLanguage(LanguageRoad):
    def setUp(self):
        if not EXE or not os.path.exists(EXE) or not PREFIX or not os.path.exists(WINDOW_TEXTS):
            self.fail("QM_WINDOWS_EXE, QM_WINEPREFIX and QM_WINDOW_TEXTS (scripts/build-windows.sh) "
                      "are needed")
        super().setUp()

    def start(self, settings=None):
        program = WindowsProgram(self.session, settings, args=(), env=ENGLISH)
        self.addCleanup(program.close)
        wait_for(lambda: near(self.session.screenshot().pixel(*bar_point(150, BAR_PLAIN, START_ANGLE)),
                              blend(GREEN_YELLOW, BAR_ALPHA), 8), timeout=30, what="the bar on screen")
        return program

    def texts(self, program):
        """Each window of the program: its class, its text and its children's texts."""
        out = subprocess.run(["wine", WINDOW_TEXTS], env=program.env, capture_output=True,
                             timeout=60).stdout.decode("utf-8", "replace")
        windows = {}
        current = None
        for line in out.splitlines():
            cls, _, text = line.strip().partition("|")
            if not line.startswith(" "):
                current = windows.setdefault(cls, {"text": text, "children": []})
            elif current is not None:
                current["children"].append(text)
        return windows

    def settings_texts(self, program):
        w = self.texts(program).get("QuillmarkSettings")
        return w["children"] if w else None

    def test_english_then_japanese_from_the_menu_kept_after_a_restart(self):
        program = self.start()
        self.open_menu()
        self.session.xdotool("key", "--delay", "100", "Down", "Return")  # the first item
        children = wait_for(lambda: self.settings_texts(program), timeout=20, step=0.5,
                            what="the settings window")
        for text in ("Settings", "Angle", "Turn to", "Bar\\ncolour", "Text\\ncolour",
                     "Quit Quillmark", "Help"):
            self.assertIn(text, children)
        self.choose_japanese()
        children = wait_for(lambda: (c := self.settings_texts(program)) and "諸設定" in c and c,
                            timeout=10, step=0.5, what="the open settings window in Japanese")
        for text in ("現在角度", "任意角度", "物差しの\\n色決定", "Quillmarkを終了する"):
            self.assertIn(text, children)
        # The last item still quits, and the choice is kept.
        self.quit(program.proc)
        settings = program.settings()
        self.assertIn(b"[language]\r\nname=ja\r\n", settings)
        program.close()
        program = self.start(settings)
        self.open_menu()
        self.session.xdotool("key", "--delay", "100", "Down", "Return")
        children = wait_for(lambda: self.settings_texts(program), timeout=20, step=0.5,
                            what="the settings window after a restart")
        self.assertIn("諸設定", children)
        self.quit(program.proc)


if __name__ == "__main__":
    unittest.main()
