#!/usr/bin/python3
"""Launch to a visible ruler, as a user sees it: the program started on a private X
server with a compositing manager, the time until the bar's colour shows at a pixel of
the bar (polled with one small XGetImage at a time). Medians of N starts after one
warm-up start.

    bench/launch_visible.py build/release/src/qt/quillmark [runs]
    bench/launch_visible.py dist/Quillmark.exe [runs]      (under wine, warm server)

To see what installed fonts cost, install them system-wide (a folder under
/usr/local/share/fonts, then fc-cache) and run it again.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from e2e_lib import BAR_ALPHA, BAR_PLAIN, GREEN_YELLOW, XSession, bar_point, blend, near  # noqa: E402

# Wine's servers outlive the call that starts them and keep its pipes open: never
# capture their output.
QUIET = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def launch_ms(session, argv, env, folder):
    point = bar_point(150, BAR_PLAIN, 4.39870452880859)
    want = blend(GREEN_YELLOW, BAR_ALPHA)
    # The last start's ruler gone from the screen first.
    gone = time.monotonic()
    while near(session.pixel(*point), want, 8) and time.monotonic() - gone < 30:
        time.sleep(0.01)
    start = time.monotonic()
    proc = subprocess.Popen(argv, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    ms = None
    while time.monotonic() - start < 60:
        if near(session.pixel(*point), want, 8):
            ms = (time.monotonic() - start) * 1000
            break
        time.sleep(0.005)
    proc.kill()
    proc.wait()
    if argv[0] == "wine":
        # The program outlives its loader: the server ends it, then starts again warm.
        subprocess.run(["wineserver", "-k"], env=env, **QUIET)
        subprocess.run(["wineserver", "-w"], env=env, **QUIET)
        subprocess.run(["wineserver", "-p"], env=env, **QUIET)
        subprocess.run(["wine", "cmd", "/c", "exit"], env=env, **QUIET)
    return ms


def main():
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    folder = tempfile.mkdtemp(prefix="quillmark-launch-")
    session = XSession()
    try:
        env = dict(session.env, WINEPREFIX=os.path.join(ROOT, "build", "mingw", "wineprefix"),
                   WINEARCH="win64", WINEDEBUG="-all",
                   WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")
        exe = os.path.join(folder, os.path.basename(program))
        shutil.copy2(program, exe)
        argv = ["wine", exe] if exe.lower().endswith(".exe") else [exe]
        if argv[0] == "wine":
            subprocess.run(["wineserver", "-k"], env=env, **QUIET)
            subprocess.run(["wineserver", "-p"], env=env, **QUIET)
        launch_ms(session, argv, env, folder)  # warm: caches built
        times = [launch_ms(session, argv, env, folder) for _ in range(runs)]
        shown = [t for t in times if t is not None]
        print(f"{os.path.basename(program)}: launch to visible ruler, median "
              f"{statistics.median(shown):.0f} ms (runs {[round(t) for t in shown]})"
              if shown else "the ruler never showed")
        if argv[0] == "wine":
            subprocess.run(["wineserver", "-k"], env=env, **QUIET)
    finally:
        session.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
