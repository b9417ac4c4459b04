#!/usr/bin/env bash
# Builds the jobs benchmark and runs it: a multiple-file job of 1,000
# pictures with a CPU-bound stand-in, picture by picture against one
# wildcard run, on 2 runs at once and on one per core; then 3 pictures.
# QT_QPA_PLATFORM defaults to offscreen.
#   scripts/bench-jobs.sh [pictures] [burn-ms]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}"
pictures="${1:-1000}"
burn="${2:-20}"
build_dir="${TINTWELL_BENCH_BUILD_DIR:-$TINTWELL_ROOT/build-bench}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target bench_jobs
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
bench="$build_dir/bench/jobs/bench_jobs"
for runs in 2 0; do
  echo "== $pictures pictures, runs at once: ${runs/#0/one per core}"
  "$bench" --pictures "$pictures" --runs "$runs" --burn "$burn"
done
echo "== 3 pictures, one per core"
"$bench" --pictures 3 --runs 0 --burn "$burn"
