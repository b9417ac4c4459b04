#!/usr/bin/env bash
# Installs what is missing, builds Tintwell and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# Without a display Qt would abort with advice about reinstalling; say what
# is missing instead, before spending time on the build. macOS needs neither.
if [ "$(uname -s)" != Darwin ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset); run it in a desktop session, or start a virtual one with: xvfb-run -a $0" >&2
  exit 1
fi

tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}"
build_dir="${TINTWELL_BUILD_DIR:-$TINTWELL_ROOT/build}"
tintwell_build "$build_dir" -DTINTWELL_BUILD_TESTS=OFF
exec "$build_dir/program/tintwell"
