#!/usr/bin/env bash
# Builds the screenshot tool and takes a picture of every window and page
# under Xvfb, into docs/ (or the folder given).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}" xvfb xauth
build_dir="${TINTWELL_TOOLS_BUILD_DIR:-$TINTWELL_ROOT/build-tools}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_TOOLS=ON
cmake --build "$build_dir" --parallel "$(nproc)" --target tintwell_screenshots
out="${1:-$TINTWELL_ROOT/docs}"
mkdir -p "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$build_dir/program/tintwell_screenshots" "$out"
