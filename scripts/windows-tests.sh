#!/usr/bin/env bash
# Builds the Windows program and the Windows layer's tests with mingw-w64 and runs the
# tests under wine, in a prefix inside the build folder, with a private X server for
# the windows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh
build=build/mingw

export WINEPREFIX="$PWD/$build/wineprefix" WINEARCH=win64 WINEDEBUG=-all
# No desktop entries into the home folder, and no offers to fetch Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
unset WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fd_file" 2>/dev/null &
xvfb=$!
stop() {
  wineserver -k 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$fd_file"
}
trap stop EXIT
for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$fd_file")"
# Under a window manager, as on a desktop: several faults show only there, and wine
# does not wait for a manager's answer that never comes when a window is hidden.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
# A persistent server, and the prefix's services started now, with their output
# going nowhere: otherwise each test waits on them and ctest on their open pipes.
wineserver -p
wineboot -i >/dev/null 2>&1
# A Unix symbolic link for the replacement test: wine shows it as the file it leads to.
links="$PWD/$build/unix-links"
rm -rf "$links" && mkdir -p "$links"
printf '[moji]\r\nsize=1\r\n' >"$links/target.ini"
ln -s target.ini "$links/link.ini"
ln -s made.ini "$links/dangling.ini"
# A folder the unprivileged run below may not write, with links into it.
mkdir "$links/closed"
printf '[moji]\r\nsize=1\r\n' >"$links/closed/target.ini"
ln -s closed/target.ini "$links/into-closed.ini"
ln -s closed/none.ini "$links/dangling-closed.ini"
chmod 555 "$links/closed"
export QM_UNIX_LINKS="$links"
ctest --test-dir "$build" --output-on-failure -j1 -E profile_diff
for link in link dangling; do
  [ -L "$links/$link.ini" ] || { echo "the write through $link.ini replaced the link"; exit 1; }
done
# Root writes into any folder: the links into a closed folder are tried without its
# rights, in a user namespace of their own (with a wine server of their own).
if unshare --user true 2>/dev/null; then
  # Its own server: root's would do the file work with root's rights.
  wineserver -k 2>/dev/null || true
  QM_UNPRIVILEGED=1 unshare --user wine "$build/tests/windows/windows_tests.exe" \
    --gtest_filter='Unprivileged*' --gtest_brief=1
  wineserver -k 2>/dev/null || true
  for link in into-closed dangling-closed; do
    [ -L "$links/$link.ini" ] || { echo "a failed write replaced $link.ini"; exit 1; }
  done
else
  echo "no user namespaces here: the writes into a closed folder are not tried"
fi
# The differential test against the profile functions, with its counts shown.
ctest --test-dir "$build" --output-on-failure -R profile_diff -V |
  grep -E "profile differential|^DIFF|^  |tests passed|tests failed"
