#!/usr/bin/env bash
# Builds the language file fuzzer with clang++ in a build folder of its own and
# runs it for a bounded time: scripts/fuzz.sh [seconds] (default 600).
# It starts from the checked-in corpus (tests/lang/corpus) and the shipped
# language files; new inputs go to fuzz-work/corpus, crashes to
# fuzz-work/artifacts. Copy an input worth keeping into tests/lang/corpus,
# where the normal tests replay it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
build_dir="${TINTWELL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
work_dir="${TINTWELL_FUZZ_WORK_DIR:-$root/fuzz-work}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is needed for the fuzz build (Debian: clang and libclang-rt-dev)." >&2
  exit 1
fi

cmake -S "$root" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTINTWELL_BUILD_FUZZERS=ON -DTINTWELL_BUILD_TESTS=OFF
cmake --build "$build_dir" --target tintwell_fuzz_languagefile --parallel "$(nproc)"

mkdir -p "$work_dir/corpus" "$work_dir/artifacts"
seeds="$work_dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
cp "$root"/tests/lang/corpus/* "$seeds"/
for file in "$root"/data/*.txt; do
  case "$(basename "$file")" in CMakeLists.txt | help.txt) ;; *) cp "$file" "$seeds"/ ;; esac
done

# -max_len covers a whole language file with room to spare; -timeout makes a
# slow input a finding, not a wait.
exec "$build_dir/fuzz/tintwell_fuzz_languagefile" \
  -max_total_time="$seconds" -max_len=16384 -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work_dir/artifacts/" "$work_dir/corpus" "$seeds"
