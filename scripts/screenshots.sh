#!/usr/bin/env bash
# Builds the screenshot tool and takes a picture of every window and page
# under Xvfb, into docs/ (or the folder given). With Wine and mingw-w64 it
# also builds the stand-in Windows tool and pictures the tool output window
# after two runs of it through Wine, in a private Wine prefix.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}" xvfb xauth
build_dir="${TINTWELL_TOOLS_BUILD_DIR:-$TINTWELL_ROOT/build-tools}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_TOOLS=ON
cmake --build "$build_dir" --parallel "$(nproc)" --target tintwell_screenshots
out="${1:-$TINTWELL_ROOT/docs}"
mkdir -p "$out"
tool=()
if command -v wine >/dev/null 2>&1 && command -v x86_64-w64-mingw32-gcc-posix >/dev/null 2>&1; then
  x86_64-w64-mingw32-gcc-posix -O2 -s -o "$build_dir/windows-tool.exe" \
    "$TINTWELL_ROOT/tests/fixtures/windows-tool.c" -lshell32
  tool=("$build_dir/windows-tool.exe")
  export WINEPREFIX="$build_dir/wineprefix" WINEDEBUG=-all
  # Wine sets a fresh prefix up on its first start and says so: done here,
  # so that the picture shows what the tool said.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
else
  echo "Wine or mingw-w64 missing: no picture of the tool output window" >&2
fi
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$build_dir/program/tintwell_screenshots" "$out" "${tool[@]}"
