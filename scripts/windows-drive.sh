# shellcheck shell=bash disable=SC2154  # the globals are windows.sh's
# The unpacked Windows program driven as a user would under Wine, Xvfb and
# openbox: its start, and one job through its window with xdotool. Sourced
# (bash) by scripts/windows.sh after scripts/windows-build.sh and
# scripts/xsession.sh.

# Starts the unpacked program under Wine with an X server and a window
# manager, with no DLL folders on WINEPATH, so only what the zip holds is
# used; waits for its main window, takes a screenshot, closes it.
check_program_start() {
  local folder="$1" screenshot="$2" wine_prefix="$3"
  (
    wine_environment "$wine_prefix"
    unset WINEPATH
    tintwell_x_session 1024x768x24 in_wine_session start_and_close "$folder" "$screenshot"
  )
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
  if ! window="$(tintwell_wait_for_window "$title" 60)"; then
    echo "The unpacked tintwell.exe showed no window \"$title\" within 60 s" >&2
    kill "$program" 2>/dev/null || true
    return 1
  fi
  sleep 2
  [ -z "$screenshot" ] || tintwell_take_screenshot "$screenshot"
  close_and_wait "$window" "$program" || return 1
  echo "The unpacked program started and showed \"$title\""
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
  window="$(tintwell_wait_for_window "$title" 60)" || { echo "no main window" >&2; kill "$program"; return 1; }
  sleep 1
  # Focus starts on the page tabs; three Tabs reach Browse.
  xdotool windowactivate --sync "$window" key Tab Tab Tab space
  dialog="$(tintwell_wait_for_window "Source for single file" 30)" || { echo "Browse opened no file dialog" >&2; kill "$program"; return 1; }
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
  [ -z "$screenshot" ] || tintwell_take_screenshot "$screenshot"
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
    tintwell_x_session 1024x768x24 in_wine_session drive_one_job "$work/Tintwell program" "$work/My Pictures/tree.bmp" "$screenshot"
  )
}
