#!/usr/bin/python3
"""Start-up time and peak memory of Quillmark against KDE's KRuler, side by side in one
run, under the same private Xvfb (with a compositing manager, as a desktop has).

Time: from launch to the first frame in which the window's pixels are on the root
window (bench/first_frame, built with the dev preset, polls them through shared memory). Memory: the process's peak resident set (VmHWM) once it
has painted and settled.

    bench/startup_vs_kruler.py build/release/src/qt/quillmark [runs] [WxH ...]

Screens default to 1920x1080 and 3840x2160; each gets its own Xvfb.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_lib import XSession, stop  # noqa: E402

FIRST_FRAME = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "dev",
                           "bench", "first_frame")


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure(session, argv, cwd):
    """Launch to first frame (through bench/first_frame) and peak resident memory."""
    proc = subprocess.Popen([FIRST_FRAME, *argv], cwd=cwd, env=session.env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    pid = None
    try:
        pid = int(proc.stdout.readline().split()[1])
        line = proc.stdout.readline().split()
        if line[:1] != ["first_frame_ms"]:
            raise RuntimeError(f"{argv[0]} painted nothing ({line})")
        painted = float(line[1]) / 1000
        time.sleep(1.0)  # let it settle: what it holds once on screen
        return painted, peak_rss_kib(pid)
    finally:
        if pid:
            try:
                os.kill(pid, 15)
            except ProcessLookupError:
                pass
        stop(proc)
        time.sleep(0.3)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    screens = [tuple(map(int, a.split("x"))) for a in sys.argv[3:]] or [(1920, 1080), (3840, 2160)]
    ours = {}
    for size in screens:
        ours[size] = compare(program, runs, size)
    if len(ours) > 1:
        rss = [m for (_, m) in ours.values()]
        print(f"Quillmark peak RSS across screens: {min(rss):.1f} to {max(rss):.1f} MiB, "
              f"spread {max(rss) - min(rss):.1f} MiB (target <= 5)")


def compare(program, runs, size):
    """Both programs, alternately, `runs` times under one Xvfb of `size`; prints the
    medians and returns Quillmark's (time in ms, peak RSS in MiB)."""
    kruler = shutil.which("kruler")
    if not kruler:
        sys.exit("kruler is not installed (Debian package kruler)")
    folder = tempfile.mkdtemp(prefix="quillmark-bench-")
    exe = os.path.join(folder, "Quillmark")
    shutil.copy2(program, exe)
    home = tempfile.mkdtemp(prefix="kruler-home-")
    session = XSession(size=size)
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

    print(f"screen {size[0]}x{size[1]}")
    print(f"{'program':<10} {'start (ms, median)':>19} {'peak RSS (MiB, median)':>23}   runs={runs}")
    medians = {}
    for name, rows in results.items():
        t = statistics.median(r[0] for r in rows) * 1000
        m = statistics.median(r[1] for r in rows) / 1024
        medians[name] = (t, m)
        print(f"{name:<10} {t:>19.0f} {m:>23.1f}")
    (qt, qm), (kt, km) = medians["Quillmark"], medians["KRuler"]
    print(f"Quillmark/KRuler: time {qt / kt:.2f} (target <= 0.60), memory {qm / km:.2f} (target <= 0.50)")
    return qt, qm


if __name__ == "__main__":
    main()
