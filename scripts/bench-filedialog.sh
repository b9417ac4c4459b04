#!/usr/bin/env bash
# Builds the file dialog benchmark and runs it: Qt's own file dialog and
# Tintwell's, each opened over a shown window on a folder of 100,000 and one
# of 1,000,000 files, on the offscreen platform and under Xvfb. The million
# runs take a few minutes (Qt's dialog alone about a minute per run) and
# about 1.2 GB of memory.
#   scripts/bench-filedialog.sh [file counts...]     default: 100000 1000000
# TINTWELL_BENCH_RUNS sets the runs per case (3; one for Qt's dialog at a
# million files). When Qt's gtk3 theme is installed (qt6-gtk-platformtheme),
# GTK's dialog is measured too, under Xvfb only, once per count: Qt cannot
# count its files, so it is watched for a fixed time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}" xvfb xauth
build_dir="${TINTWELL_BENCH_BUILD_DIR:-$TINTWELL_ROOT/build-bench}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "$(nproc)" --target bench_filedialog
bench="$build_dir/bench/filedialog/bench_filedialog"
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100000 1000000)
runs="${TINTWELL_BENCH_RUNS:-3}"
plugins="$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || true)"
for count in "${counts[@]}"; do
  for dialog in qt tintwell; do
    dialog_runs="$runs"
    if [ "$dialog" = qt ] && [ "$count" -ge 1000000 ]; then dialog_runs=1; fi
    QT_QPA_PLATFORM=offscreen "$bench" --dialog "$dialog" --files "$count" --runs "$dialog_runs"
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
      "$bench" --dialog "$dialog" --files "$count" --runs "$dialog_runs"
  done
  if [ -n "$plugins" ] && [ -e "$plugins/platformthemes/libqgtk3.so" ]; then
    watch=30
    if [ "$count" -ge 1000000 ]; then watch=120; fi
    QT_QPA_PLATFORMTHEME=gtk3 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
      "$bench" --dialog native --files "$count" --runs 1 --watch "$watch"
  fi
done
