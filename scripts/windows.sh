#!/usr/bin/env bash
# The Windows build, made on Debian 12: Qt's base built for mingw-w64 from
# Debian's own qt6-base source (once, into a cache outside the repository),
# GoogleTest cross-built beside it, then Tintwell with its tests, run under
# Wine headless in a private Wine prefix.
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

action="${1:-all}"
cache="${TINTWELL_WINDOWS_CACHE:-$HOME/.cache/tintwell-windows}"
jobs="${TINTWELL_WINDOWS_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
toolchain="$TINTWELL_ROOT/cmake/windows-toolchain.cmake"
mingw_target=x86_64-w64-mingw32
mingw_sysroot="/usr/$mingw_target"

# dpkg-dev unpacks the source package; qt6-base-dev(-tools) are the host Qt
# whose moc, rcc and uic the cross build runs; googletest brings its source.
TINTWELL_WINDOWS_PACKAGES=(cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 wine wine64 qt6-base-dev qt6-base-dev-tools googletest
  debian-archive-keyring perl python3 xvfb xauth x11-utils openbox xdotool imagemagick zip unzip fontconfig fonts-dejavu-core fonts-liberation2)

stage_start=$SECONDS
stage() {
  echo "== $* ($(date -u +%H:%M:%S) UTC)"
}
stage_done() {
  echo "== $1 took $((SECONDS - stage_start)) s"
  stage_start=$SECONDS
}

mingw_gcc_dir() {
  dirname "$("$mingw_target-gcc-posix" -print-libgcc-file-name)"
}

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

# Windows paths of the folders that hold the DLLs a cross-built program needs.
windows_dll_path() {
  local qt="$1"
  echo "Z:${qt//\//\\}\\bin;Z:$(mingw_gcc_dir | tr / '\\');Z:${mingw_sysroot//\//\\}\\lib"
}

build_tintwell() {
  local build_dir="$1" build_type="$2" tests="$3"
  local qt gtest
  qt="$(qt_prefix)"
  gtest="$(gtest_prefix)"
  stage "Tintwell for Windows in $build_dir ($build_type, tests $tests)"
  local configure=(-S "$TINTWELL_ROOT" -B "$build_dir" -G Ninja
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DTINTWELL_WINDOWS_PREFIXES="$qt;$gtest"
    -DCMAKE_BUILD_TYPE="$build_type"
    -DTINTWELL_BUILD_TESTS="$tests"
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine)
  [ "$tests" = ON ] && configure+=(-DGTest_DIR="$gtest/lib/cmake/GTest")
  cmake "${configure[@]}" >/dev/null
  cmake --build "$build_dir" --parallel "$jobs"
  stage_done "Tintwell build"
}

# The environment every Wine run of a cross-built program gets: a private
# prefix, the DLL folders on WINEPATH (for the runs only: the prefix itself
# is made without them), no debug chatter, no Mono or Gecko installer
# prompts.
wine_environment() {
  local wine_prefix="$1"
  export WINEPREFIX="$wine_prefix"
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  WINEPATH="$(windows_dll_path "$(qt_prefix)")"
  export WINEPATH
}

start_wine_session() {
  # Made (or made anew) with WINEPATH unset; see scripts/wineprefix.sh.
  tintwell_wine_prefix_ready "$WINEPREFIX"
  # Starting the session once before the tests keeps its helpers from
  # holding a pipe of the first test (seen as a hang in test discovery).
  # The check's wineserver (or a persistent one an interrupted run left) is
  # ended; a persistent one follows.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  wineserver -p
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

run_ctest() {
  (cd "$1" && ctest --output-on-failure --parallel "$jobs" --timeout 300)
}

# The offscreen platform of a Windows build reads its fonts from one folder.
# It gets the files of the families that the Linux run lays the windows out
# in (Liberation Sans, which the package depends on, and DejaVu Sans), so
# that both runs measure the same texts.
make_test_font_folder() {
  local folder="$1" file
  rm -rf "$folder"
  mkdir -p "$folder"
  while IFS= read -r file; do
    case "$file" in *.ttf | *.otf) ln -sf "$file" "$folder/" ;; esac
  done < <(fc-list -f '%{file}\n' "Liberation Sans"; fc-list -f '%{file}\n' "DejaVu Sans")
}

run_tests() {
  local build_dir="$1"
  stage "Tests under Wine"
  make_test_font_folder "$build_dir/test-fonts"
  local status=0
  # A subshell, so that the offscreen platform chosen here stays out of the
  # package checks after it, which need real windows.
  (
    wine_environment "$build_dir/wine"
    # Wine hands Unix variables that start with QT_ to Windows programs only
    # under a WINE prefix.
    export WINEQT_QPA_PLATFORM="offscreen"
    local fonts="$build_dir/test-fonts"
    export WINEQT_QPA_FONTDIR="Z:${fonts//\//\\}"
    # Qt draws offscreen; the X server is for Wine, which gives a console
    # window to a tool started with a console of its own only when its session
    # started with a display.
    run_under_x in_wine_session run_ctest "$build_dir"
  ) || status=$?
  stage_done "Tests under Wine"
  return "$status"
}

# DLLs that every Windows installation has; anything else a shipped file
# imports must be in the program folder.
WINDOWS_SYSTEM_DLLS=" advapi32.dll authz.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d3d11.dll
  d3d12.dll d3d9.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll mpr.dll msvcrt.dll
  netapi32.dll ntdll.dll ole32.dll oleaut32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll
  userenv.dll uxtheme.dll version.dll winmm.dll winspool.drv ws2_32.dll wtsapi32.dll "

imported_dlls() {
  "$mingw_target-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'
}

# The program folder: tintwell.exe with its data files (cmake --install),
# the Qt and compiler run-time DLLs and the platform and style plugins,
# stripped; then checked to import nothing that Windows itself lacks.
make_program_folder() {
  local build_dir="$1" folder="$2"
  local qt gcc_dir
  qt="$(qt_prefix)"
  gcc_dir="$(mingw_gcc_dir)"
  rm -rf "$folder"
  cmake --install "$build_dir" --prefix "$folder" >/dev/null
  cp "$qt"/bin/Qt6Core.dll "$qt"/bin/Qt6Gui.dll "$qt"/bin/Qt6Widgets.dll "$folder/"
  mkdir -p "$folder/platforms" "$folder/styles"
  cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
  cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
  cp "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" "$mingw_sysroot/lib/libwinpthread-1.dll" "$folder/"
  find "$folder" \( -name '*.exe' -o -name '*.dll' \) -exec "$mingw_target-strip" --strip-unneeded {} +

  local file dll missing=()
  local system_dlls
  # One line with single blanks, so that " name " finds each entry.
  system_dlls=" $(echo $WINDOWS_SYSTEM_DLLS) "
  while IFS= read -r -d '' file; do
    while IFS= read -r dll; do
      case "$system_dlls" in *" $dll "*) continue ;; esac
      case "$dll" in api-ms-win-*) continue ;; esac
      [ -n "$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit)" ] || missing+=("${file#"$folder"/} needs $dll")
    done < <(imported_dlls "$file")
  done < <(find "$folder" \( -name '*.exe' -o -name '*.dll' \) -print0)
  if [ "${#missing[@]}" -gt 0 ]; then
    printf 'The program folder lacks a DLL: %s\n' "${missing[@]}" >&2
    exit 1
  fi
}

# Starts the unpacked program under Wine with an X server and a window
# manager, with no DLL folders on WINEPATH, so only what the zip holds is
# used; waits for its main window, takes a screenshot, closes it.
check_program_start() {
  local folder="$1" screenshot="$2" wine_prefix="$3"
  (
    wine_environment "$wine_prefix"
    unset WINEPATH
    run_under_x in_wine_session start_and_close "$folder" "$screenshot"
  )
}

# run_under_x <function> <arguments...>: runs the function with DISPLAY set
# to a private Xvfb with openbox on it; both are stopped afterwards.
run_under_x() {
  local number_file
  number_file="$(mktemp)"
  # Xvfb picks a free display number itself and writes it to fd 3.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  local xvfb=$!
  local tries=0
  while [ ! -s "$number_file" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
      echo "Xvfb did not start" >&2
      kill "$xvfb" 2>/dev/null || true
      rm -f "$number_file"
      return 1
    fi
    sleep 0.1
  done
  local display=":$(head -n 1 "$number_file")"
  rm -f "$number_file"
  DISPLAY="$display" openbox >/dev/null 2>&1 &
  local openbox=$!
  local status=0
  DISPLAY="$display" "$@" || status=$?
  kill "$openbox" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$openbox" "$xvfb" 2>/dev/null || true
  return "$status"
}

# wait_for_window <name> <seconds>: prints the X window id once it is mapped.
wait_for_window() {
  local name="$1" seconds="$2" id=""
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    id="$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# in_wine_session <function> <arguments...>: runs the function with the
# prefix's session started (under the X server it was given) and ended after.
in_wine_session() {
  start_wine_session
  local status=0
  "$@" || status=$?
  wineserver -k || true
  return "$status"
}

# Each check starts as a first run: no settings from the one before.
forget_settings() {
  wine reg delete 'HKCU\Software\Tintwell' /f </dev/null >/dev/null 2>&1 || true
}

start_and_close() {
  local folder="$1" screenshot="$2"
  local title="Tintwell $(project_version | cut -d. -f1-2)"
  forget_settings
  (cd "$folder" && exec wine ./tintwell.exe) >/dev/null 2>&1 &
  local program=$!
  local window
  if ! window="$(wait_for_window "$title" 60)"; then
    echo "The unpacked tintwell.exe showed no window \"$title\" within 60 s" >&2
    kill "$program" 2>/dev/null || true
    return 1
  fi
  sleep 2
  [ -z "$screenshot" ] || take_screenshot "$screenshot"
  close_and_wait "$window" "$program" || return 1
  echo "The unpacked program started and showed \"$title\""
}

# The screen with the black around the windows cut away.
take_screenshot() {
  import -window root "$1.full.png"
  convert "$1.full.png" -trim +repage "$1"
  rm -f "$1.full.png"
}

# Closes the window as a user would (Alt+F4) and waits for its program.
close_and_wait() {
  local window="$1" program="$2"
  xdotool windowactivate --sync "$window" key alt+F4 2>/dev/null || true
  local deadline=$((SECONDS + 30))
  while kill -0 "$program" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
  if kill -0 "$program" 2>/dev/null; then
    echo "tintwell.exe did not end after its window was closed" >&2
    kill "$program" 2>/dev/null || true
    return 1
  fi
}

# blank_components_short <Windows path>: the path with each component that
# holds a blank replaced by its short name, as Wine's file system gives it.
blank_components_short() {
  local long="$1" short
  short="$(winepath -s "$long" 2>/dev/null)"
  local -a long_parts short_parts
  IFS='\' read -r -a long_parts <<<"$long"
  IFS='\' read -r -a short_parts <<<"$short"
  local i result=""
  for i in "${!long_parts[@]}"; do
    [ "$i" -eq 0 ] || result+='\'
    case "${long_parts[$i]}" in
      *" "*) result+="${short_parts[$i]}" ;;
      *) result+="${long_parts[$i]}" ;;
    esac
  done
  echo "$result"
}

# One single-file job through the real window, typed and clicked as a user
# would: Browse picks a picture in the file dialog, Next, a name for the new
# file, overwrite on, PCX, Go!. The stand-in tool beside tintwell.exe records
# the command it was started with and copies its input to its output.
drive_one_job() {
  local program_folder="$1" input="$2" screenshot="$3"
  local title="Tintwell $(project_version | cut -d. -f1-2)"
  forget_settings
  rm -f "$program_folder/bright.record" "$program_folder/small.pcx"
  (cd "$program_folder" && exec wine ./tintwell.exe) >/dev/null 2>&1 &
  local program=$!
  local window dialog
  window="$(wait_for_window "$title" 60)" || { echo "no main window" >&2; kill "$program"; return 1; }
  sleep 1
  # Focus starts on the page tabs; three Tabs reach Browse.
  xdotool windowactivate --sync "$window" key Tab Tab Tab space
  dialog="$(wait_for_window "Source for single file" 30)" || { echo "Browse opened no file dialog" >&2; kill "$program"; return 1; }
  sleep 1
  local input_windows
  input_windows="$(winepath -w "$input" 2>/dev/null)"
  xdotool windowactivate --sync "$dialog" type --delay 20 "$input_windows"
  xdotool key Return
  sleep 1
  # Next; the drive list has the focus on the destination page. Its list
  # is opened for the screenshot, which shows the drive letters.
  xdotool windowactivate --sync "$window" key alt+n
  sleep 1
  xdotool key alt+Down
  sleep 1
  [ -z "$screenshot" ] || take_screenshot "$screenshot"
  xdotool key Escape Tab Tab
  xdotool type --delay 20 small
  xdotool key Tab Tab space Tab Down Down alt+g
  local record="$program_folder/bright.record"
  local deadline=$((SECONDS + 30))
  while [ ! -f "$record" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
  sleep 1
  close_and_wait "$window" "$program" || return 1
  if [ ! -f "$record" ]; then
    echo "Go! did not start the stand-in tool" >&2
    return 1
  fi
  # The folders hold blanks: each such component goes in under its real
  # short name, the rest as written.
  local folder_windows expected
  folder_windows="$(blank_components_short "$(winepath -w "$program_folder" 2>/dev/null)")"
  expected="cmdline=$folder_windows\bright.exe $(blank_components_short "$input_windows") $folder_windows\small.pcx -o"
  # The tool's console is the one Tintwell's console helper made for it
  # (tintwell.exe --tool-console), which keeps it open after the tool ends:
  # the tool shares it with that helper alone, not with Tintwell.
  if ! grep -qxF "$expected" "$record" || ! grep -qx 'console=shared' "$record" \
    || ! cmp -s "$input" "$program_folder/small.pcx"; then
    echo "The job did not reach the tool as expected; wanted \"$expected\", the console helper's console and the output; the tool recorded:" >&2
    cat "$record" >&2
    return 1
  fi
  echo "Go! started the tool with: ${expected#cmdline=}"
}

# The program folder of the zip with the stand-in tool beside tintwell.exe,
# a picture to convert, one job driven through the window.
check_one_job() {
  local unpacked_program="$1" build_dir="$2" screenshot="$3"
  # Folders with blanks, as a user's are.
  local work="$build_dir/job area"
  rm -rf "$work"
  mkdir -p "$work/My Pictures"
  cp -r "$unpacked_program" "$work/Tintwell program"
  cp "$build_dir/tests/fixtures/windows64/bright.exe" "$work/Tintwell program/"
  printf 'BM a picture' >"$work/My Pictures/tree.bmp"
  (
    wine_environment "$build_dir/wine"
    unset WINEPATH
    run_under_x in_wine_session drive_one_job "$work/Tintwell program" "$work/My Pictures/tree.bmp" "$screenshot"
  )
}

project_version() {
  sed -n 's/^project(Tintwell VERSION \([0-9.]*\).*/\1/p' "$TINTWELL_ROOT/CMakeLists.txt"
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

# Two runs at once would build into the same cache folders.
lock_cache() {
  exec 9>"$cache/lock"
  flock 9
}
unlock_cache() {
  exec 9>&-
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
