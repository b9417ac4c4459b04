# shellcheck shell=bash disable=SC2154  # the globals are windows.sh's
# Tintwell cross-built for Windows against the cached Qt, its tests run
# under Wine headless, and the program folder the zip is made of. Sourced
# (bash) by scripts/windows.sh after scripts/windows-qt.sh and
# scripts/xsession.sh.

mingw_gcc_dir() {
  dirname "$("$mingw_target-gcc-posix" -print-libgcc-file-name)"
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
  # The preview's PCX and TGA readers are built with the program from the
  # cached kimageformats source.
  local readers_source
  readers_source="$("$TINTWELL_ROOT/scripts/preview-readers.sh" source)"
  configure+=(-DTINTWELL_KIMAGEFORMATS_SOURCE="$readers_source")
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
# that both runs measure the same texts, and Liberation Mono (the same
# package) as the one fixed-pitch family: Windows' own is not there.
make_test_font_folder() {
  local folder="$1" file
  rm -rf "$folder"
  mkdir -p "$folder"
  while IFS= read -r file; do
    case "$file" in *.ttf | *.otf) ln -sf "$file" "$folder/" ;; esac
  done < <(fc-list -f '%{file}\n' "Liberation Sans"; fc-list -f '%{file}\n' "DejaVu Sans"
    fc-list -f '%{file}\n' "Liberation Mono")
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
    tintwell_x_session 1024x768x24 in_wine_session run_ctest "$build_dir"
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

# in_wine_session <function> <arguments...>: runs the function with the
# prefix's session started (under the X server it was given) and ended after.
in_wine_session() {
  start_wine_session
  local status=0
  "$@" || status=$?
  wineserver -k || true
  return "$status"
}

project_version() {
  sed -n 's/^project(Tintwell VERSION \([0-9.]*\).*/\1/p' "$TINTWELL_ROOT/CMakeLists.txt"
}
