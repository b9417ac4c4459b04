#!/usr/bin/env bash
# Builds the preview benchmark, writes its pictures (4096 x 4096 of each
# type, the biggest the memory budget takes whole, 20,000 x 20,000 read in
# bands) and reads each in a fresh process, twice: from read() to the
# picture and to its colour count, the window thread's longest stall, the
# process's peak memory.
# QT_QPA_PLATFORM defaults to offscreen.
#   scripts/bench-preview.sh [rounds]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tintwell_install_packages "${TINTWELL_BUILD_PACKAGES[@]}"
rounds="${1:-2}"
build_dir="${TINTWELL_BENCH_BUILD_DIR:-$TINTWELL_ROOT/build-bench}"
readers_source="$("$TINTWELL_ROOT/scripts/preview-readers.sh" source)"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTINTWELL_BUILD_TESTS=OFF \
  -DTINTWELL_BUILD_BENCHMARKS=ON -DTINTWELL_KIMAGEFORMATS_SOURCE="$readers_source"
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target bench_preview
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
bench="$build_dir/bench/preview/bench_preview"
pictures="$build_dir/bench-preview-pictures"
[ -f "$pictures/bmp-24bit-20000.bmp" ] || "$bench" write "$pictures"
for file in "$pictures"/*.bmp "$pictures"/*.tga "$pictures"/*.pcx; do
  "$bench" read "$file" "$rounds"
done
