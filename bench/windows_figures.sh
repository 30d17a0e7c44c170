#!/usr/bin/env bash
# Figures of the Windows program under wine beside the Qt build's for the same
# events, on one private X server with a compositing manager: the executable's size,
# launch to first frame (warm wineserver; medians of 5), and one handle move end to
# end, at 300 and 2000 units (a screen 4400 wide holds 2000 beside its centre).
# Needs scripts/build-windows.sh and the dev and release presets built.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f dist/Quillmark.exe ] || bash scripts/build-windows.sh
# The Windows benchmarks, which the test command does not build.
cmake -S . -B build/mingw -DQM_BUILD_BENCH=ON >/dev/null
cmake --build build/mingw -j"$(nproc)" --target win32_move_bench win32_loupe_bench win32_font_list_bench
echo "Quillmark.exe: $(stat -c %s dist/Quillmark.exe) bytes; imports:" \
  $(x86_64-w64-mingw32-objdump -p dist/Quillmark.exe | awk '/DLL Name/ {print $3}')

fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 4400x1200x24 -nolisten tcp 3>"$fd_file" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$fd_file")"
xcompmgr >/dev/null 2>&1 &
xcomp=$!
export WINEPREFIX="$PWD/build/mingw/wineprefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
finish() {
  wineserver -k 2>/dev/null || true
  kill "$xcomp" "$xvfb" 2>/dev/null || true
  rm -f "$fd_file"
}
trap finish EXIT
wineserver -p
wine cmd /c exit >/dev/null 2>&1 || true # warm

work=$(mktemp -d)
ff="$PWD/build/dev/bench/first_frame"
cp dist/Quillmark.exe "$work/"
cp build/release/src/qt/quillmark "$work/Quillmark-qt"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
first_frame() { # command...: launch to first frame in ms, the program stopped after
  local out pid ms
  out=$(mktemp)
  "$ff" "$@" >"$out" &
  local runner=$!
  for _ in $(seq 300); do grep -q first_frame_ms "$out" 2>/dev/null && break; sleep 0.1; done
  pid=$(awk '/^pid/ {print $2}' "$out")
  ms=$(awk '/first_frame_ms/ {print $2}' "$out")
  sleep 0.5
  kill "$pid" 2>/dev/null || true # the server stays up: the next launch is warm
  wait "$runner" 2>/dev/null || true
  rm -f "$out"
  echo "${ms:-nan}"
}
echo "launch to first frame (ms, median of 5):"
for _ in 1 2 3 4 5; do (cd "$work" && first_frame /usr/bin/wine "$work/Quillmark.exe"); done | median |
  sed 's/^/  Quillmark.exe under wine: /'
for _ in 1 2 3 4 5; do (cd "$work" && QT_QPA_PLATFORM=xcb first_frame "$work/Quillmark-qt"); done | median |
  sed 's/^/  Qt build: /'
echo "one handle move end to end:"
# A screen that holds a 5000-unit bar at 45° from its centre, on an X server of its own.
big_fd=$(mktemp)
Xvfb -displayfd 3 -screen 0 10400x7400x24 -nolisten tcp 3>"$big_fd" 2>/dev/null &
big=$!
for _ in $(seq 100); do [ -s "$big_fd" ] && break; sleep 0.1; done
(
  export DISPLAY=":$(cat "$big_fd")"
  wineserver -k 2>/dev/null || true
  wine build/mingw/tests/windows/win32_move_bench.exe | sed 's/^/  Quillmark.exe under wine: /'
  wineserver -k 2>/dev/null || true
  # As in a Wayland session, where a slanted bar at rest comes in pieces that hug it.
  WAYLAND_DISPLAY=wayland-0 wine build/mingw/tests/windows/win32_move_bench.exe |
    sed 's/^/  Quillmark.exe under wine, pieces hugging the bar: /'
  wineserver -k 2>/dev/null || true
)
kill "$big" 2>/dev/null || true
rm -f "$big_fd"
QT_QPA_PLATFORM=xcb build/dev/bench/bench_ruler --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_filter='HandleMove/(300|2000)$' 2>/dev/null |
  awk '/median/ {print "  Qt build: " $1 " " $2 " " $3}'
echo "the loupe (4400 x 1200 screen with a compositing manager):"
wine build/mingw/tests/windows/win32_loupe_bench.exe | sed 's/^/  Quillmark.exe under wine: /'
QT_QPA_PLATFORM=xcb build/dev/bench/bench_ruler --benchmark_filter='LoupeRead' 2>/dev/null |
  awk '/^BM_LoupeRead/ {print "  Qt build: " $1 " " $2 " " $3}'
echo "the font list:"
wine build/mingw/tests/windows/win32_font_list_bench.exe | sed 's/^/  Quillmark.exe under wine: /'
build/dev/bench/bench_core --benchmark_filter='FontList' 2>/dev/null |
  awk '/^BM_FontList/ {print "  Qt build: " $1 " " $2 " " $3}'
rm -rf "$work"
