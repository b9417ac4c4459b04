#!/usr/bin/env bash
# Builds the folder and file list benchmark and runs it: a shown folder list
# and file list moved to a folder of 100,000 files and to one of 100,000
# subfolders. Arguments go to the benchmark (--files N, --folders N,
# --runs N). QT_QPA_PLATFORM defaults to offscreen.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}"
build_dir="${TINTWELL_BENCH_BUILD_DIR:-$TINTWELL_ROOT/build-bench}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "$(nproc)" --target bench_lists
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$build_dir/bench/lists/bench_lists" "$@"
