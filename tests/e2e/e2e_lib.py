"""Helpers of the end-to-end roads: a private X server with a compositing manager,
the real program in a folder of its own, xdotool, and screenshots read by pixel."""

import ctypes
import ctypes.util
import glob
import math
import os
import re
import select
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

PROGRAM = os.environ.get("QM_PROGRAM", "")
CLICKLOG = os.environ.get("QM_CLICKLOG", "")
ARTIFACTS = os.environ.get("QM_ARTIFACTS", tempfile.gettempdir())

SCREEN_W, SCREEN_H = 1920, 1080
GREEN_YELLOW = (0xAD, 0xFF, 0x2F)
ROOT_GREY = (128, 128, 128)  # what xcompmgr paints the root with
# The bar's fill and its face's background, each at the bar's start opacity 0.5.
BAR_ALPHA = 0.75
# Below the numbers of the scale: only the bar's colour there.
BAR_PLAIN = 42


def wait_for(predicate, timeout=10.0, step=0.05, what="condition"):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    raise AssertionError(f"timed out waiting for {what}")


# A real X server of two monitors: Xorg with the dummy video driver on a virtual screen
# wide enough for both, the outputs then set with xrandr (Xvfb gives only one monitor).
XORG_DUMMY_CONF = """
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3840 1080
  EndSubSection
EndSection
"""


class XSession:
    """Xvfb on a free display, xcompmgr, optionally openbox. With `monitors`
    ("right" or "left": where monitor 2 stands beside the primary), Xorg's dummy
    driver with two 1920 × 1080 monitors instead."""

    def __init__(self, window_manager=False, size=(SCREEN_W, SCREEN_H), monitors=None):
        self.procs = []
        self.size = size
        self.folder = None
        self._xdisplay = None
        self.last_name = None
        r, w = os.pipe()
        if monitors:
            self.folder = tempfile.mkdtemp(prefix="quillmark-xorg-")
            conf = os.path.join(self.folder, "xorg.conf")
            with open(conf, "w") as f:
                f.write(XORG_DUMMY_CONF)
            os.makedirs(os.path.join(self.folder, "conf.d"))
            argv = ["Xorg", "-displayfd", str(w), "-config", conf, "-configdir",
                    os.path.join(self.folder, "conf.d"), "-logfile",
                    os.path.join(self.folder, "Xorg.log"), "-nolisten", "tcp", "-noreset",
                    "-novtswitch", "-sharevts"]
            self.size = (2 * SCREEN_W, SCREEN_H)
        else:
            argv = ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{size[0]}x{size[1]}x24",
                    "-nolisten", "tcp", "-noreset"]
        server = subprocess.Popen(argv, pass_fds=(w,), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        os.close(w)
        self.procs.append(server)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            self.close()
            raise RuntimeError(f"{argv[0]} did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                        LC_ALL="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        if monitors:
            self.set_monitors(monitors)
        self.window_manager = None
        if window_manager:
            self.window_manager = self.spawn(["openbox", "--sm-disable"])
            wait_for(lambda: b"_NET_SUPPORTING_WM_CHECK" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                capture_output=True).stdout and b"not found" not in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                capture_output=True).stdout, what="openbox")
        self.spawn(["xcompmgr"])
        time.sleep(0.3)

    def xrandr(self, *args):
        return subprocess.run(["xrandr", *args], env=self.env, check=True, capture_output=True,
                              text=True).stdout

    def set_monitors(self, monitors):
        """Both outputs at 1920 × 1080, monitor 2 right or left of the primary."""
        self.xrandr("--addmode", "DUMMY1", "1920x1080")
        self.xrandr("--output", "DUMMY0", "--mode", "1920x1080", "--primary",
                    "--output", "DUMMY1", "--mode", "1920x1080", f"--{monitors}-of", "DUMMY0")
        wait_for(lambda: "Monitors: 2" in self.xrandr("--listmonitors"), what="two monitors")

    def spawn(self, argv, **kw):
        p = subprocess.Popen(argv, env=kw.pop("env", self.env), stdout=kw.pop("stdout", subprocess.DEVNULL),
                             stderr=kw.pop("stderr", subprocess.DEVNULL), **kw)
        self.procs.append(p)
        return p

    def windows(self, every=False):
        """The windows with their places, for a failure's message: those of programs (a
        window manager's frames hold them), or every one."""
        out = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env,
                             capture_output=True, text=True).stdout
        lines = [line.strip() for line in out.splitlines() if "+" in line and "x" in line]
        return lines if every else [line for line in lines if '("' in line]

    def framed(self, name):
        """Whether a window named `name` stands in a window manager's frame (its parent
        is not the root window)."""
        ids = subprocess.run(["xdotool", "search", "--name", f"^{name}$"], env=self.env,
                             capture_output=True, text=True).stdout.split()
        for wid in ids:
            info = subprocess.run(["xwininfo", "-id", wid, "-children"], env=self.env,
                                  capture_output=True, text=True).stdout
            parent = [line for line in info.splitlines() if "Parent window id:" in line]
            if parent and "(the root window)" not in parent[0]:
                return True
        return False

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def screenshot(self, name=None):
        """The screen as it is now, read a few pixels at a time where a road looks (one
        small XGetImage each): polling it costs next to nothing. The whole screen is
        fetched only where it is wanted (`where`, a failure's picture); `name` is what a
        failure's picture of it is called."""
        if name:
            self.last_name = name
        return LiveScreen(self)

    def whole_screenshot(self, name=None):
        """The whole screen, kept under `name` among the artifacts when given."""
        data = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              check=True, capture_output=True).stdout
        if name:
            os.makedirs(ARTIFACTS, exist_ok=True)
            with open(os.path.join(ARTIFACTS, name + ".ppm"), "wb") as f:
                f.write(data)
        return Screenshot(data)

    def pixel(self, x, y):
        """One pixel of the root window as (r, g, b)."""
        if self._xdisplay is None:
            self._xdisplay = _xlib().XOpenDisplay(self.display.encode())
            if not self._xdisplay:
                raise RuntimeError(f"cannot open {self.display}")
        x11 = _xlib()
        root = x11.XDefaultRootWindow(self._xdisplay)
        image = x11.XGetImage(self._xdisplay, root, int(x), int(y), 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return (0, 0, 0)
        value = x11.XGetPixel(image, 0, 0)
        x11.XDestroyImage(image)
        return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)

    def close(self):
        if self._xdisplay is not None:
            _xlib().XCloseDisplay(self._xdisplay)
            self._xdisplay = None
        for p in reversed(self.procs):
            stop(p)
            for stream in (p.stdout, p.stderr):
                if stream:
                    stream.close()
        self.procs.clear()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None


def stop(proc, grace=5):
    """Ends a child: politely, then for good."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def read_line(proc, timeout=5.0):
    """The next line a child prints, or None when none comes in time."""
    ready, _, _ = select.select([proc.stdout], [], [], timeout)
    return proc.stdout.readline().strip() if ready else None


_X11 = None


def _xlib():
    """libX11 through ctypes: the few calls that read a pixel of the screen."""
    global _X11
    if _X11 is None:
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetPixel.restype = ctypes.c_ulong
        x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _X11 = x11
    return _X11


class LiveScreen:
    """The screen read where a road looks: each pixel when asked for; the whole of it
    only for `where`."""

    def __init__(self, session):
        self.session = session
        self.width, self.height = session.size

    def pixel(self, x, y):
        return self.session.pixel(x, y)

    def where(self, colour, tolerance=8, step=4):
        return self.session.whole_screenshot().where(colour, tolerance, step)


class FrameWatch:
    """Reads a box of the screen over and over on a connection of its own until
    stopped: for each read, how many of its pixels (every second one each way) are
    near `colour`. What a compositing manager showed between two moments, frame by
    frame, not one picture taken after a pause."""

    def __init__(self, session, box, colour, tolerance=8):
        self.counts, self._stop = [], threading.Event()
        self._args = (session.display.encode(), box, colour, tolerance)
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def _watch(self):
        display, (x0, y0, w, h), colour, tolerance = self._args
        x11 = _xlib()
        d = x11.XOpenDisplay(display)
        root = x11.XDefaultRootWindow(d)
        try:
            while not self._stop.is_set():
                image = x11.XGetImage(d, root, x0, y0, w, h, 0xFFFFFFFF, 2)
                if not image:
                    continue
                count = 0
                for y in range(0, h, 2):
                    for x in range(0, w, 2):
                        v = x11.XGetPixel(image, x, y)
                        count += near(((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF), colour,
                                      tolerance)
                x11.XDestroyImage(image)
                self.counts.append(count)
        finally:
            x11.XCloseDisplay(d)

    def stop(self):
        self._stop.set()
        self._thread.join()
        return self.counts


class Screenshot:
    """A binary PPM (P6) of the root window."""

    def __init__(self, data):
        parts, pos = [], 0
        while len(parts) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            parts.append(data[pos:end])
            pos = end
        self.width, self.height, maxval = int(parts[1]), int(parts[2]), int(parts[3])
        assert parts[0] == b"P6" and maxval == 255
        self.pixels = data[pos + 1:]

    def pixel(self, x, y):
        i = (int(y) * self.width + int(x)) * 3
        return tuple(self.pixels[i:i + 3])

    def where(self, colour, tolerance=8, step=4):
        """The box (left, top, right, bottom) of the pixels near `colour`, looked at
        every `step` pixels, or None: where a ruler went, for a failure's message."""
        xs, ys = [], []
        for y in range(0, self.height, step):
            for x in range(0, self.width, step):
                if near(self.pixel(x, y), colour, tolerance):
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def handle_drag(session, start, end, keys=(), steps=10, pause=0.05):
    """A left drag from `start` to `end` in steps, with `keys` (e.g. "shift") held."""
    session.xdotool("mousemove", *start, "sleep", 0.2, *[a for k in keys for a in ("keydown", k)],
                    "mousedown", 1)
    for i in range(1, steps + 1):
        session.xdotool("mousemove", round(start[0] + (end[0] - start[0]) * i / steps),
                        round(start[1] + (end[1] - start[1]) * i / steps), "sleep", pause)
    session.xdotool("mouseup", 1, *[a for k in keys for a in ("keyup", k)], "mousemove", 10, 10)


def window_geometry(env, wid):
    """A window's place and size as xdotool tells them (X, Y, WIDTH, HEIGHT, SCREEN)."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(wid)], env=env,
                         check=True, capture_output=True, text=True).stdout
    return {k: int(v) for k, v in (line.split("=") for line in out.split()) if k != "WINDOW"}


def clipboard(session):
    """The X clipboard's text."""
    r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=session.env,
                       capture_output=True, text=True, timeout=5)
    return r.stdout


def blend(colour, alpha, under=ROOT_GREY):
    return tuple(round(c * alpha + u * (1 - alpha)) for c, u in zip(colour, under))


def near(actual, expected, tolerance=6):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


class Program:
    """The real program, copied into a folder of its own (its settings file lives
    beside it)."""

    def __init__(self, session, folder=None, env=None):
        self.session = session
        self.folder = folder or tempfile.mkdtemp(prefix="quillmark-e2e-")
        self.exe = os.path.join(self.folder, "quillmark")
        shutil.copy2(PROGRAM, self.exe)
        self.proc = session.spawn([self.exe], cwd=self.folder, stderr=subprocess.PIPE,
                                  env=dict(session.env, **(env or {})))
        self.window = wait_for(self.find_window, what="the ruler window")

    def find_window(self):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quillmark$"],
                           env=self.session.env, capture_output=True, text=True)
        ids = r.stdout.split()
        return ids[0] if ids else None

    def wait_exit(self, timeout=10):
        return self.proc.wait(timeout)


def bar_point(along, down, angle_deg, pivot=(SCREEN_W / 2, SCREEN_H / 2)):
    """Screen point `along` units from the pivot along the bar, `down` below its edge."""
    a = math.radians(angle_deg)
    return (pivot[0] + along * math.cos(a) - down * math.sin(a),
            pivot[1] + along * math.sin(a) + down * math.cos(a))


class E2ETest(unittest.TestCase):
    window_manager = False
    screen = (SCREEN_W, SCREEN_H)
    monitors = None  # "right" or "left": two monitors, the second there

    def setUp(self):
        if not PROGRAM:
            self.fail("QM_PROGRAM is not set")
        self.session = XSession(self.window_manager, self.screen, self.monitors)
        self.addCleanup(self.session.close)

    def doCleanups(self):
        # Before any cleanup: those added later (the programs, a nested desktop) run
        # first and would leave a picture of a screen they have already left.
        self.keep_screen_on_failure()
        return super().doCleanups()

    def keep_screen_on_failure(self):
        """A failed road leaves the whole screen as it was at the failure among the
        artifacts, named after what it last looked at."""
        if not hasattr(self, "session"):
            return
        result = getattr(self._outcome, "result", None)
        # A failed subtest is listed as itself, with its road as its test_case.
        failed = result and any(test is self or getattr(test, "test_case", None) is self
                                for test, _ in result.failures + result.errors)
        if failed:
            # The class too: the same road runs in several.
            road = ".".join(self.id().split(".")[-2:])
            name = f"{road}-{self.session.last_name or 'screen'}-failed"
            try:
                self.session.whole_screenshot(name)
                # Beside it, the windows' places and which helpers still run.
                with open(os.path.join(ARTIFACTS, name + ".txt"), "w") as f:
                    f.write("\n".join(self.session.windows()) + "\n\n")
                    f.write("\n".join(f"{p.args[0]}: {'running' if p.poll() is None else p.poll()}"
                                      for p in self.session.procs) + "\n")
            except Exception:  # the X server may be what failed
                pass


def _drain(fd):
    with os.fdopen(fd, "rb", buffering=0) as f:
        while f.read(4096):
            pass


# KWin's binary carries a file capability that an unprivileged start refuses: a copy
# without it runs. Its Qt platform plugin loads only in a binary named kwin_wayland.
def _kwin_copy(folder):
    exe = os.path.join(folder, "kwin_wayland")
    shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", exe)
    return exe


class NestedDesktop:
    """A Wayland compositor with XWayland, nested in the session's X server as one
    window covering its screen: "mutter" (GNOME), "kwin" (KDE) or "weston". The outer
    server's pointer and keyboard drive it; `env` is for the programs inside (its
    XWayland display, its Wayland socket); screenshots of the outer server show it."""

    def __init__(self, session, kind):
        self.session, self.kind = session, kind
        self.runtime = tempfile.mkdtemp(prefix=f"quillmark-{kind}-")
        os.chmod(self.runtime, 0o700)
        w, h = session.size
        # A session bus of its own, stopped with the X server like every other child.
        bus = session.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                            stdout=subprocess.PIPE, text=True)
        address = read_line(bus, 10)
        if not address:
            raise RuntimeError("no session bus")
        env = dict(session.env, XDG_RUNTIME_DIR=self.runtime, DBUS_SESSION_BUS_ADDRESS=address)
        if kind == "mutter":
            env["MUTTER_DEBUG_DUMMY_MODE_SPECS"] = f"{w}x{h}"
            argv, said_display = ["mutter", "--nested", "--wayland"], rb"Using public X11 display (:\d+)"
        elif kind == "kwin":
            # The software renderer: the outer server offers no GL that KWin can use.
            env["KWIN_COMPOSE"] = "Q"
            argv = [_kwin_copy(self.runtime), "--xwayland", "--socket", "wayland-0",
                    "--x11-display", session.display, "--width", str(w), "--height", str(h),
                    "--no-lockscreen", os.path.join(self.runtime, "said-display")]
            with open(argv[-1], "w") as f:
                f.write('#!/bin/sh\necho "Using public X11 display $DISPLAY auth $XAUTHORITY"\n'
                        'exec sleep infinity\n')
            os.chmod(argv[-1], 0o755)
            said_display = rb"Using public X11 display (:\d+)"
        elif kind == "weston":
            argv = ["weston", "--backend=x11-backend.so", "--xwayland", f"--width={w}",
                    f"--height={h}", "--socket=wayland-0", "--idle-time=0"]
            said_display = rb"xserver listening on display (:\d+)"
        else:
            raise ValueError(kind)
        proc = session.spawn(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        said = b""
        deadline = time.monotonic() + 60
        while not (m := re.search(said_display, said)):
            if time.monotonic() > deadline or proc.poll() is not None:
                raise RuntimeError(f"{kind} gave no X display: {said[-2000:]!r}")
            if select.select([proc.stdout], [], [], 0.5)[0]:
                said += os.read(proc.stdout.fileno(), 4096)
        self.display = m.group(1).decode()
        # Its further words are read and dropped: a full pipe would stop the compositor.
        # From a copy of the pipe, read to its end: the session closes its own at the end.
        threading.Thread(target=_drain, args=(os.dup(proc.stdout.fileno()),),
                         daemon=True).start()
        self.env = dict(env, DISPLAY=self.display, WAYLAND_DISPLAY="wayland-0")
        self.env.pop("XAUTHORITY", None)
        # The desktop's name, as its session sets it for the programs in it.
        self.env.pop("XDG_CURRENT_DESKTOP", None)
        if kind in ("mutter", "kwin"):
            self.env["XDG_CURRENT_DESKTOP"] = "GNOME" if kind == "mutter" else "KDE"
        if kind == "mutter":
            self.env["XAUTHORITY"] = wait_for(lambda: glob.glob(os.path.join(
                self.runtime, ".mutter-Xwaylandauth*")), what="XWayland's authority")[0]
        elif kind == "kwin" and (a := re.search(rb"auth (\S+)", said)):
            self.env["XAUTHORITY"] = a.group(1).decode()
        # weston counts the outer pointer's motion relatively: from the origin, its
        # pointer and the outer one agree.
        session.xdotool("mousemove", 0, 0, "sleep", 0.2, "mousemove", 1, 1, "mousemove", 0, 0)
        # Its desktop is up once XWayland answers (weston starts it at the first client).
        wait_for(lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                        env=self.env, capture_output=True).returncode == 0,
                 timeout=60, what=f"{kind}'s XWayland")

    def close(self):
        shutil.rmtree(self.runtime, ignore_errors=True)
