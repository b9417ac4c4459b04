# shellcheck shell=bash disable=SC2154  # the globals are windows.sh's
# The cached Qt for mingw-w64 and GoogleTest beside it: Qt's base built from
# Debian's own qt6-base source, once per key, into the cache folder. Sourced
# (bash) by scripts/windows.sh, which sets cache, jobs, toolchain,
# mingw_target and the stage functions first.

# The Qt build is keyed on what changes its output: the qt6-base version, the
# cross compiler and the configure flags (and the toolchain file they use).
qt_version() {
  dpkg-query -W -f='${Version}' qt6-base-dev
}
QT_FEATURE_FLAGS=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DFEATURE_icu=OFF
  -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF -DINPUT_opengl=no
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
  # The Debian source drops wintab.h.
  -DFEATURE_tabletevent=OFF
  # 6.4.2 links the windows platform plugin against a class it compiles only
  # with direct2d.
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
)
compiler_identity() {
  dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  "$mingw_target-g++-posix" --version | head -n 1
}
qt_key() {
  {
    echo "qt6-base $(qt_version)"
    compiler_identity
    printf '%s\n' "${QT_FEATURE_FLAGS[@]}"
    cat "$toolchain"
  } | sha256sum | cut -c1-12
}
qt_prefix() {
  echo "$cache/qt-$(qt_version)-$(qt_key)"
}
gtest_prefix() {
  local key
  key="$({ dpkg-query -W -f='${Version}\n' googletest; compiler_identity; cat "$toolchain"; } | sha256sum | cut -c1-12)"
  echo "$cache/gtest-$key"
}


# A private apt configuration that knows only the machine's own Debian
# archives as deb-src, so fetching Qt's source changes nothing on the system.
fetch_qt_source() {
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
  local download="$cache/download"
  rm -rf "$download"
  mkdir -p "$download"
  (cd "$download" && "$TINTWELL_ROOT/scripts/apt-get.sh" "${apt_options[@]}" source --download-only "qt6-base=$version")
  local dsc=("$download"/qt6-base_*.dsc)
  rm -rf "$dest"
  mkdir -p "$(dirname "$dest")"
  # apt checked every file against the archive's signed index when it
  # fetched them; dpkg-source's own check would need the uploaders' keys.
  dpkg-source --no-check -x "${dsc[0]}" "$dest" >/dev/null
  rm -rf "$download" "$(dirname "$dest")"/qt6-base_*
}

ensure_qt() {
  local prefix version key
  version="$(qt_version)"
  key="$(qt_key)"
  prefix="$(qt_prefix)"
  if [ -f "$prefix/.complete" ]; then
    echo "Qt $version for mingw: cached in $prefix"
    return 0
  fi
  stage "Qt $version for mingw is not cached: building it into $prefix"
  local source_dir="$cache/src/qt6-base-$version"
  if [ ! -f "$source_dir/.complete" ]; then
    fetch_qt_source "$version" "$source_dir"
    touch "$source_dir/.complete"
  fi
  stage_done "Qt source"
  local build="$cache/build-qt-$key"
  rm -rf "$build" "$prefix"
  local multiarch
  multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
  cmake -S "$source_dir" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
    "${QT_FEATURE_FLAGS[@]}" >"$cache/qt-configure.log" 2>&1 \
    || { tail -n 40 "$cache/qt-configure.log" >&2; echo "Qt's configure failed; the log is $cache/qt-configure.log" >&2; exit 1; }
  stage_done "Qt configure"
  # Qt's own build prints about a thousand harmless dllimport warnings; the
  # log keeps them out of sight.
  cmake --build "$build" --parallel "$jobs" >"$cache/qt-build.log" 2>&1 \
    || { tail -n 40 "$cache/qt-build.log" >&2; echo "Qt's build failed; the log is $cache/qt-build.log" >&2; exit 1; }
  stage_done "Qt build (-j$jobs)"
  cmake --install "$build" >"$cache/qt-install.log" 2>&1
  {
    echo "qt6-base $version"
    compiler_identity
    printf '%s\n' "${QT_FEATURE_FLAGS[@]}"
  } >"$prefix/.key"
  touch "$prefix/.complete"
  # The source comes back in seconds; it is 335 MB unpacked.
  rm -rf "$build" "$source_dir"
  stage_done "Qt install"
  # Builds for another key are stale now.
  local old
  for old in "$cache"/qt-*; do
    if [ -d "$old" ] && [ "$old" != "$prefix" ]; then
      echo "Removing the stale Qt build $old"
      rm -rf "$old"
    fi
  done
}

ensure_gtest() {
  local prefix
  prefix="$(gtest_prefix)"
  [ -f "$prefix/.complete" ] && return 0
  stage "GoogleTest for mingw into $prefix"
  local build="$cache/build-gtest"
  rm -rf "$build" "$prefix"
  cmake -S /usr/src/googletest -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$build" --parallel "$jobs" >/dev/null
  cmake --install "$build" >/dev/null
  rm -rf "$build"
  touch "$prefix/.complete"
  local old
  for old in "$cache"/gtest-*; do
    [ -d "$old" ] && [ "$old" != "$prefix" ] && rm -rf "$old"
  done
  stage_done "GoogleTest"
}

# Two runs at once would build into the same cache folders.
lock_cache() {
  exec 9>"$cache/lock"
  flock 9
}
unlock_cache() {
  exec 9>&-
}
