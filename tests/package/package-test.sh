#!/usr/bin/env bash
# Builds the Debian package from a finished build tree, unpacks it into a
# throw-away folder, checks its layout and control data, the desktop entry,
# the icons and the AppStream data with Debian's own validators, and starts
# the unpacked program: without a display for --version and --help, under
# Xvfb through its bin/ link to show that it finds its data, opens a picture
# it is given and warns about a file it cannot use. A start without
# English.txt is the control: the program must then report the missing
# language file, so the window check can fail.
#
# package-test.sh <build dir> <source data dir> <version> <title version> <sanitize ON|OFF>
#                 <cmake> <cpack> <data file names...>
# Exit code 77 means skipped.
set -euo pipefail

# Inner mode, run with an X server: start the program (with the arguments
# given after it), wait until it shows a window, give it a moment to open a
# second one, then print the title of every visible top-level window, one a
# line.
if [ "${1:-}" = "--list-windows" ]; then
  program="$2"
  shift 2
  "$program" "$@" &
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

for tool in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev Xvfb:xvfb xwininfo:x11-utils lintian:lintian \
  appstreamcli:appstream desktop-file-validate:desktop-file-utils update-desktop-database:desktop-file-utils \
  gio:libglib2.0-bin update-mime-database:shared-mime-info; do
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

recommends="wine, xdg-utils, qt6-translations-l10n"
[ "$(field Recommends)" = "$recommends" ] || fail "Recommends is '$(field Recommends)', not $recommends"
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
data_dir_installed="$root/usr/share/tintwell"
link="$root/usr/bin/tintwell"
[ -L "$link" ] || fail "usr/bin/tintwell is not a symbolic link"
case "$(readlink "$link")" in
  /*) fail "usr/bin/tintwell points at an absolute path: $(readlink "$link")" ;;
esac
[ "$(readlink -f "$link")" = "$(readlink -f "$program_dir/tintwell")" ] ||
  fail "usr/bin/tintwell resolves to $(readlink -f "$link"), not usr/lib/tintwell/tintwell"
[ -x "$program_dir/tintwell" ] || fail "usr/lib/tintwell/tintwell is not executable"
# The program folder holds the executable and the preview's two picture
# readers alone; its data, which is the same on every architecture, lies in
# usr/share/tintwell; no tests, no benchmarks.
actual_program="$(cd "$program_dir" && find . -mindepth 1 | sort | tr '\n' ' ')"
[ "$actual_program" = "./imageformats ./imageformats/kimg_pcx.so ./imageformats/kimg_tga.so ./tintwell " ] ||
  fail "usr/lib/tintwell holds $actual_program, expected tintwell and imageformats/kimg_pcx.so, kimg_tga.so"
grep -q '^Files: imageformats/\*$' "$root/usr/share/doc/tintwell/copyright" ||
  fail "the copyright file has no stanza for the picture readers"
for name in "${data_files[@]}"; do
  cmp -s "$data_dir/$name" "$data_dir_installed/$name" || fail "usr/share/tintwell/$name is missing or differs from data/$name"
done
expected="$(printf '%s\n' "${data_files[@]}" | sort)"
actual="$(ls -A "$data_dir_installed" | sort)"
[ "$expected" = "$actual" ] || fail "usr/share/tintwell holds $(echo $actual), expected $(echo $expected)"

# Installed-Size is what the files take, counted as dpkg-gencontrol does:
# each file and link in KiB rounded up, 1 for each directory.
counted="$(cd "$root" && find . \( -type f -o -type l \) -printf '%s\n' | awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')"
directories="$(cd "$root" && find . -type d | wc -l)"
[ "$(field Installed-Size)" = "$((counted + directories))" ] ||
  fail "Installed-Size is $(field Installed-Size) KiB, the files take $((counted + directories)) KiB"
echo "Installed-Size: $(field Installed-Size) KiB"

# The menu entry: valid, offered for the pictures the tool reads, started
# with the file it is given.
desktop="$root/usr/share/applications/tintwell.desktop"
[ -f "$desktop" ] || fail "usr/share/applications/tintwell.desktop is missing"
desktop-file-validate "$desktop" || fail "desktop-file-validate finds fault with tintwell.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Name=Tintwell' 'Exec=tintwell %f' 'Icon=tintwell'; do
  grep -qxF "$line" "$desktop" || fail "tintwell.desktop lacks the line $line"
done
for key in Name GenericName Comment; do
  for language in de fi; do
    grep -q "^$key\[$language\]=." "$desktop" || fail "tintwell.desktop has no $key[$language]"
  done
done

# Every icon size, each the picture scripts/make-icon.py drew, and the
# scalable one.
for size in 16 24 32 48 64 128 256 512; do
  cmp -s "$data_dir/icons/tintwell-$size.png" "$root/usr/share/icons/hicolor/${size}x${size}/apps/tintwell.png" ||
    fail "the ${size}x${size} icon is missing from usr/share/icons/hicolor or differs from data/icons"
done
cmp -s "$data_dir/icons/tintwell.svg" "$root/usr/share/icons/hicolor/scalable/apps/tintwell.svg" ||
  fail "the scalable icon is missing from usr/share/icons/hicolor/scalable/apps"

# The AppStream data, as software centres read it.
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ "${#metainfo[@]}" -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "usr/share/metainfo holds no single metainfo file"
appstreamcli validate --pedantic --no-net --explain "${metainfo[0]}" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli validate --pedantic finds fault with the metainfo file"; }
grep -q 'Validation was successful\.$' "$work/appstream.log" ||
  { cat "$work/appstream.log"; fail "appstreamcli has remarks on the metainfo file"; }
appstreamcli validate-tree --pedantic --no-net "$root" >"$work/appstream-tree.log" 2>&1 ||
  { cat "$work/appstream-tree.log"; fail "appstreamcli validate-tree finds fault with the installed tree"; }
grep -qF "<release version=\"$version\"" "${metainfo[0]}" || fail "the metainfo names no release $version"
grep -qF '<launchable type="desktop-id">tintwell.desktop</launchable>' "${metainfo[0]}" ||
  fail "the metainfo does not launch tintwell.desktop"
for picture in $(sed -n 's|.*<image[^>]*>[^<]*/docs/\([^<]*\)</image>.*|\1|p' "${metainfo[0]}"); do
  [ -f "$data_dir/../docs/$picture" ] || fail "the metainfo shows docs/$picture, which does not exist"
done
echo "appstream: $(tail -n 1 "$work/appstream.log")"

# "Open with": with the package's share folder on the desktop's data path,
# GLib offers Tintwell for each picture type Debian's shared-mime-info
# knows the tool's files by.
share="$work/xdg-share"
mkdir -p "$share"
cp -r "$root/usr/share/applications" "$share/"
update-desktop-database "$share/applications"
for type in image/bmp image/x-tga image/vnd.zbrush.pcx; do
  handlers="$(PATH="$root/usr/bin:$PATH" XDG_DATA_HOME="$work/no-home" XDG_DATA_DIRS="$share:/usr/share" \
    gio mime "$type" 2>&1)" || true
  grep -q 'tintwell\.desktop' <<<"$handlers" || { echo "$handlers"; fail "gio mime $type does not offer tintwell.desktop"; }
done
echo "gio offers tintwell.desktop for image/bmp, image/x-tga and image/vnd.zbrush.pcx"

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
# What the manual page points at ships in the package.
for named in $(zcat "$root/usr/share/man/man1/tintwell.1.gz" | sed -n '/^\.SH SEE ALSO/,$p' | grep -o '/usr/[^ ]*'); do
  [ -e "$root$named" ] || fail "the manual page names $named, which the package does not ship"
done
echo "layout: ok"

# --version and --help need no display and no platform plugin at all.
for option in --version --help; do
  output="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$link" "$option" 2>"$work/option.log")" ||
    { cat "$work/option.log"; fail "tintwell $option failed without a display"; }
  [ -s "$work/option.log" ] && { cat "$work/option.log"; fail "tintwell $option wrote to standard error"; }
  case "$option" in
    --version) [ "$output" = "Tintwell $version" ] || fail "tintwell --version printed [$output]" ;;
    --help) grep -q -- '--version' <<<"$output" || fail "tintwell --help printed no option list: [$output]" ;;
  esac
done
echo "--version and --help without a display: ok"

# Start the unpacked program through its link, with fresh settings so that no
# saved language choice of this machine's user gets in the way. Xvfb picks a
# free display number itself and reports it (-displayfd): xvfb-run's own
# search for a free number races with any other X server started at the same
# moment (other tests, other builds on the machine), which then takes the
# display away from under the program.
run_program() {
  local home number_file xvfb display status=0
  home="$(mktemp -d "$work/home.XXXXXX")"
  mkdir -m 700 "$home/runtime"
  number_file="$home/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do
    [ -s "$number_file" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$number_file" ]; then
    kill "$xvfb" 2>/dev/null || true
    echo "Xvfb did not start" >"$work/program.log"
    return 1
  fi
  display=":$(head -n 1 "$number_file")"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb \
    DISPLAY="$display" timeout 60 bash "$0" --list-windows "$link" "$@" 2>"$work/program.log" || status=$?
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  return "$status"
}

windows="$(run_program)" || { cat "$work/program.log"; fail "could not run the program under Xvfb"; }
echo "windows with the data in place: [$windows]"
[ "$windows" = "Tintwell $title_version" ] ||
  { cat "$work/program.log"; fail "expected only the main window 'Tintwell $title_version', saw [$windows]"; }

# Started from "Open with" on a picture in a folder with blanks: the window
# opens with it, and no warning. A file of another type gets the warning box
# (its title is the program's name), so this check can fail.
mkdir -p "$work/My Pictures"
printf 'BM' >"$work/My Pictures/tree one.bmp"
printf 'notes' >"$work/My Pictures/notes.txt"
windows="$(run_program "$work/My Pictures/tree one.bmp")" || { cat "$work/program.log"; fail "could not run the program under Xvfb"; }
echo "windows when started with a picture: [$windows]"
[ "$windows" = "Tintwell $title_version" ] ||
  { cat "$work/program.log"; fail "started with a picture, expected only the main window, saw [$windows]"; }
windows="$(run_program "$work/My Pictures/notes.txt")" || { cat "$work/program.log"; fail "could not run the program under Xvfb"; }
echo "windows when started with a text file: [$windows]"
grep -qxF "Tintwell" <<<"$windows" || fail "started with a text file, the program should warn, saw [$windows]"

# The language files are read from usr/share/tintwell: without English.txt
# there the program must report the missing language file.
rm "$data_dir_installed/English.txt"
windows="$(run_program)" || { cat "$work/program.log"; fail "could not run the program under Xvfb"; }
echo "windows without English.txt: [$windows]"
grep -qxF "Tintwell" <<<"$windows" ||
  fail "without English.txt the program should report the missing language file, saw [$windows]"

echo "PASS"
