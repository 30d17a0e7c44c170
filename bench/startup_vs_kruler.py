#!/usr/bin/python3
"""Start-up time and peak memory of Quillmark against KDE's KRuler, side by side in one
run, under the same private Xvfb (with a compositing manager, as a desktop has).

Time: from launch to the first frame in which the window's pixels are on the root
window (polled in-process through Xlib). Memory: the process's peak resident set (VmHWM) once it
has painted and settled.

    bench/startup_vs_kruler.py build/release/src/app/Quillmark [runs]
"""

import ctypes
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_lib import SCREEN_H, SCREEN_W, XSession, stop  # noqa: E402


class RootReader:
    """Reads the root window's pixels in-process (Xlib through ctypes): a poll costs a
    few milliseconds, not the tens that spawning a screenshot tool would."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage = None  # a macro: free through the image's own function
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open " + display)
        self.root = self.x11.XDefaultRootWindow(self.dpy)

    def digest(self, width, height):
        img = self.x11.XGetImage(self.dpy, self.root, 0, 0, width, height, 0xFFFFFFFF, 2)
        try:
            size = img.contents.bytes_per_line * img.contents.height
            return hashlib.sha1(ctypes.string_at(img.contents.data, size)).digest()
        finally:
            self.x11.XFree(img.contents.data)
            self.x11.XFree(img)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int)]


def root_digest(session):
    return session.reader.digest(SCREEN_W, SCREEN_H)


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure(session, argv, cwd):
    empty = root_digest(session)
    start = time.monotonic()
    proc = subprocess.Popen(argv, cwd=cwd, env=session.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        while root_digest(session) == empty:
            if proc.poll() is not None:
                raise RuntimeError(f"{argv[0]} ended with {proc.returncode} before painting")
            if time.monotonic() - start > 30:
                raise RuntimeError(f"{argv[0]} painted nothing in 30 s")
        painted = time.monotonic() - start
        time.sleep(1.0)  # let it settle: what it holds once on screen
        return painted, peak_rss_kib(proc.pid)
    finally:
        stop(proc)
        time.sleep(0.3)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    kruler = shutil.which("kruler")
    if not kruler:
        sys.exit("kruler is not installed (Debian package kruler)")
    folder = tempfile.mkdtemp(prefix="quillmark-bench-")
    exe = os.path.join(folder, "Quillmark")
    shutil.copy2(program, exe)
    home = tempfile.mkdtemp(prefix="kruler-home-")
    session = XSession()
    session.reader = RootReader(session.display)
    session.env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_RUNTIME_DIR=home, QT_QPA_PLATFORM="xcb")
    results = {"Quillmark": [], "KRuler": []}
    try:
        for _ in range(runs):  # alternate, so both see the same machine
            results["Quillmark"].append(measure(session, [exe], folder))
            results["KRuler"].append(measure(session, [kruler], home))
    finally:
        session.close()
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)

    print(f"{'program':<10} {'start (ms, median)':>19} {'peak RSS (MiB, median)':>23}   runs={runs}")
    medians = {}
    for name, rows in results.items():
        t = statistics.median(r[0] for r in rows) * 1000
        m = statistics.median(r[1] for r in rows) / 1024
        medians[name] = (t, m)
        print(f"{name:<10} {t:>19.0f} {m:>23.1f}")
    (qt, qm), (kt, km) = medians["Quillmark"], medians["KRuler"]
    print(f"Quillmark/KRuler: time {qt / kt:.2f} (target <= 0.50), memory {qm / km:.2f} (target <= 0.70)")


if __name__ == "__main__":
    main()
