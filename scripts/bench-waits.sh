#!/usr/bin/env bash
# Builds the waits benchmark and runs each case in a fresh process: Clear
# (after Stop, where it is offered) on a run whose silent child ignores
# SIGTERM, Go! while another program holds the settings lock, and a 50 MB
# settings file (start-up, one write, Go!). QT_QPA_PLATFORM defaults to
# offscreen.
#   scripts/bench-waits.sh [runs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}"
runs="${1:-3}"
build_dir="${TINTWELL_BENCH_BUILD_DIR:-$TINTWELL_ROOT/build-bench}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target bench_waits
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
bench="$build_dir/bench/waits/bench_waits"
for ((run = 1; run <= runs; run++)); do
  echo "== round $run"
  "$bench" clear
  "$bench" lock
  "$bench" huge
done
