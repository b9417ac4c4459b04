#!/usr/bin/env bash
# Builds Tintwell and the start-up benchmark's reference windows (Release)
# and compares their start-up, exit and memory. Arguments go to
# bench/startup/startup_bench.py (--rounds N, --listed FOLDER, --close-after MS,
# --before TINTWELL for another build in the same rounds).
# QT_QPA_PLATFORM defaults to offscreen; TINTWELL_BENCH_XVFB=1 runs the
# programs on a real X server (Xvfb) instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}" python3
build_dir="${TINTWELL_BENCH_BUILD_DIR:-$TINTWELL_ROOT/build-bench}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "$(nproc)" --target tintwell bench_startup_shape bench_startup_tabs
bench=("$TINTWELL_ROOT/bench/startup/startup_bench.py" "$build_dir/program" "$@")
if [[ "${TINTWELL_BENCH_XVFB:-0}" == 1 ]]; then
  tintwell_install_packages xvfb xauth
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" python3 "${bench[@]}"
else
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" python3 "${bench[@]}"
fi
