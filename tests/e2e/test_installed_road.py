"""An installed copy: the install rules staged into a folder of their own (DESTDIR),
the installed program run as an unprivileged user from that read-only place. Its
settings go to the user's configuration folder without a single error report; a
portable copy keeps writing beside itself; a file left beside a read-only copy is read
and never overwritten."""

import os
import shutil
import subprocess
import tempfile
import unittest

from e2e_lib import (BAR_ALPHA, BAR_PLAIN, E2ETest, GREEN_YELLOW, bar_point, blend, near,
                     wait_for)

BUILD = os.environ.get("QM_BUILD_DIR", "")
START_ANGLE = 4.39870452880859
DEFAULTS = (b"[sasi]\r\ncolor=-5374161\r\n[moji]\r\ncolor=-16777216\r\n"
            b"fontfamily=MyricaM M\r\nsize=15\r\nstyle=\r\n")
BLUE_FILE = (b"[sasi]\r\ncolor=-16776961\r\n[moji]\r\ncolor=-16777216\r\n"
             b"fontfamily=MyricaM M\r\nsize=15\r\nstyle=\r\n")
BLUE = (0, 0, 255)
# As root the program runs as nobody, for whom root's folders are read-only; as
# anyone else it runs as that user, and the staged folders are made read-only.
AS_ROOT = os.geteuid() == 0
NOBODY = 65534


def own(path):
    if AS_ROOT:
        os.chown(path, NOBODY, NOBODY)


class InstalledRoad(E2ETest):
    @classmethod
    def setUpClass(cls):
        if not BUILD:
            raise unittest.SkipTest("QM_BUILD_DIR is not set")
        cls.stage = tempfile.mkdtemp(prefix="quillmark-stage-")
        os.chmod(cls.stage, 0o755)
        subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"], check=True,
                       env=dict(os.environ, DESTDIR=cls.stage), capture_output=True)
        cls.bin = os.path.join(cls.stage, "usr", "bin")
        if not AS_ROOT:
            os.chmod(cls.bin, 0o555)

    @classmethod
    def tearDownClass(cls):
        os.chmod(cls.bin, 0o755)
        shutil.rmtree(cls.stage, ignore_errors=True)

    def setUp(self):
        super().setUp()
        self.home = tempfile.mkdtemp(prefix="quillmark-home-")
        os.chmod(self.home, 0o755)
        own(self.home)
        self.addCleanup(shutil.rmtree, self.home, True)

    def run_program(self, exe):
        env = dict(self.session.env, HOME=self.home)
        env.pop("XDG_CONFIG_HOME", None)
        kw = dict(user=NOBODY, group=NOBODY, extra_groups=[]) if AS_ROOT else {}
        proc = subprocess.Popen([exe], cwd=self.home, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, **kw)
        self.addCleanup(proc.stderr.close)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        return proc

    def wait_bar(self, colour, name):
        want = blend(colour, BAR_ALPHA)
        return wait_for(lambda: (s := self.session.screenshot(name)) and
                        near(s.pixel(*bar_point(150, BAR_PLAIN, START_ANGLE)), want) and s,
                        timeout=20, what=f"the bar in {colour}")

    def quit_from_the_menu(self, proc):
        x, y = bar_point(200, BAR_PLAIN, START_ANGLE)
        self.session.xdotool("mousemove", round(x), round(y), "sleep", 0.1, "click", 3, "sleep", 0.5)
        self.session.xdotool("key", "--delay", "80", "Up", "Return")  # the last item: 終了
        # A failure report would be a message box waiting for its button: the program
        # ends at once only when the write went through without one.
        self.assertEqual(proc.wait(10), 0)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def menu_command(self):
        """The program the menu entry starts, found on a PATH holding the staged bin."""
        entry = os.path.join(self.stage, "usr", "share", "applications",
                             "io.github.quillmark.Quillmark.desktop")
        with open(entry, encoding="utf-8") as f:
            exec_line = next(l for l in f if l.startswith("Exec="))
        command = exec_line[len("Exec="):].split()[0]
        return shutil.which(command, path=self.bin)

    def test_an_installed_copy_keeps_its_settings_in_the_users_folder(self):
        exe = self.menu_command()
        self.assertEqual(exe, os.path.join(self.bin, "quillmark"))
        proc = self.run_program(exe)
        self.wait_bar(GREEN_YELLOW, "installed-start")
        self.quit_from_the_menu(proc)
        folder = os.path.join(self.home, ".config", "quillmark")
        ini = os.path.join(folder, "quillmark.ini")
        self.assertEqual(self.read(ini), DEFAULTS)
        self.assertEqual(os.stat(folder).st_mode & 0o777, 0o700)
        self.assertFalse(os.path.exists(os.path.join(self.bin, "quillmark.ini")))
        # A second start reads the user's file: a prepared colour shows.
        with open(ini, "wb") as f:
            f.write(b"[sasi]\r\ncolor=0xFF0000FF\r\n")
        proc = self.run_program(exe)
        self.wait_bar(BLUE, "installed-second-start")
        self.quit_from_the_menu(proc)
        self.assertEqual(self.read(ini), BLUE_FILE)

    def test_a_portable_copy_in_a_writable_folder_writes_beside_itself(self):
        folder = os.path.join(self.home, "portable")
        os.mkdir(folder)
        own(folder)
        exe = os.path.join(folder, "quillmark")
        shutil.copy2(os.path.join(self.bin, "quillmark"), exe)
        proc = self.run_program(exe)
        self.wait_bar(GREEN_YELLOW, "portable-start")
        self.quit_from_the_menu(proc)
        self.assertEqual(self.read(os.path.join(folder, "quillmark.ini")), DEFAULTS)
        self.assertFalse(os.path.exists(os.path.join(self.home, ".config")))

    def test_a_file_beside_a_read_only_copy_is_read_and_kept(self):
        folder = tempfile.mkdtemp(prefix="quillmark-readonly-")
        self.addCleanup(shutil.rmtree, folder, True)
        exe = os.path.join(folder, "quillmark")
        shutil.copy2(os.path.join(self.bin, "quillmark"), exe)
        beside = os.path.join(folder, "quillmark.ini")
        with open(beside, "wb") as f:
            f.write(b"[sasi]\r\ncolor=0xFF0000FF\r\n; left by whoever installed it\r\n")
        os.chmod(folder, 0o755 if AS_ROOT else 0o555)
        self.addCleanup(os.chmod, folder, 0o755)
        proc = self.run_program(exe)
        self.wait_bar(BLUE, "readonly-start")
        self.quit_from_the_menu(proc)
        # The user's own file takes the settings; the file beside stays as it was.
        self.assertEqual(self.read(os.path.join(self.home, ".config", "quillmark", "quillmark.ini")),
                         BLUE_FILE)
        self.assertEqual(self.read(beside),
                         b"[sasi]\r\ncolor=0xFF0000FF\r\n; left by whoever installed it\r\n")


    def test_the_package_run_by_root_writes_into_roots_own_folder(self):
        # Root can write /usr/bin: only the rule about system folders keeps a file from
        # being left there for every later user (and behind by a purge).
        if not AS_ROOT:
            self.skipTest("installing the package needs root")
        if subprocess.run(["dpkg-query", "-W", "quillmark"], capture_output=True).returncode == 0:
            self.skipTest("a quillmark package is installed here already; left alone")
        out = tempfile.mkdtemp(prefix="quillmark-deb-")
        self.addCleanup(shutil.rmtree, out, True)
        subprocess.run(["cpack", "-G", "DEB", "-B", out], cwd=BUILD, check=True,
                       capture_output=True)
        deb = next(os.path.join(out, f) for f in os.listdir(out) if f.endswith(".deb"))
        subprocess.run(["dpkg", "-i", deb], check=True, capture_output=True)
        self.addCleanup(subprocess.run, ["dpkg", "-P", "quillmark"], capture_output=True)

        env = dict(self.session.env, HOME=self.home)
        env.pop("XDG_CONFIG_HOME", None)
        proc = subprocess.Popen(["/usr/bin/quillmark"], cwd=self.home, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(proc.stderr.close)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        self.wait_bar(GREEN_YELLOW, "package-as-root")
        self.quit_from_the_menu(proc)
        self.assertEqual(self.read(os.path.join(self.home, ".config", "quillmark", "quillmark.ini")),
                         DEFAULTS)
        self.assertFalse(os.path.exists("/usr/bin/quillmark.ini"))


if __name__ == "__main__":
    unittest.main()
