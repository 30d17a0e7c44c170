#!/usr/bin/env bash
# Builds everything (installing what it needs first) and runs every test, after a
# check that the sources keep the project's format:
#  1. the core tests under AddressSanitizer + UndefinedBehaviorSanitizer;
#  2. the fuzz targets for a short, bounded time;
#  3. the Windows layer, built with mingw-w64 and tested under wine;
#  4. the core, the windows on the offscreen platform, and the end-to-end roads, each
#     of which starts and stops its own X server and compositing manager.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

echo "== source format (.clang-format)"
source_files() { find src tests bench fuzz packaging -name '*.cpp' -o -name '*.h'; }
source_files | xargs clang-format --dry-run --Werror

echo "== the hosted-runner workflow (GitHub's workflow parser)"
bash scripts/check-workflows.sh

echo "== core tests under the sanitizers"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

echo "== fuzzing"
bash fuzz/run.sh "${QM_FUZZ_SECONDS:-15}"

echo "== the Windows layer under wine"
bash scripts/windows-tests.sh

echo "== all tests"
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs"
ctest --preset ci -j"$jobs"
