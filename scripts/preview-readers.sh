#!/usr/bin/env bash
# The picture readers of the preview that Qt lacks: the PCX and TGA image
# plugins of KDE's kimageformats, built from Debian's own kimageformats
# source against Qt 6, for Linux and, with the cached mingw-w64 Qt of
# scripts/windows.sh, for the Windows zip. Then a check that both read the
# fixture pictures of every variant (tests/preview-readers), the Windows
# plugins in a program folder laid out like the zip's, under Wine.
#
#   scripts/preview-readers.sh           linux, windows and check
#   scripts/preview-readers.sh linux     the Linux plugins into BUILD/linux/imageformats
#   scripts/preview-readers.sh windows   the Windows plugins into the cache (see below)
#   scripts/preview-readers.sh check     both, then the fixtures read natively and under Wine
#   scripts/preview-readers.sh path      print the cached Windows plugin folder (exit 1: none)
#
# The source (only the files these plugins are built from, with upstream's
# licence texts and Debian's copyright file) is kept in
# CACHE/src/kimageformats-VERSION; the Windows plugins in
# CACHE/kimageformats-VERSION-KEY, keyed on the source version, this
# script's CMake project, the cached Qt and the cross compiler, like Qt
# itself. The Linux build takes seconds and lives in the build folder.
#
# TINTWELL_WINDOWS_CACHE       cache folder (default ~/.cache/tintwell-windows)
# TINTWELL_PREVIEW_READERS_DIR build folder (default build-preview-readers/)
# TINTWELL_WINDOWS_JOBS        parallel jobs (default: every core)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wineprefix.sh"

action="${1:-check}"
cache="${TINTWELL_WINDOWS_CACHE:-$HOME/.cache/tintwell-windows}"
build="${TINTWELL_PREVIEW_READERS_DIR:-$TINTWELL_ROOT/build-preview-readers}"
jobs="${TINTWELL_WINDOWS_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
project="$TINTWELL_ROOT/cmake/preview-readers"
probe_project="$TINTWELL_ROOT/tests/preview-readers"
toolchain="$TINTWELL_ROOT/cmake/windows-toolchain.cmake"
mingw_target=x86_64-w64-mingw32
mingw_sysroot="/usr/$mingw_target"

LINUX_PACKAGES=(cmake ninja-build g++ dpkg-dev qt6-base-dev python3 debian-archive-keyring)
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64)

# The variants the plugins read right; a fixture of these that reads wrong
# fails the check. The others (a 1-bit PCX with a palette of its own, a PCX
# of one 4-bit plane, a PCX of four 8-bit planes) this kimageformats
# version does not read; the check prints them all the same, so that a newer
# source shows what it gained.
REQUIRED=(bmp- tga- pcx-4bit-planes pcx-8bit pcx-24bit)

stage_start=$SECONDS
stage() { echo "== $* ($(date -u +%H:%M:%S) UTC)"; }
stage_done() {
  echo "== $1 took $((SECONDS - stage_start)) s"
  stage_start=$SECONDS
}

# The version of the kimageformats source that goes with this Debian
# release: the one of its binary package, which apt knows from the
# machine's own package lists.
source_version() {
  local version
  version="$(apt-cache policy kimageformat-plugins 2>/dev/null | sed -n 's/^ *Candidate: //p')"
  if [ -z "$version" ] || [ "$version" = "(none)" ]; then
    echo "apt knows no kimageformat-plugins package; run apt-get update and try again" >&2
    return 1
  fi
  echo "$version"
}

source_dir() {
  echo "$cache/src/kimageformats-$1"
}

# A private apt configuration that knows only the machine's own Debian
# archives as deb-src (as scripts/windows.sh fetches Qt's source), so that
# fetching changes nothing on the system.
fetch_source() {
  local version="$1" dest="$2"
  local apt_dir="$cache/apt"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >"$apt_dir/sources.list.d/debian-src.sources"
  else
    cat >"$apt_dir/sources.list.d/debian-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  fi
  local apt_options=(
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
  )
  # The cache may sit in a home folder that apt's download user cannot enter.
  [ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)
  : >"$apt_dir/sources.list"
  "$TINTWELL_ROOT/scripts/apt-get.sh" "${apt_options[@]}" update -qq
  local download="$cache/download-kimageformats"
  rm -rf "$download"
  mkdir -p "$download"
  (cd "$download" && "$TINTWELL_ROOT/scripts/apt-get.sh" "${apt_options[@]}" source --download-only -qq "kimageformats=$version")
  local dsc=("$download"/kimageformats_*.dsc)
  # apt checked every file against the archive's signed index when it
  # fetched them; dpkg-source's own check would need the uploaders' keys.
  dpkg-source --no-check -x "${dsc[0]}" "$download/unpacked" >/dev/null
  # Only what the two plugins are built from and the licence texts: 60 KB
  # instead of 27 MB of other formats and upstream's test pictures.
  rm -rf "$dest"
  mkdir -p "$dest/src/imageformats" "$dest/debian"
  local file
  for file in pcx.cpp pcx_p.h pcx.json tga.cpp tga_p.h tga.json util_p.h; do
    cp "$download/unpacked/src/imageformats/$file" "$dest/src/imageformats/"
  done
  cp -r "$download/unpacked/LICENSES" "$dest/"
  cp "$download/unpacked/debian/copyright" "$dest/debian/"
  rm -rf "$download"
}

ensure_source() {
  local version="$1" dest
  dest="$(source_dir "$version")"
  [ -f "$dest/.complete" ] && return 0
  stage "kimageformats $version source into $dest"
  fetch_source "$version" "$dest"
  touch "$dest/.complete"
  stage_done "kimageformats source"
}

# The cached mingw-w64 Qt, as scripts/windows.sh names it; this script
# never builds Qt.
windows_qt() {
  local status
  if ! status="$("$TINTWELL_ROOT/scripts/windows.sh" qt-status)"; then
    echo "No cached Qt for mingw-w64 ($status); build it first with scripts/windows.sh qt" >&2
    return 1
  fi
  echo "${status#present: }"
}

windows_key() {
  local version="$1" qt="$2"
  {
    echo "kimageformats $version"
    basename "$qt"
    dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    cat "$project/CMakeLists.txt" "$toolchain"
  } | sha256sum | cut -c1-12
}

windows_prefix() {
  local version qt
  version="$(source_version)"
  qt="$(windows_qt)"
  echo "$cache/kimageformats-$version-$(windows_key "$version" "$qt")"
}

build_linux() {
  local version="$1"
  stage "kimageformats $version PCX and TGA plugins for Linux"
  cmake -S "$project" -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKIMAGEFORMATS_SOURCE="$(source_dir "$version")" >/dev/null
  cmake --build "$build/linux" --parallel "$jobs" >/dev/null
  stage_done "Linux plugins"
  ls -l "$build/linux/imageformats"
}

ensure_windows() {
  local version="$1" qt prefix
  qt="$(windows_qt)"
  prefix="$cache/kimageformats-$version-$(windows_key "$version" "$qt")"
  if [ -f "$prefix/.complete" ]; then
    echo "kimageformats $version plugins for mingw: cached in $prefix"
    return 0
  fi
  stage "kimageformats $version PCX and TGA plugins for mingw into $prefix"
  local work="$cache/build-kimageformats"
  rm -rf "$work" "$prefix"
  cmake -S "$project" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTINTWELL_WINDOWS_PREFIXES="$qt" \
    -DKIMAGEFORMATS_SOURCE="$(source_dir "$version")" >/dev/null
  cmake --build "$work" --parallel "$jobs" >/dev/null
  cmake --install "$work" --prefix "$prefix" >/dev/null
  "$mingw_target-strip" --strip-unneeded "$prefix"/imageformats/*.dll
  # What the zip must carry with the DLLs: the licence and who holds the
  # copyright.
  cp "$(source_dir "$version")/LICENSES/LGPL-2.0-or-later.txt" "$prefix/"
  cp "$(source_dir "$version")/debian/copyright" "$prefix/copyright"
  rm -rf "$work"
  touch "$prefix/.complete"
  stage_done "Windows plugins"
  ls -l "$prefix/imageformats"
  # Builds for another key are stale now.
  local old
  for old in "$cache"/kimageformats-*; do
    if [ -d "$old" ] && [ "$old" != "$prefix" ]; then
      echo "Removing the stale plugin build $old"
      rm -rf "$old"
    fi
  done
}

check_linux() {
  local fixtures="$1"
  stage "The fixtures read with the Linux plugins"
  cmake -S "$probe_project" -B "$build/probe-linux" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build/probe-linux" --parallel "$jobs" >/dev/null
  # The folder goes first, before the system's own plugins, as the program
  # will put its own plugin folder first.
  QT_PLUGIN_PATH="$build/linux" QT_QPA_PLATFORM=offscreen \
    "$build/probe-linux/probe" --by-suffix "$fixtures"/*.bmp "$fixtures"/*.tga "$fixtures"/*.pcx \
    >"$build/read-linux.txt" 2>"$build/read-linux.log"
  python3 "$probe_project/check.py" "$fixtures/manifest.json" "$build/read-linux.txt" --require "${REQUIRED[@]}"
  stage_done "Linux check"
}

# The probe in a folder laid out as the zip's: the program, the Qt and
# compiler run-time DLLs beside it and the plugins in imageformats/. No
# QT_PLUGIN_PATH: Qt finds the plugins beside the program, as it will in
# the zip.
check_windows() {
  local fixtures="$1" qt prefix
  qt="$(windows_qt)"
  prefix="$(windows_prefix)"
  stage "The fixtures read with the Windows plugins under Wine"
  cmake -S "$probe_project" -B "$build/probe-windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTINTWELL_WINDOWS_PREFIXES="$qt" >/dev/null
  cmake --build "$build/probe-windows" --parallel "$jobs" >/dev/null
  local folder="$build/probe-windows/folder" gcc_dir
  gcc_dir="$(dirname "$("$mingw_target-gcc-posix" -print-libgcc-file-name)")"
  rm -rf "$folder"
  mkdir -p "$folder/imageformats"
  cp "$build/probe-windows/probe.exe" "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$folder/"
  cp "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" "$mingw_sysroot/lib/libwinpthread-1.dll" "$folder/"
  cp "$prefix"/imageformats/*.dll "$folder/imageformats/"
  rm -rf "$folder/fixtures"
  cp -r "$fixtures" "$folder/fixtures"
  local wine_prefix="$build/wine" status=0
  tintwell_wine_prefix_ready "$wine_prefix"
  (
    export WINEPREFIX="$wine_prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    unset WINEPATH
    cd "$folder/fixtures"
    wine "$folder/probe.exe" --by-suffix ./*.bmp ./*.tga ./*.pcx >"$build/read-windows.txt" 2>"$build/read-windows.log"
    wineserver -w
  ) || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 20 "$build/read-windows.log" >&2
    echo "The probe failed under Wine (exit $status); its output is $build/read-windows.txt" >&2
    return 1
  fi
  # Wine's console ends lines with CR LF.
  tr -d '\r' <"$build/read-windows.txt" >"$build/read-windows.json"
  python3 "$probe_project/check.py" "$fixtures/manifest.json" "$build/read-windows.json" --require "${REQUIRED[@]}"
  stage_done "Windows check"
}

lock_cache() {
  mkdir -p "$cache"
  exec 9>"$cache/lock"
  flock 9
}

main() {
  case "$action" in
    path)
      local prefix
      prefix="$(windows_prefix)" && [ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }
      exit 1 ;;
    linux | windows | check) ;;
    *)
      echo "usage: $0 [linux|windows|check|path]" >&2; exit 2 ;;
  esac
  tintwell_install_packages "${LINUX_PACKAGES[@]}"
  case "$action" in windows | check) tintwell_install_packages "${WINDOWS_PACKAGES[@]}" ;; esac
  local version total_start=$SECONDS
  version="$(source_version)"
  mkdir -p "$build"
  # The same lock as scripts/windows.sh: both fill the same cache.
  lock_cache
  ensure_source "$version"
  case "$action" in windows | check) ensure_windows "$version" ;; esac
  exec 9>&-
  case "$action" in linux | check) build_linux "$version" ;; esac
  case "$action" in
    check)
      python3 "$probe_project/make_fixtures.py" "$build/fixtures"
      check_linux "$build/fixtures"
      check_windows "$build/fixtures" ;;
  esac
  echo "== scripts/preview-readers.sh $action: $((SECONDS - total_start)) s in all, $jobs jobs"
}

# One line, so that bash has read all of it before it runs.
main; exit
