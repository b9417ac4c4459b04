#!/usr/bin/env bash
# Installs what is missing, builds Tintwell and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}"
build_dir="${TINTWELL_BUILD_DIR:-$TINTWELL_ROOT/build}"
tintwell_build "$build_dir" -DTINTWELL_BUILD_TESTS=OFF
exec "$build_dir/program/tintwell"
