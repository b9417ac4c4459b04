#!/usr/bin/env bash
# Builds the Debian package from a finished build tree, unpacks it into a
# throw-away folder, checks its layout and control data, and starts the
# unpacked program under Xvfb through its bin/ link to show that it finds its
# data there. A second start without English.txt is the control: the program
# must then report the missing language file, so the window check can fail.
#
# package-test.sh <build dir> <source data dir> <version> <title version> <sanitize ON|OFF>
#                 <cmake> <cpack> <data file names...>
# Exit code 77 means skipped.
set -euo pipefail

# Inner mode, run inside xvfb-run: start the program, wait until it shows a
# window, give it a moment to open a second one, then print the title of every
# visible top-level window, one a line.
if [ "${1:-}" = "--list-windows" ]; then
  program="$2"
  "$program" &
  pid=$!
  visible_windows() {
    local id
    for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
      { xwininfo -id "$id" 2>/dev/null || true; } | awk '
        /^xwininfo: Window id:/ { name = $0; sub(/^[^"]*"/, "", name); sub(/"$/, "", name); named = ($0 ~ /"/) }
        /Map State: IsViewable/ { if (named) print name }'
    done
  }
  for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || break
    [ -n "$(visible_windows)" ] && break
    sleep 0.2
  done
  sleep 2
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "(program ended before it could be inspected)"
    exit 0
  fi
  visible_windows | sort
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  exit 0
fi

build_dir="$1"
data_dir="$2"
version="$3"
title_version="$4"
sanitize="$5"
cmake="$6"
cpack="$7"
shift 7
data_files=("$@")

if [ "$sanitize" = "ON" ]; then
  echo "SKIPPED: a sanitizer build is not what ships; build the package from a build without TINTWELL_SANITIZE."
  exit 77
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev xvfb-run:xvfb xauth:xauth xwininfo:x11-utils lintian:lintian; do
  command -v "${tool%%:*}" >/dev/null || fail "${tool%%:*} is missing; install the Debian package ${tool##*:}"
done

work="$(mktemp -d "${TMPDIR:-/tmp}/tintwell-package-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Package the build tree as it stands. cpack is pointed at a staged install
# instead of at the build tree, because against the build tree it would first
# rebuild every out-of-date target while other tests run.
"$cmake" --install "$build_dir" --prefix "$work/stage/usr" --strip >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
cat >"$work/cpack-config.cmake" <<EOF
include("$build_dir/CPackConfig.cmake")
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALLED_DIRECTORIES "$work/stage;.")
EOF
"$cpack" -G DEB --config "$work/cpack-config.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/out/tintwell_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one tintwell_*.deb, found: ${debs[*]}"
deb="${debs[0]}"
echo "package: $(basename "$deb")"

# Control data.
dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tintwell ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends="$(field Depends)"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libc6 "$TINTWELL_FONT_PACKAGE"; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done
repeated="$(sed 's/, /\n/g' <<<"$depends" | awk '{ print $1 }' | sort | uniq -d)"
[ -z "$repeated" ] || fail "Depends names $(echo $repeated) more than once: $depends"

[ "$(field Recommends)" = wine ] || fail "Recommends is '$(field Recommends)', not wine"
[ -z "$(field Suggests)" ] || fail "Suggests is '$(field Suggests)': the tool needs no terminal"

# Debian's own checks: no error and no warning. Its notes and pedantic
# remarks are printed too, so the log shows everything lintian says; the
# maintainer notes (docs/HACKING.md, Packaging) explain each one that stays.
lintian --display-info --pedantic --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian found errors or warnings"; }
echo "lintian $(lintian --print-version):"
sed 's/^/  /' "$work/lintian.log"
echo "lintian: no error, no warning"

# Layout.
root="$work/root"
dpkg-deb -x "$deb" "$root"
program_dir="$root/usr/lib/tintwell"
link="$root/usr/bin/tintwell"
[ -L "$link" ] || fail "usr/bin/tintwell is not a symbolic link"
case "$(readlink "$link")" in
  /*) fail "usr/bin/tintwell points at an absolute path: $(readlink "$link")" ;;
esac
[ "$(readlink -f "$link")" = "$(readlink -f "$program_dir/tintwell")" ] ||
  fail "usr/bin/tintwell resolves to $(readlink -f "$link"), not usr/lib/tintwell/tintwell"
[ -x "$program_dir/tintwell" ] || fail "usr/lib/tintwell/tintwell is not executable"
for name in "${data_files[@]}"; do
  cmp -s "$data_dir/$name" "$program_dir/$name" || fail "usr/lib/tintwell/$name is missing or differs from data/$name"
done
# Nothing else ships in the program folder: no tests, no benchmarks.
expected="$(printf '%s\n' tintwell "${data_files[@]}" | sort)"
actual="$(ls -A "$program_dir" | sort)"
[ "$expected" = "$actual" ] || fail "usr/lib/tintwell holds $(echo $actual), expected $(echo $expected)"
desktop="$root/usr/share/applications/tintwell.desktop"
[ -f "$desktop" ] || fail "usr/share/applications/tintwell.desktop is missing"
for line in '[Desktop Entry]' 'Type=Application' 'Name=Tintwell' 'Exec=tintwell' 'Icon=tintwell' 'Categories=Graphics;'; do
  grep -qxF "$line" "$desktop" || fail "tintwell.desktop lacks the line $line"
done
cmp -s "$data_dir/tintwell.png" "$root/usr/share/icons/hicolor/32x32/apps/tintwell.png" ||
  fail "the icon is missing from usr/share/icons/hicolor/32x32/apps"
# The copyright file is machine-readable and its licence is LICENSE's text,
# word for word: its paragraph lines are indented by one blank, with a lone
# dot for an empty line.
copyright="$root/usr/share/doc/tintwell/copyright"
[ -f "$copyright" ] || fail "usr/share/doc/tintwell/copyright is missing"
head -n 1 "$copyright" | grep -qxF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not in the machine-readable format"
grep -qxF "Copyright: $(sed -n 's/^Copyright (c) //p' "$data_dir/../LICENSE")" "$copyright" ||
  fail "the copyright file does not name LICENSE's copyright holders"
licence_paragraph() {
  awk '/^License: Expat$/ && previous == "" { inside = 1; previous = $0; next }
       inside && /^ / { sub(/^ /, ""); if ($0 == ".") $0 = ""; print; next }
       { inside = 0; previous = $0 }' "$1"
}
diff <(sed -n '/^Permission is hereby granted/,$p' "$data_dir/../LICENSE") <(licence_paragraph "$copyright") ||
  fail "the licence in the copyright file differs from LICENSE"
gzip -t "$root/usr/share/doc/tintwell/changelog.gz" || fail "usr/share/doc/tintwell/changelog.gz is missing or broken"
zcat "$root/usr/share/man/man1/tintwell.1.gz" | grep -q '^\.TH TINTWELL 1 ' || fail "the manual page is missing"
echo "layout: ok"

# Start the unpacked program through its link, with fresh settings so that no
# saved language choice of this machine's user gets in the way. The X server
# number starts at a random place: xvfb-run's free-number search races with
# any other xvfb-run started at the same moment, which then takes the server
# away from under the program.
run_program() {
  local home
  home="$(mktemp -d "$work/home.XXXXXX")"
  mkdir -m 700 "$home/runtime"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb \
    timeout 60 xvfb-run -a -n "$((200 + RANDOM % 600))" bash "$0" --list-windows "$link" 2>"$work/program.log"
}

windows="$(run_program)" || { cat "$work/program.log"; fail "could not run the program under Xvfb"; }
echo "windows with the data in place: [$windows]"
[ "$windows" = "Tintwell $title_version" ] ||
  { cat "$work/program.log"; fail "expected only the main window 'Tintwell $title_version', saw [$windows]"; }

rm "$program_dir/English.txt"
windows="$(run_program)" || { cat "$work/program.log"; fail "could not run the program under Xvfb"; }
echo "windows without English.txt: [$windows]"
grep -qxF "Tintwell" <<<"$windows" ||
  fail "without English.txt the program should report the missing language file, saw [$windows]"

echo "PASS"
