#!/bin/sh
# start <prefix>: starts a persistent wineserver in a private Wine prefix and
# lets Wine set the prefix up, once, before the tests that run Wine.
# stop <prefix>: ends that wineserver after them. Without Wine both do
# nothing, and the tests that need it skip.
set -eu
action="$1"
export WINEPREFIX="$2"
export WINEDEBUG=-all
command -v wine >/dev/null 2>&1 || { echo "wine is not installed: the tests that run it will skip"; exit 0; }
case "$action" in
  start)
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1
    echo "Wine prefix ready: $WINEPREFIX"
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
esac
