#!/usr/bin/env bash
# The picture readers of the preview that Qt lacks: the PCX and TGA image
# plugins of KDE's kimageformats, built from Debian's kf6-kimageformats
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
#   scripts/preview-readers.sh source    fetch the source into the cache if need be and print
#                                        its folder, which Tintwell's own build compiles the
#                                        plugins from (scripts/setup.sh's tintwell_build)
#
# The source (only the files these plugins are built from, with upstream's
# licence texts and Debian's copyright file) is kept in
# CACHE/src/kf6-kimageformats-VERSION; the Windows plugins in
# CACHE/kf6-kimageformats-VERSION-KEY, keyed on the source version, this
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

LINUX_PACKAGES=(cmake ninja-build g++ dpkg-dev patch qt6-base-dev python3 debian-archive-keyring)
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64)

# The variants the plugins must read right; a fixture that reads wrong
# fails the check. Two of them need pcx-palette-and-odd-widths.patch
# (cmake/preview-readers), which the build applies: a 1-bit PCX with its
# header's palette, and a PCX of one 4-bit plane with an odd width.
REQUIRED=(bmp- tga- pcx-)

stage_start=$SECONDS
stage() { echo "== $* ($(date -u +%H:%M:%S) UTC)"; }
stage_done() {
  echo "== $1 took $((SECONDS - stage_start)) s"
  stage_start=$SECONDS
}

# The source: Debian 13's kf6-kimageformats, the Qt 6 build of the same
# plugins. Debian 12 has them only in kimageformats 5.103 (and Debian 13 in
# the last Qt 5 release, 5.116), whose PCX reader reads past its line buffer
# on a hostile picture within seconds of fuzzing; the Qt 6 release reads
# more variants and survives. Only the two plugins' files are built, and
# they build against Qt 6.4.
SOURCE_PACKAGE=kf6-kimageformats
SOURCE_SUITE=trixie
apt_dir="$cache/apt-$SOURCE_SUITE"

apt_options() {
  local options=(
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
  )
  # The cache may sit in a home folder that apt's download user cannot enter.
  [ "$(id -u)" -eq 0 ] && options+=(-o APT::Sandbox::User=root)
  printf '%s\n' "${options[@]}"
}

# A private apt configuration that knows only Debian's archives for that
# release, as deb-src, from the mirror the machine uses (as
# scripts/windows.sh fetches Qt's source), so that nothing on the system
# changes. Its lists are read again once a day, which is how a security or
# point release update of the source reaches the build.
refresh_lists() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # apt dates the lists by the archive's clock; a stamp of our own tells
  # when they were last read.
  if [ -n "$(find "$apt_dir/updated" -mmin -1440 2>/dev/null)" ]; then
    return 0
  fi
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types:.*/Types: deb-src/' -e "/^Suites:/s/bookworm/$SOURCE_SUITE/g" \
      /etc/apt/sources.list.d/debian.sources >"$apt_dir/sources.list.d/debian-src.sources"
  else
    cat >"$apt_dir/sources.list.d/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $SOURCE_SUITE $SOURCE_SUITE-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $SOURCE_SUITE-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  fi
  : >"$apt_dir/sources.list"
  local options
  mapfile -t options < <(apt_options)
  # Offline, a minute of tries is enough: a cached source serves.
  TINTWELL_APT_WAIT=60 "$TINTWELL_ROOT/scripts/apt-get.sh" "${options[@]}" update -qq || return 1
  touch "$apt_dir/updated"
}

# The newest version of the source in the lists; offline, the newest one
# already fetched.
source_version() {
  local version="" options
  if refresh_lists; then
    mapfile -t options < <(apt_options)
    version="$(apt-cache "${options[@]}" showsrc "$SOURCE_PACKAGE" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)"
  fi
  if [ -z "$version" ]; then
    local cached
    cached="$(find "$cache/src" -maxdepth 2 -path "*/$SOURCE_PACKAGE-*/.complete" 2>/dev/null | sort -V | tail -n 1)"
    if [ -n "$cached" ]; then
      version="$(basename "$(dirname "$cached")")"
      version="${version#"$SOURCE_PACKAGE-"}"
      echo "Debian's archive cannot be reached: using the cached $SOURCE_PACKAGE $version" >&2
    else
      echo "Cannot find the $SOURCE_PACKAGE source in Debian's $SOURCE_SUITE archive, and none is cached" >&2
      return 1
    fi
  fi
  echo "$version"
}

source_dir() {
  echo "$cache/src/$SOURCE_PACKAGE-$1"
}

fetch_source() {
  local version="$1" dest="$2" options
  mapfile -t options < <(apt_options)
  local download="$cache/download-kimageformats"
  rm -rf "$download"
  mkdir -p "$download"
  (cd "$download" && "$TINTWELL_ROOT/scripts/apt-get.sh" "${options[@]}" source --download-only -qq "$SOURCE_PACKAGE=$version")
  local dsc=("$download"/"$SOURCE_PACKAGE"_*.dsc)
  # apt checked every file against the archive's signed index when it
  # fetched them; dpkg-source's own check would need the uploaders' keys.
  dpkg-source --no-check -x "${dsc[0]}" "$download/unpacked" >/dev/null
  # Only what the two plugins are built from and the licence texts: 200 KB
  # instead of 30 MB of other formats and upstream's test pictures.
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
  stage "$SOURCE_PACKAGE $version source into $dest"
  fetch_source "$version" "$dest"
  touch "$dest/.complete"
  stage_done "$SOURCE_PACKAGE source"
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
    echo "$SOURCE_PACKAGE $version"
    basename "$qt"
    dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    cat "$project/CMakeLists.txt" "$project"/*.patch "$toolchain"
  } | sha256sum | cut -c1-12
}

windows_prefix() {
  local version qt
  version="$(source_version)"
  qt="$(windows_qt)"
  echo "$cache/$SOURCE_PACKAGE-$version-$(windows_key "$version" "$qt")"
}

build_linux() {
  local version="$1"
  stage "$SOURCE_PACKAGE $version PCX and TGA plugins for Linux"
  cmake -S "$project" -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKIMAGEFORMATS_SOURCE="$(source_dir "$version")" >/dev/null
  cmake --build "$build/linux" --parallel "$jobs" >/dev/null
  stage_done "Linux plugins"
  ls -l "$build/linux/imageformats"
}

ensure_windows() {
  local version="$1" qt prefix
  qt="$(windows_qt)"
  prefix="$cache/$SOURCE_PACKAGE-$version-$(windows_key "$version" "$qt")"
  if [ -f "$prefix/.complete" ]; then
    echo "$SOURCE_PACKAGE $version plugins for mingw: cached in $prefix"
    return 0
  fi
  stage "$SOURCE_PACKAGE $version PCX and TGA plugins for mingw into $prefix"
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
  for old in "$cache/$SOURCE_PACKAGE"-*; do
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
    source)
      # Only the folder goes to standard output.
      tintwell_install_packages dpkg-dev patch debian-archive-keyring >&2
      local version
      version="$(source_version)"
      lock_cache
      ensure_source "$version" >&2
      exec 9>&-
      source_dir "$version"
      exit 0 ;;
    linux | windows | check) ;;
    *)
      echo "usage: $0 [linux|windows|check|path|source]" >&2; exit 2 ;;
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
