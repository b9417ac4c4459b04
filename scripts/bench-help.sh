#!/usr/bin/env bash
# Builds the help window benchmark and runs it: help.txt and
# Bright183Public.txt both at the window's byte cap (4 MiB), in every shape
# (one line without blanks, one line of words, short lines, line ends only,
# random bytes, combining marks, Devanagari), each shape in a fresh process,
# `runs` times (default 3). QT_QPA_PLATFORM defaults to offscreen.
#   scripts/bench-help.sh [runs] [MiB per file]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}"
runs="${1:-3}"
mib="${2:-4}"
build_dir="${TINTWELL_BENCH_BUILD_DIR:-$TINTWELL_ROOT/build-bench}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "$(nproc)" --target bench_help
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for shape in blankless words lines empty-lines binary combining devanagari; do
  for ((run = 1; run <= runs; run++)); do
    "$build_dir/bench/help/bench_help" --shape "$shape" --mib "$mib" --files 2
  done
done
