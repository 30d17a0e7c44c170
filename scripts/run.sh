#!/usr/bin/env bash
# Builds the ruler (installing what it needs first) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built build/release/src/qt/quillmark; start it from a desktop session (no display here)." >&2
  exit 1
fi
exec build/release/src/qt/quillmark
