#!/usr/bin/env bash
# Builds the Windows layer (the core, the Win32 platform code and their tests) with
# mingw-w64 and runs its tests under wine, in a prefix inside the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/mingw
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DQM_BUILD_APP=OFF -DQM_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

export WINEPREFIX="$PWD/$build/wineprefix" WINEARCH=win64 WINEDEBUG=-all
# No desktop entries into the home folder, and no offers to fetch Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
stop() { wineserver -k 2>/dev/null || true; }
trap stop EXIT
# A persistent server, and the prefix's services started now, with their output
# going nowhere: otherwise each test waits on them and ctest on their open pipes.
wineserver -p
wineboot -i >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j1 -E profile_diff
# The differential test against the profile functions, with its counts shown.
ctest --test-dir "$build" --output-on-failure -R profile_diff -V |
  grep -E "profile differential|^DIFF|^  |tests passed|tests failed"
