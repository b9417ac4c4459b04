#!/usr/bin/env bash
# Builds and runs the benchmark of Go!'s check that a multiple-file job
# writes over none of its inputs, on folders of 100,000 pictures.
# Arguments go to the benchmark (--files N, --runs N).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}"
build_dir="${TINTWELL_BENCH_BUILD_DIR:-$TINTWELL_ROOT/build-bench}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target bench_gocheck
"$build_dir/bench/gocheck/bench_gocheck" "$@"
