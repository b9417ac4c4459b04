#!/usr/bin/env bash
# The Windows zip: a Release build of Tintwell for Windows and its program
# folder (tintwell.exe, data files, Qt and compiler run-time DLLs, platform
# and style plugins), zipped, unpacked again and started under Wine.
# Prints the path of the zip. See scripts/windows.sh for the cache it uses.
exec "$(dirname "${BASH_SOURCE[0]}")/windows.sh" package
