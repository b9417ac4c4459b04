#!/usr/bin/env bash
# Takes the Windows pictures in docs/ (or the folder given) from the
# program folder of the zip that scripts/windows-package.sh leaves in
# build-windows/, under Wine with Xvfb and openbox, on a user's folders as a
# software centre would show them: the zip unpacked in
# C:\users\ana\Downloads and pictures in C:\users\ana\Pictures\Summer 2026,
# both in a Wine prefix of their own (build-windows/wine-screenshots). The
# program is started as "Open with" starts it, with a picture, so the source
# page shows it and the destination page is one Next away; then again with
# the folder, whose pictures a multiple-file job converts one by one in the
# output window, with the stand-in Windows tool of the tests as the tool;
# and last with a PCX picture, whose preview (the stand-in's copy as the
# result) opens beside the original.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wineprefix.sh"
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

# Waits for the program to end once its window is closed, ends it if it
# does not, and the prefix's Wine server with it.
end_tintwell() {
  local pid="$1"
  for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  kill "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# The program's main window, titled $1, or a line saying it never showed.
main_window() {
  tintwell_wait_for_window "$1" 60 || {
    echo "tintwell.exe showed no window \"$1\"" >&2
    return 1
  }
}

# Run in the X session: the program, two pictures.
take_pictures() {
  local program="$1" picture="$2" out="$3" title="$4"
  (cd "$(dirname "$program")" && exec wine ./tintwell.exe "$picture") >/dev/null 2>&1 &
  local tintwell=$!
  local window status=0
  if ! window="$(main_window "$title")"; then
    status=1
  else
    sleep 2
    xdotool windowactivate --sync "$window"
    tintwell_take_screenshot "$out/screenshot-windows-source.png"
    # Next, a name for the new file, then the drive list opened, which
    # shows the drive letters. The places are the window's own (its menu
    # bar included), in pixels: the name box and the drive list.
    xdotool key alt+n
    sleep 1
    xdotool mousemove --window "$window" 330 99 click 1
    xdotool type --delay 20 tree-64
    xdotool mousemove --window "$window" 108 84 click 1
    sleep 1
    tintwell_take_screenshot "$out/screenshot-windows-destination.png"
    xdotool key Escape
    xdotool windowactivate --sync "$window" key alt+F4 2>/dev/null || true
  fi
  end_tintwell "$tintwell"
  return "$status"
}

# Run in the X session: the program on a folder, Next, Go!, and the output
# window once the job of pictures has ended, its first picture selected.
take_job_picture() {
  local program="$1" folder="$2" out="$3" title="$4"
  (cd "$(dirname "$program")" && exec wine ./tintwell.exe "$folder") >/dev/null 2>&1 &
  local tintwell=$! window output status=0
  if ! window="$(main_window "$title")"; then
    status=1
  else
    sleep 2
    xdotool windowactivate --sync "$window" key alt+n
    sleep 1
    xdotool key alt+g
    if ! output="$(tintwell_wait_for_window "Tool output" 30)"; then
      echo "Go! showed no output window" >&2
      status=1
    else
      sleep 4
      # The list of pictures by its access key, its first picture selected.
      xdotool windowactivate --sync "$output" key alt+p Home
      sleep 1
      tintwell_take_screenshot "$out/screenshot-windows-pictures.png"
      xdotool key Escape
    fi
    xdotool windowactivate --sync "$window" key alt+F4 2>/dev/null || true
  fi
  end_tintwell "$tintwell"
  return "$status"
}

# Run in the X session: the program on a PCX picture, Next, PCX out, then
# Preview (F5), and the preview window once it shows the picture and the
# tool's result side by side.
take_preview_picture() {
  local program="$1" picture="$2" out="$3" title="$4"
  (cd "$(dirname "$program")" && exec wine ./tintwell.exe "$picture") >/dev/null 2>&1 &
  local tintwell=$! window view status=0
  if ! window="$(main_window "$title")"; then
    status=1
  else
    sleep 2
    # Next, PCX (its access key), Preview.
    xdotool windowactivate --sync "$window" key alt+n
    sleep 1
    xdotool key alt+c
    sleep 1
    xdotool key F5
    if ! view="$(tintwell_wait_for_window "Preview" 30)"; then
      echo "Preview showed no preview window" >&2
      status=1
    else
      sleep 3
      # 4x, as the Linux picture of the preview: the zoom box by its access
      # key, then down from fit through 1:1 and 2x.
      xdotool windowactivate --sync "$view" key alt+z Down Down Down
      sleep 2
      import -frame -window "$view" "$out/screenshot-windows-preview.png"
      xdotool key Escape
    fi
    xdotool windowactivate --sync "$window" key alt+F4 2>/dev/null || true
  fi
  end_tintwell "$tintwell"
  return "$status"
}

tintwell_install_packages wine wine64 xvfb xauth x11-utils openbox xdotool imagemagick
version="$(sed -n 's/^project(Tintwell VERSION \([0-9.]*\).*/\1/p' "$TINTWELL_ROOT/CMakeLists.txt")"
build_dir="${TINTWELL_WINDOWS_BUILD_DIR:-$TINTWELL_ROOT/build-windows}"
name="Tintwell-$version-windows-x64"
if [ ! -f "$build_dir/$name/tintwell.exe" ]; then
  echo "$build_dir/$name/tintwell.exe is missing: run scripts/windows-package.sh first" >&2
  exit 1
fi
out="$(realpath -m "${1:-$TINTWELL_ROOT/docs}")"
mkdir -p "$out"

export WINEPREFIX="$build_dir/wine-screenshots"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
tintwell_wine_prefix_ready "$WINEPREFIX"

home="$WINEPREFIX/drive_c/users/ana"
rm -rf "$home"
pictures="$home/Pictures/Summer 2026"
mkdir -p "$pictures/Unsorted" "$home/Pictures/Converted" "$home/Downloads"
cp -r "$build_dir/$name" "$home/Downloads/"
convert -size 64x64 gradient:'#2e7d32-#8d6e63' "BMP3:$pictures/tree.bmp"
convert -size 64x64 gradient:'#1565c0-#e3f2fd' "BMP3:$pictures/lake.bmp"
convert -size 64x64 plasma:fractal -seed 7 "BMP3:$pictures/forest.bmp"
convert -size 64x64 gradient:'#ff7043-#5d4037' "$pictures/sunset.tga"
convert -size 32x32 xc:'#c62828' "$pictures/logo.pcx"
# A PCX of 16 palette colours for the preview.
convert -size 96x96 -seed 11 plasma:fractal -colors 16 -type Palette "PCX:$pictures/meadow.pcx"

# A used installation: the folders of the last job, English.
key='HKCU\Software\Tintwell\Tintwell'
wine reg delete "$key" /f </dev/null >/dev/null 2>&1 || true
wine reg add "$key\\Paths" /v loadPath /d 'C:\users\ana\Pictures\Summer 2026\' /f </dev/null >/dev/null
wine reg add "$key\\Paths" /v savePath /d 'C:\users\ana\Pictures\Converted' /f </dev/null >/dev/null
wine reg add "$key\\Lang" /v Language /d English /f </dev/null >/dev/null
wineserver -w

tintwell_x_session 1024x768x24 take_pictures "$home/Downloads/$name/tintwell.exe" \
  'C:\users\ana\Pictures\Summer 2026\tree.bmp' "$out" "Tintwell ${version%.*}"
stand_in="$build_dir/tests/fixtures/windows64/bright.exe"
if [ -f "$stand_in" ]; then
  mkdir -p "$home/Bright"
  cp "$stand_in" "$home/Bright/bright.exe"
  wine reg add "$key\\Paths" /v brightPath /d 'C:\users\ana\Bright' /f </dev/null >/dev/null
  wineserver -w
  tintwell_x_session 1280x800x24 take_job_picture "$home/Downloads/$name/tintwell.exe" \
    'C:\users\ana\Pictures\Summer 2026' "$out" "Tintwell ${version%.*}"
  tintwell_x_session 1280x800x24 take_preview_picture "$home/Downloads/$name/tintwell.exe" \
    'C:\users\ana\Pictures\Summer 2026\meadow.pcx' "$out" "Tintwell ${version%.*}"
  echo "pictures in $out: screenshot-windows-source.png, screenshot-windows-destination.png," \
    "screenshot-windows-pictures.png, screenshot-windows-preview.png"
else
  echo "pictures in $out: screenshot-windows-source.png, screenshot-windows-destination.png ($stand_in is missing:" \
    "build the Windows tests for the picture of a job)"
fi
