#!/bin/sh
# start <prefix> <cold prefix>: lets Wine set both private prefixes up, once,
# before the tests that run Wine (a fresh prefix takes several seconds).
# <prefix> keeps a persistent wineserver, so that no test pays for a start
# and no wineserver is a child of a test holding its pipes. <cold prefix> is
# left without one, as a user's prefix is at the first Go! of a session: the
# test that uses it starts wineserver and Wine's services through the tool.
# stop <prefix> <cold prefix>: ends both wineservers after the tests.
# Without Wine both do nothing, and the tests that need it skip.
set -eu
action="$1"
warm="$2"
cold="$3"
export WINEDEBUG=-all
command -v wine >/dev/null 2>&1 || { echo "wine is not installed: the tests that run it will skip"; exit 0; }
case "$action" in
  start)
    mkdir -p "$warm" "$cold"
    (
      export WINEPREFIX="$warm"
      wineserver -p </dev/null >/dev/null 2>&1
      wine cmd.exe /c exit </dev/null >/dev/null 2>&1
    ) &
    (
      export WINEPREFIX="$cold"
      wine cmd.exe /c exit </dev/null >/dev/null 2>&1
      wineserver -w
    ) &
    wait
    echo "Wine prefixes ready: $warm (wineserver running), $cold (no wineserver)"
    ;;
  stop)
    WINEPREFIX="$warm" wineserver -k 2>/dev/null || true
    WINEPREFIX="$cold" wineserver -k 2>/dev/null || true
    ;;
esac
