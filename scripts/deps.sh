#!/usr/bin/env bash
# Installs the Debian 12 packages Quillmark needs, and only when one is missing.
#   scripts/deps.sh run    what building and running the program needs
#   scripts/deps.sh test   that, plus what every test needs
set -euo pipefail

run_pkgs=(
  g++ make cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libqt6svg6 libgl-dev
  libxcb1-dev libxcb-shape0-dev libxcb-xinput-dev libfontconfig-dev
  fonts-dejavu-core fonts-ipafont-gothic qt6-translations-l10n
)
test_pkgs=(
  googletest libgtest-dev libbenchmark-dev
  xvfb xcompmgr openbox xdotool x11-utils imagemagick
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils mutter xwayland kwin-wayland weston
  python3 python3-pyatspi at-spi2-core dbus dbus-daemon fontconfig
  clang libclang-rt-14-dev clang-format
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 fonts-wine fonts-liberation
  dpkg-dev file lintian desktop-file-utils appstream xclip
)

case "${1:-test}" in
  run) pkgs=("${run_pkgs[@]}") ;;
  test)
    pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}")
    # Node and npm for the workflow check, from Debian unless a Node is there already
    # (another vendor's nodejs package carries its own npm and conflicts with Debian's).
    command -v node >/dev/null && command -v npm >/dev/null || pkgs+=(nodejs npm)
    ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Run as root, or install sudo." >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
