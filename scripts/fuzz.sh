#!/usr/bin/env bash
# Builds a libFuzzer target with clang++ in a build folder of its own and runs
# it for a bounded time on one core: scripts/fuzz.sh [seconds] [target]
# (default 600 seconds, target languagefile). The targets:
#   languagefile  the language file reader and the language list's line rule
#   settings      the settings file as the start-up reads it (loadState)
#   settingswrite one value written into a settings file, checked against
#                 what QSettings reads before and after
#   helpfile      the help file reader and what the help window shows of it
#   preview       the preview's picture readers (BMP, and the PCX and TGA
#                 plugins linked in), each input read as all three types
# Each starts from its checked-in corpus, which the normal tests replay
# (tests/lang/corpus, tests/core/corpus, tests/core/settingswrite-corpus,
# tests/ui/help/corpus, tests/preview-readers/corpus, which the preview
# seeds with the fixture pictures of every variant as well); new inputs go
# to fuzz-work/<target>/corpus, crashes to fuzz-work/<target>/artifacts. Copy
# an input worth keeping into the checked-in corpus.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
target="${2:-languagefile}"
build_dir="${TINTWELL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
work_dir="${TINTWELL_FUZZ_WORK_DIR:-$root/fuzz-work/$target}"
jobs="${TINTWELL_FUZZ_BUILD_JOBS:-$(nproc)}"

# -max_len covers a whole input of the kind with room to spare; -timeout
# makes a slow input a finding, not a wait.
case "$target" in
  languagefile) corpus="$root/tests/lang/corpus"; max_len=16384 ;;
  settings) corpus="$root/tests/core/corpus"; max_len=4096 ;;
  settingswrite) corpus="$root/tests/core/settingswrite-corpus"; max_len=4096 ;;
  helpfile) corpus="$root/tests/ui/help/corpus"; max_len=65536 ;;
  preview) corpus="$root/tests/preview-readers/corpus"; max_len=65536 ;;
  *) echo "unknown fuzz target '$target' (languagefile, settings, settingswrite, helpfile or preview)" >&2; exit 2 ;;
esac

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is needed for the fuzz build (Debian: clang and libclang-rt-dev)." >&2
  exit 1
fi

# The preview target compiles the PCX and TGA plugins from the cached source.
readers=()
if [ "$target" = preview ]; then
  readers=(-DTINTWELL_KIMAGEFORMATS_SOURCE="$("$root/scripts/preview-readers.sh" source)")
fi
cmake -S "$root" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTINTWELL_BUILD_FUZZERS=ON -DTINTWELL_BUILD_TESTS=OFF "${readers[@]}"
cmake --build "$build_dir" --target "tintwell_fuzz_$target" --parallel "$jobs"

mkdir -p "$work_dir/corpus" "$work_dir/artifacts"
seeds="$work_dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
cp "$corpus"/* "$seeds"/
if [ "$target" = languagefile ]; then
  for file in "$root"/data/*.txt; do
    case "$(basename "$file")" in CMakeLists.txt | help.txt) ;; *) cp "$file" "$seeds"/ ;; esac
  done
elif [ "$target" = helpfile ]; then
  cp "$root"/data/help.txt "$seeds"/
elif [ "$target" = preview ]; then
  python3 "$root/tests/preview-readers/make_fixtures.py" "$seeds/fixtures"
  mv "$seeds"/fixtures/*.bmp "$seeds"/fixtures/*.tga "$seeds"/fixtures/*.pcx "$seeds"/
  rm -rf "$seeds/fixtures"
fi

# The settings target writes a small file per run: a memory-backed temporary
# folder keeps that from being the bottleneck. The store's parser believes
# the length a hand-written "@Variant(...)" value claims and asks for that
# much memory, coping when it is refused; a failed allocation answers null
# here too, as in the program itself, instead of ending the run. The program
# never touches such room, but AddressSanitizer marks all of it up front (a
# 20 GiB claim costs it 2.5 GiB and 9 s), so a single request above 1 GiB is
# refused as a smaller machine would refuse it.
# The preview target writes each input as three picture files, in a folder
# of the run's own: the shared temporary folder is cleaned by others' tests.
if [ "$target" = preview ]; then
  mkdir -p "$work_dir/tmp"
  export TMPDIR="$work_dir/tmp"
fi
if [ "$target" = settings ] || [ "$target" = settingswrite ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
  fi
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1:max_allocation_size_mb=1024"
  extra=(-malloc_limit_mb=1048576)
else
  extra=()
fi

exec "$build_dir/fuzz/tintwell_fuzz_$target" \
  -max_total_time="$seconds" -max_len="$max_len" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
  "${extra[@]}" -artifact_prefix="$work_dir/artifacts/" "$work_dir/corpus" "$seeds"
