#!/usr/bin/env bash
# Installs what is missing, builds Tintwell with its tests and runs them
# headless; then does the same in a second build with AddressSanitizer and
# UndefinedBehaviorSanitizer. Set TINTWELL_SKIP_SANITIZERS=1 to skip that.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# Wine and mingw-w64 run and build the stand-in Windows tools of the tests;
# lintian checks the package; qt6ct is the desktop theme whose own font the
# program's must win over; qt6-translations-l10n has Qt's own texts in the
# shipped languages, which the language tests look for; dosfstools and
# fusefat make and mount the FAT card image on which Go! must compare names
# without letter case.
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}" xvfb xauth x11-utils dpkg-dev lintian qt6ct qt6-translations-l10n \
  wine wine64 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix \
  appstream desktop-file-utils libglib2.0-bin shared-mime-info python3 librsvg2-bin \
  dosfstools fusefat

export QT_QPA_PLATFORM=offscreen
# CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the test jobs as it caps the build.
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

build_dir="${TINTWELL_BUILD_DIR:-$TINTWELL_ROOT/build}"
tintwell_build "$build_dir" -DTINTWELL_BUILD_TESTS=ON
(cd "$build_dir" && ctest --output-on-failure --parallel "$jobs")

if [ "${TINTWELL_SKIP_SANITIZERS:-0}" != 1 ]; then
  sanitize_dir="${TINTWELL_SANITIZE_BUILD_DIR:-$TINTWELL_ROOT/build-sanitize}"
  tintwell_build "$sanitize_dir" -DTINTWELL_BUILD_TESTS=ON -DTINTWELL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  (cd "$sanitize_dir" && ctest --output-on-failure --parallel "$jobs")
fi
