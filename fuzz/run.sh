#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time (default 30 s)
# on a copy of its seed corpus. Fails on any crash or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build/fuzz
CXX=clang++ cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in ini integer style angle unit; do
  mkdir -p "$work/$t"
  cp fuzz/corpus/$t/* "$work/$t/"
  echo "fuzzing $t for ${seconds}s"
  # Inputs up to 8 KiB: a value's 2,047-character cut is reached.
  "$build/fuzz_$t" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 -artifact_prefix="$work/" \
    "$work/$t" 2>"$work/$t.log" || { tail -40 "$work/$t.log"; echo "fuzz_$t failed"; exit 1; }
  grep -E "stat::number_of_executed_units" "$work/$t.log" || true
done
echo "fuzzing: no crash in 5 targets"
