#!/bin/sh
# start <prefix> <cold prefix> [<64-bit-only prefix>]: lets Wine set the
# private prefixes up, once, before the tests that run Wine (a fresh prefix
# takes several seconds), and makes anew any kept one that no longer fits the
# installed Wine. <prefix> keeps a persistent wineserver, so that no test pays
# for a start and no wineserver is a child of a test holding its pipes.
# <cold prefix> is left without one, as a user's prefix is at the first Go!
# of a session: the test that uses it starts wineserver and Wine's services
# through the tool. <64-bit-only prefix> is a prefix as a user has it who made
# it before installing wine32: its syswow64 is empty. It is made only when
# wine32 is installed, since only then does that state matter.
# stop <prefix> <cold prefix> [<64-bit-only prefix>]: ends the wineservers.
# Without Wine both do nothing, and the tests that need it skip.
set -eu
action="$1"
warm="$2"
cold="$3"
only64="${4:-}"
export WINEDEBUG=-all
command -v wine >/dev/null 2>&1 || { echo "wine is not installed: the tests that run it will skip"; exit 0; }
. "$(dirname "$0")/../../scripts/wineprefix.sh"
case "$action" in
  start)
    status=0
    (
      tintwell_wine_prefix_ready "$warm"
      # The check's wineserver (or a persistent one an interrupted run left)
      # is ended; the one that stays is started after it.
      WINEPREFIX="$warm" wineserver -k >/dev/null 2>&1 || true
      WINEPREFIX="$warm" wineserver -w
      WINEPREFIX="$warm" wineserver -p </dev/null >/dev/null 2>&1
    ) &
    warm_job=$!
    (
      WINEPREFIX="$cold" wineserver -k >/dev/null 2>&1 || true
      tintwell_wine_prefix_ready "$cold"
      WINEPREFIX="$cold" wineserver -w
    ) &
    cold_job=$!
    only64_job=""
    if [ -n "$only64" ]; then
      if tintwell_wine_has_32bit; then
        (
          # Kept while Wine's 64-bit loader still starts a program there.
          loader64="$(dirname "$(command -v wine)")/../lib/wine/wine64"
          if [ ! -f "$only64/.syswow64-emptied" ] ||
            ! WINEPREFIX="$only64" "$loader64" cmd.exe /c exit </dev/null >/dev/null 2>&1; then
            WINEPREFIX="$only64" wineserver -k >/dev/null 2>&1 || true
            rm -rf "$only64"
            tintwell_wine_prefix_ready "$only64"
            WINEPREFIX="$only64" wineserver -w
            # What a prefix made before wine32 came has: no 32-bit system files.
            rm -rf "$only64/drive_c/windows/syswow64"
            mkdir "$only64/drive_c/windows/syswow64"
            : >"$only64/.syswow64-emptied"
          fi
        ) &
        only64_job=$!
      else
        rm -rf "$only64"
      fi
    fi
    wait "$warm_job" || status=1
    wait "$cold_job" || status=1
    [ -z "$only64_job" ] || wait "$only64_job" || status=1
    [ "$status" -eq 0 ] || exit 1
    made64=""
    [ -z "$only64_job" ] || made64=", $only64 (syswow64 empty)"
    echo "Wine prefixes ready: $warm (wineserver running), $cold (no wineserver)$made64"
    ;;
  stop)
    for prefix in "$warm" "$cold" $only64; do
      WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    done
    ;;
esac
