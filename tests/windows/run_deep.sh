#!/bin/sh
# Runs the Windows suite's path tests from a folder deeper than 260 characters.
set -eu
exe=$1
deep=$(dirname "$exe")/deep
for c in a b c d e f; do deep=$deep/$(printf "%050d" 0 | tr 0 "$c"); done
mkdir -p "$deep"
cp "$exe" "$deep/Quillmark.exe"
QM_EXPECT_LONG_PATH=1 exec wine "$deep/Quillmark.exe" --gtest_filter='SettingsPath.*'
