#!/usr/bin/env bash
# Builds the tool output window benchmark and runs each case in a fresh
# process: a flood (`yes` for 15 s, then Stop), one 2 MiB line, 10^5 and
# 10^6 short lines, going back to a run of 10^6 lines, a colour change on
# every character (in lines of 100 and in one endless line), lines full of
# the characters a text box breaks lines at, and a carriage-return progress
# bar; then the source page's lists on folders of a million files and
# subfolders (bench_lists).
# QT_QPA_PLATFORM defaults to offscreen.
#   scripts/bench-output.sh [runs] [--no-lists]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}"
runs="${1:-3}"
build_dir="${TINTWELL_BENCH_BUILD_DIR:-$TINTWELL_ROOT/build-bench}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target bench_output bench_lists
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
bench="$build_dir/bench/output/bench_output"
for ((run = 1; run <= runs; run++)); do
  echo "== round $run"
  "$bench" --case flood --seconds 15
  "$bench" --case longline
  "$bench" --case lines --lines 100000
  "$bench" --case lines --lines 1000000
  "$bench" --case switch --lines 1000000
  "$bench" --case colour --megabytes 60 --width 100
  "$bench" --case colour --megabytes 20 --width 0
  "$bench" --case separators --seconds 40
  "$bench" --case progress --updates 1000000
done
if [ "${2:-}" != --no-lists ]; then
  "$build_dir/bench/lists/bench_lists" --files 1000000 --folders 1000000 --runs "$runs"
fi
