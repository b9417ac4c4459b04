#!/usr/bin/env bash
# The Windows build, made on Debian 12: Qt's base built for mingw-w64 from
# Debian's own qt6-base source (once, into a cache outside the repository),
# GoogleTest cross-built beside it, then Tintwell with its tests, run under
# Wine headless in a private Wine prefix. This file reads the command and
# runs the stages; each job is a file of its own beside it: the Qt cache
# (windows-qt.sh), the build, its tests and the program folder
# (windows-build.sh), the drive of the unpacked program under Wine
# (windows-drive.sh), and the X session all of them use (xsession.sh).
#
#   scripts/windows.sh            everything: "test", then "package"
#   scripts/windows.sh qt         only make sure the cached Qt is there
#   scripts/windows.sh build      Qt when needed, then build Tintwell with its tests
#   scripts/windows.sh test       as "build", then the tests under Wine
#   scripts/windows.sh package    as "build", then the zip of the program folder,
#                                 unpacked, started under Wine and driven through
#                                 one job (scripts/windows-package.sh runs this)
#   scripts/windows.sh qt-status  print whether the Qt cache for this machine
#                                 is present (exit 0) or not (exit 1)
#
# TINTWELL_WINDOWS_CACHE   cache folder (default ~/.cache/tintwell-windows)
# TINTWELL_WINDOWS_JOBS    parallel jobs, builds and tests (default:
#                          CMAKE_BUILD_PARALLEL_LEVEL, else every core)
# TINTWELL_WINDOWS_BUILD_DIR  Tintwell's build folder (default build-windows/)
# TINTWELL_APT_LOCK        a lock file that apt-get runs under (flock), for
#                          machines where several builds share apt
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wineprefix.sh"
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
# The Qt cache, the build and its tests, the drive under Wine: one file each.
source "$(dirname "${BASH_SOURCE[0]}")/windows-qt.sh"
source "$(dirname "${BASH_SOURCE[0]}")/windows-build.sh"
source "$(dirname "${BASH_SOURCE[0]}")/windows-drive.sh"

action="${1:-all}"
cache="${TINTWELL_WINDOWS_CACHE:-$HOME/.cache/tintwell-windows}"
jobs="${TINTWELL_WINDOWS_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
toolchain="$TINTWELL_ROOT/cmake/windows-toolchain.cmake"
mingw_target=x86_64-w64-mingw32
mingw_sysroot="/usr/$mingw_target"

# dpkg-dev unpacks the source package; qt6-base-dev(-tools) are the host Qt
# whose moc, rcc and uic the cross build runs; googletest brings its source;
# qt6-translations-l10n has Qt's own translations that the zip carries.
TINTWELL_WINDOWS_PACKAGES=(cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 wine wine64 qt6-base-dev qt6-base-dev-tools googletest
  debian-archive-keyring perl python3 xvfb xauth x11-utils openbox xdotool imagemagick zip unzip fontconfig fonts-dejavu-core fonts-liberation2
  qt6-translations-l10n)

stage_start=$SECONDS
stage() {
  echo "== $* ($(date -u +%H:%M:%S) UTC)"
}
stage_done() {
  echo "== $1 took $((SECONDS - stage_start)) s"
  stage_start=$SECONDS
}

package() {
  local build_dir="$1"
  stage "Program folder and zip"
  local name="Tintwell-$(project_version)-windows-x64"
  local folder="$build_dir/$name"
  make_program_folder "$build_dir" "$folder"
  local zip="$build_dir/$name.zip"
  rm -f "$zip"
  (cd "$build_dir" && zip -qr -9 "$name.zip" "$name")
  stage_done "Program folder and zip"

  stage "Start of the unpacked zip under Wine"
  local unpacked="$build_dir/unpacked zip"
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  (cd "$unpacked" && unzip -q "$zip")
  check_program_start "$unpacked/$name" "$build_dir/start-under-wine.png" "$build_dir/wine"
  stage_done "Start of the unpacked zip under Wine"

  stage "One job through the window of the unpacked program"
  check_one_job "$unpacked/$name" "$build_dir" "$build_dir/job-under-wine.png"
  stage_done "One job through the window of the unpacked program"
  echo "Screenshots under Wine: $build_dir/start-under-wine.png, $build_dir/job-under-wine.png"
  echo "$zip ($(du -k "$zip" | cut -f1) KB; the folder unpacked: $(du -sk "$folder" | cut -f1) KB)"
}

main() {
  if [ "$action" = qt-status ]; then
    # Asks, installs nothing: without the cross compiler there is no cache.
    local prefix
    if prefix="$(qt_prefix 2>/dev/null)" && [ -f "$prefix/.complete" ]; then
      echo "present: $prefix"
      exit 0
    fi
    echo "absent: ${prefix:-no mingw-w64 cross compiler installed}"
    exit 1
  fi
  tintwell_install_packages "${TINTWELL_WINDOWS_PACKAGES[@]}"
  mkdir -p "$cache"
  local build_dir="${TINTWELL_WINDOWS_BUILD_DIR:-$TINTWELL_ROOT/build-windows}"
  local total_start=$SECONDS
  case "$action" in
    qt)
      lock_cache; ensure_qt ;;
    build | test | package | all)
      lock_cache; ensure_qt; ensure_gtest; unlock_cache
      build_tintwell "$build_dir" RelWithDebInfo ON
      case "$action" in test | all) run_tests "$build_dir" ;; esac
      case "$action" in package | all) package "$build_dir" ;; esac ;;
    *)
      echo "usage: $0 [all|qt|build|test|package|qt-status]" >&2; exit 2 ;;
  esac
  echo "== scripts/windows.sh $action: $((SECONDS - total_start)) s in all, $jobs jobs"
}

# One line, so that bash has read all of it before it runs: the script can be
# edited while it runs.
main; exit
