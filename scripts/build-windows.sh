#!/usr/bin/env bash
# Builds the Windows program with mingw-w64: one static, portable dist/Quillmark.exe
# (with the Windows layer's tests beside it in build/mingw).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/mingw
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DQM_BUILD_APP=OFF -DQM_WERROR=ON -DQM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
mkdir -p dist
x86_64-w64-mingw32-strip -o dist/Quillmark.exe "$build/src/win32/Quillmark.exe"
echo "dist/Quillmark.exe: $(stat -c %s dist/Quillmark.exe) bytes"
