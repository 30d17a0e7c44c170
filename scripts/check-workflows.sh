#!/usr/bin/env bash
# Checks .github/workflows with GitHub's own workflow parser (@actions/workflow-parser,
# pure JavaScript, pinned with its dependencies in tools/workflow-check's lock file and
# installed from npm into build/workflow-check).
set -euo pipefail
cd "$(dirname "$0")/.."
work=build/workflow-check
mkdir -p "$work"
cp tools/workflow-check/{package.json,package-lock.json,check.mjs,json-loader.mjs,register.mjs} "$work/"
if ! cmp -s tools/workflow-check/package-lock.json "$work/node_modules/.package-lock.json.used" 2>/dev/null; then
  (cd "$work" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null)
  cp tools/workflow-check/package-lock.json "$work/node_modules/.package-lock.json.used"
fi
node --import "./$work/register.mjs" "$work/check.mjs" .github/workflows
