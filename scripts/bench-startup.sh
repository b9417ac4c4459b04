#!/usr/bin/env bash
# Builds the start-up benchmark and compares the main window with a bare Qt
# window. QT_QPA_PLATFORM defaults to offscreen; run under xvfb-run with
# QT_QPA_PLATFORM=xcb for a real X server.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}" python3
build_dir="${TINTWELL_BENCH_BUILD_DIR:-$TINTWELL_ROOT/build-bench}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "$(nproc)" --target bench_startup_tintwell bench_startup_bare bench_startup_label
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
python3 "$TINTWELL_ROOT/bench/startup/startup_bench.py" "$build_dir/program" "${1:-20}"
