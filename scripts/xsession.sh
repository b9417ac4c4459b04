# shellcheck shell=bash
# An X session for scripts that show real windows: a private Xvfb with the
# openbox window manager on it, waiting for a window by its title, and a
# picture of the screen. Sourced (bash) by scripts/windows.sh,
# scripts/screenshots.sh and scripts/windows-screenshots.sh; needs xvfb,
# x11-utils, openbox, xdotool (for the waiting) and imagemagick (for the
# pictures).

# tintwell_x_session <screen> <command> [arguments...]: runs the command
# with DISPLAY set to a new Xvfb of that screen ("1024x768x24") once openbox
# manages it; both are stopped afterwards. Returns the command's status.
tintwell_x_session() {
  local screen="$1"
  shift
  local number_file
  number_file="$(mktemp)"
  # Xvfb picks a free display number itself and writes it to fd 3, so two
  # sessions at once never race for one number.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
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
  local display
  display=":$(head -n 1 "$number_file")"
  rm -f "$number_file"
  DISPLAY="$display" openbox --sm-disable >/dev/null 2>&1 &
  local openbox=$!
  # A window mapped before openbox manages the screen gets no frame and may
  # keep a position openbox would not give it.
  for _ in $(seq 1 100); do
    DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  local status=0
  DISPLAY="$display" "$@" || status=$?
  kill "$openbox" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$openbox" "$xvfb" 2>/dev/null || true
  return "$status"
}

# tintwell_wait_for_window <title> <seconds>: prints the id of the first
# visible window with exactly that title once it is mapped; fails when none
# is within the time.
tintwell_wait_for_window() {
  local title="$1" seconds="$2" id=""
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    id="$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# tintwell_take_screenshot <file.png>: the screen with the black around the
# windows cut away.
tintwell_take_screenshot() {
  import -window root "$1.full.png"
  convert "$1.full.png" -trim +repage "$1"
  rm -f "$1.full.png"
}
