# Wine prefixes that work with the Wine installed now. Sourced (POSIX sh) by
# scripts/windows.sh and tests/support/wine-prefix.sh; defines
# tintwell_wine_prefix_ready.
#
# A prefix is made with WINEPATH unset: with mingw's DLL folder on it, the
# 32-bit half of Wine's set-up fails (rc 53) once wine32 is installed, and
# drive_c/windows/syswow64 stays empty. A prefix kept from an earlier run may
# not fit the Wine installed now either (made before wine32 came, or by
# another Wine version), and Wine never mends that. So a kept prefix is
# tried first and made anew when it cannot start Wine's own programs.

# Whether the wine command has its 32-bit part: Debian's wine32 package puts
# the 32-bit loader in lib/wine beside the wine command's folder; Wine's own
# builds make the wine command itself the 32-bit loader.
tintwell_wine_has_32bit() {
  _wine="$(command -v wine)" || return 1
  [ -x "$(dirname "$_wine")/../lib/wine/wine" ] && return 0
  _loader="$(readlink -f "$_wine")"
  [ "$(head -c 5 "$_loader" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 7f454c4601 ]
}

# tintwell_wine_prefix_works <prefix>: Wine starts a 64-bit program there
# and, when wine32 is installed, a 32-bit one. Makes the prefix when it is
# not there yet.
tintwell_wine_prefix_works() {
  (
    export WINEPREFIX="$1"
    unset WINEPATH
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES-mscoree,mshtml=}"
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || exit 1
    if tintwell_wine_has_32bit; then
      wine 'C:\windows\syswow64\cmd.exe' /c exit </dev/null >/dev/null 2>&1 || exit 1
    fi
  )
}

# tintwell_wine_prefix_ready <prefix>: makes sure the prefix works, making it
# anew when a kept one does not. Fails, saying why, when a new one does not
# work either.
tintwell_wine_prefix_ready() {
  _prefix="$1"
  if [ -d "$_prefix" ] && ! tintwell_wine_prefix_works "$_prefix"; then
    echo "The Wine prefix $_prefix does not fit the Wine installed now: making it anew"
    WINEPREFIX="$_prefix" wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX="$_prefix" wineserver -w >/dev/null 2>&1 || true
    rm -rf "$_prefix"
  fi
  mkdir -p "$(dirname "$_prefix")"
  # The very first start in a new prefix sets it up, and on a loaded machine
  # has been seen to fail once where every later start worked: a new prefix
  # gets a second try once its set-up's wineserver has ended.
  if ! tintwell_wine_prefix_works "$_prefix" &&
    ! { WINEPREFIX="$_prefix" wineserver -w >/dev/null 2>&1; tintwell_wine_prefix_works "$_prefix"; }; then
    if tintwell_wine_has_32bit; then
      echo "A new Wine prefix in $_prefix cannot start Wine's own 64-bit and 32-bit cmd.exe" >&2
    else
      echo "A new Wine prefix in $_prefix cannot start Wine's own cmd.exe" >&2
    fi
    return 1
  fi
}
