#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: installs the Debian packages the
# build needs when they are missing, then configures and builds into a
# reusable build folder. Source it; it defines tintwell_setup.
set -euo pipefail

TINTWELL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

tintwell_install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0

  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo="sudo"
    else
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Install them (apt-get install ${missing[*]}) and run this again." >&2
      exit 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive TINTWELL_APT_LOCK="${TINTWELL_APT_LOCK:-}" "$TINTWELL_ROOT/scripts/apt-get.sh" update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive TINTWELL_APT_LOCK="${TINTWELL_APT_LOCK:-}" "$TINTWELL_ROOT/scripts/apt-get.sh" install -y -qq --no-install-recommends "${missing[@]}"
}

# fonts-liberation2 is no build need but the font the windows are laid out
# in (the package depends on it, see CMakeLists.txt), so that what is built
# here looks as it does for users.
TINTWELL_BUILD_PACKAGES=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libgtest-dev fonts-liberation2)

# tintwell_build <build folder> [extra cmake arguments...]
# The preview's TGA and PCX readers are built from Debian's kf6-kimageformats
# source, which scripts/preview-readers.sh keeps in the cache it shares with
# the Windows build; without it (offline, nothing cached) the build goes on
# and the preview reads BMP only.
tintwell_build() {
  local build_dir="$1" readers_source
  shift
  if readers_source="$("$TINTWELL_ROOT/scripts/preview-readers.sh" source)"; then
    set -- "$@" -DTINTWELL_KIMAGEFORMATS_SOURCE="$readers_source"
  else
    echo "warning: no kf6-kimageformats source; the preview's TGA and PCX readers are not built" >&2
  fi
  cmake -S "$TINTWELL_ROOT" -B "$build_dir" "$@"
  # CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the jobs on a shared machine.
  cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}
