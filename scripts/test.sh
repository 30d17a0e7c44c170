#!/usr/bin/env bash
# Builds everything (installing what it needs first) and runs every test: the core,
# the windows on the offscreen platform, and the end-to-end roads, each of which
# starts and stops its own X server and compositing manager.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs"
ctest --preset ci -j"$jobs"
