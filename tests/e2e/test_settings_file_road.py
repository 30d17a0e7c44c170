"""A user's road with a settings file: the ruler starts beside a prepared file, shows
its colours, and quitting from the menu writes the file back. However else the
program is ended (a signal, its X server gone), the file is written too."""

import os
import signal
import tempfile
import unittest

from e2e_lib import (BAR_ALPHA, BAR_PLAIN, E2ETest, ROOT_GREY, Program, bar_point, blend, near,
                     wait_for)

DEFAULTS = ("[sasi]\r\ncolor=-5374161\r\n[moji]\r\ncolor=-16777216\r\n"
            "fontfamily=MyricaM M\r\nsize=15\r\nstyle=\r\n")

START_ANGLE = 4.39870452880859
PREPARED = ("[sasi]\r\ncolor=0xFF0000FF\r\n[moji]\r\ncolor=0xFFFF0000\r\n"
            "fontfamily=IPAゴシック\r\nsize=16\r\nstyle=fsBold\r\n; kept\r\n")


class SettingsFileRoad(E2ETest):
    def test_prepared_colours_show_and_quitting_writes_them_back(self):
        folder = tempfile.mkdtemp(prefix="quillmark-e2e-")
        ini = os.path.join(folder, "quillmark.ini")
        with open(ini, "w", encoding="utf-8", newline="") as f:
            f.write(PREPARED)
        program = Program(self.session, folder)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())

        blue = blend((0, 0, 255), BAR_ALPHA)
        shot = wait_for(lambda: (s := self.session.screenshot("settings-file")) and
                        near(s.pixel(*bar_point(150, BAR_PLAIN, START_ANGLE)), blue) and s,
                        what="the blue bar")
        self.assertTrue(near(shot.pixel(*bar_point(150, -6, START_ANGLE)), ROOT_GREY))
        # The long tick at 100 in the red mark colour (half-covered by the bar's
        # fill and face at 0.5 each): red stands out over blue there.
        x, y = bar_point(100.5, 5, START_ANGLE)
        reddest = max(shot.pixel(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        self.assertGreater(reddest[0], 100, reddest)

        x, y = bar_point(200, BAR_PLAIN, START_ANGLE)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.1, "click", 3, "sleep", 0.5)
        self.session.xdotool("key", "--delay", "80", "Up", "Return")  # the last item: 終了
        self.assertEqual(program.wait_exit(10), 0)
        with open(ini, "rb") as f:
            written = f.read().decode("utf-8")
        self.assertEqual(written,
                         "[sasi]\r\ncolor=-16776961\r\n[moji]\r\ncolor=-65536\r\n"
                         "fontfamily=IPAゴシック\r\nsize=16\r\nstyle=fsBold\r\n; kept\r\n")


    def read_settings(self, program):
        with open(os.path.join(program.folder, "quillmark.ini"), "rb") as f:
            return f.read().decode("utf-8")

    def test_termination_signals_end_it_through_the_close(self):
        # What systemd, kill and window managers without a session manager send, a
        # closed terminal, and Ctrl+C in one.
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig.name):
                program = Program(self.session)
                self.addCleanup(lambda p=program: p.proc.poll() is None and p.proc.kill())
                program.proc.send_signal(sig)
                self.assertEqual(program.wait_exit(10), 0)
                self.assertEqual(self.read_settings(program), DEFAULTS)

    def test_a_signal_while_the_start_up_report_is_open_ends_it_through_the_close(self):
        # A style name it cannot read is reported before the ruler shows; a signal then
        # closes the report and ends the program as it would later, the file written.
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                folder = tempfile.mkdtemp(prefix="quillmark-e2e-")
                with open(os.path.join(folder, "quillmark.ini"), "w", encoding="utf-8",
                          newline="") as f:
                    f.write(PREPARED.replace("style=fsBold", "style=fsBlod"))
                program = Program(self.session, folder)  # the report's window, titled as the ruler
                self.addCleanup(lambda p=program: p.proc.poll() is None and p.proc.kill())
                program.proc.send_signal(sig)
                self.assertEqual(program.wait_exit(10), 0)
                written = self.read_settings(program)
                self.assertIn("fontfamily=IPAゴシック\r\nsize=16\r\nstyle=\r\n", written)

    def test_its_x_server_killed_under_it_leaves_the_file(self):
        program = Program(self.session)
        self.addCleanup(lambda: program.proc.poll() is None and program.proc.kill())
        xvfb = self.session.procs[0]
        xvfb.kill()
        xvfb.wait(10)
        program.wait_exit(10)  # Qt ends it on the broken connection
        self.assertEqual(self.read_settings(program), DEFAULTS)
        self.assertIn(b"X11 connection", program.proc.stderr.read())


if __name__ == "__main__":
    unittest.main()
