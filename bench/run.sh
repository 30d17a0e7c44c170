#!/usr/bin/env bash
# Runs the benchmarks: the handle move against a whole repaint, offscreen and under a
# real X server, a soak, then start-up and memory against KRuler. Needs a built dev preset
# (cmake --preset dev && cmake --build --preset dev) and a release build.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/dev/bench/bench_ruler
reps=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)

echo "== core"
build/dev/bench/bench_core
echo "== offscreen (8200 x 800 screen: room for an 8000-unit bar)"
"$bench" "${reps[@]}"

xvfb_run() { # size, command...
  local size=$1; shift
  local fd_file; fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fd_file" 2>/dev/null &
  local pid=$!
  for _ in $(seq 50); do [ -s "$fd_file" ] && break; sleep 0.1; done
  DISPLAY=":$(cat "$fd_file")" QT_QPA_PLATFORM=xcb "$@" || true
  kill "$pid"; wait "$pid" 2>/dev/null || true; rm -f "$fd_file"
}
echo "== X server, 1920 x 1080 screen (the form is 3840 x 2160; the window only holds the ruler)"
xvfb_run 1920x1080 "$bench" "${reps[@]}" --benchmark_filter='HandleMove/(300|2000)$|Whole|LoupeRead'
echo "== X server, 8200 x 800 screen"
xvfb_run 8200x800 "$bench" "${reps[@]}" --benchmark_filter='HandleMove'
echo "== soak: 100,000 handle moves and 1,000 bar drags in one process"
build/dev/bench/soak_ruler
echo "== start-up and memory against KRuler, 1920 x 1080 and 3840 x 2160"
[ -x build/release/src/qt/quillmark ] || { cmake --preset release >/dev/null; cmake --build --preset release -j"$(nproc)"; }
/usr/bin/python3 bench/startup_vs_kruler.py build/release/src/qt/quillmark 5
