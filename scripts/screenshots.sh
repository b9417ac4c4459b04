#!/usr/bin/env bash
# Takes a picture of every window and page into docs/ (or the folder given),
# from a small staged job in a user's home as a desktop shows it: pictures in
# /home/ana/Pictures/Summer 2026, an output folder beside it and, with Wine
# and mingw-w64, a stand-in Windows tool in /home/ana/Bright. The home is a
# memory file system mounted over /home in a mount namespace of this script
# alone (unshare), so nothing of it reaches the machine's own /home and no
# build folder shows in a picture. The windows run under Xvfb with the
# openbox window manager, so each picture shows the window's frame and title
# bar as a desktop would.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

# Inner mode, run in the private mount namespace: stage the user's home,
# then take the pictures in an X session with its window manager.
if [ "${1:-}" = "--in-staged-home" ]; then
  tool="$2"
  out="$3"
  wine_prefix="$4"
  mount -t tmpfs -o mode=755 tintwell-screenshots /home
  staged=/home/ana
  pictures="$staged/Pictures/Summer 2026"
  mkdir -p "$pictures/Unsorted" "$staged/Pictures/Converted"
  convert -size 64x64 gradient:'#2e7d32-#8d6e63' "BMP3:$pictures/tree.bmp"
  convert -size 64x64 gradient:'#1565c0-#e3f2fd' "BMP3:$pictures/lake.bmp"
  convert -size 64x64 plasma:fractal -seed 7 "BMP3:$pictures/forest.bmp"
  convert -size 64x64 gradient:'#ff7043-#5d4037' "$pictures/sunset.tga"
  convert -size 32x32 xc:'#c62828' "$pictures/logo.pcx"
  # With Wine and mingw-w64, a stand-in Windows tool that the tool output
  # window's picture shows running through Wine, in a private prefix that
  # is set up here: a fresh prefix says so on its first start.
  if command -v wine >/dev/null 2>&1 && command -v x86_64-w64-mingw32-gcc-posix >/dev/null 2>&1; then
    mkdir -p "$staged/Bright"
    x86_64-w64-mingw32-gcc-posix -O2 -s -o "$staged/Bright/bright.exe" \
      "$TINTWELL_ROOT/tests/fixtures/windows-tool.c" -lshell32
    export WINEPREFIX="$wine_prefix"
    WINEDEBUG=-all wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
  else
    echo "Wine or mingw-w64 is missing: no picture of the tool output window" >&2
  fi
  export QT_QPA_PLATFORM=xcb
  # The dark pass: qt6ct with its darker colour scheme over Fusion.
  dark_config="$staged/.config-dark"
  mkdir -p "$dark_config/qt6ct"
  printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
    >"$dark_config/qt6ct/qt6ct.conf"
  # 1280x800, a common laptop screen, where the output window has to find
  # room beside the wizard.
  tintwell_x_session 1280x800x24 bash -c '"$1" "$2" "$3" && XDG_CONFIG_HOME="$4" QT_QPA_PLATFORMTHEME=qt6ct \
    TINTWELL_SCREENSHOT_PASS=dark "$1" "$2" "$3"' screenshots "$tool" "$out" "$staged" "$dark_config"
  exit
fi

tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}" xvfb xauth x11-utils openbox imagemagick qt6ct \
  wine wine64 gcc-mingw-w64-x86-64-posix util-linux
build_dir="${TINTWELL_TOOLS_BUILD_DIR:-$TINTWELL_ROOT/build-tools}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_TOOLS=ON
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target tintwell_screenshots
out="$(realpath -m "${1:-$TINTWELL_ROOT/docs}")"
mkdir -p "$out"

# A mount namespace of its own; as root directly, otherwise as the root of
# a user namespace, where mounting a memory file system is allowed.
namespace=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || namespace+=(--map-root-user)
"${namespace[@]}" bash "$0" --in-staged-home "$build_dir/program/tintwell_screenshots" "$out" "$build_dir/wineprefix"
echo "pictures in $out"
