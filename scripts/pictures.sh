#!/usr/bin/env bash
# Takes the README's pictures anew from the real program on a private X server:
# docs/ruler.png (the ruler turned with its scale) and docs/settings.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target Quillmark
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
(cd tests/e2e && QM_PROGRAM="$PWD/../../build/dev/src/qt/quillmark" QM_DOCS_DIR="$PWD/../../docs" \
  QM_ARTIFACTS="$shots" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m unittest test_pictures_road)
echo "docs/ruler.png and docs/settings.png written"
