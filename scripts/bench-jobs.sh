#!/usr/bin/env bash
# Builds the jobs benchmark and runs it: a multiple-file job of 1,000
# pictures with a CPU-bound stand-in, picture by picture against one
# wildcard run, on 2 cores (the benchmark held to the machine's first two
# with taskset, so that the window's thread, and under Wine the prefix's
# server, share them with the runs) and on all of them, one run per core; then 3 pictures.
# QT_QPA_PLATFORM defaults to offscreen.
#   scripts/bench-jobs.sh [--wine] [--wine-only] [--install-wine32] [pictures] [burn-ms]
# --wine          also runs the same job through Wine with the stand-in built
#                 as a 32-bit Windows program (mingw-w64), and measures what
#                 one run costs to start under Wine, 32-bit and 64-bit, one
#                 after another and on one run per core. All of it runs in a
#                 private Wine folder (build-bench/wineprefix) whose Wine
#                 server is started first and kept until the end, so that
#                 one server serves every run.
# --wine-only     the Wine part only.
# --install-wine32  when Wine's 32-bit part (wine32:i386) is missing, adds
#                 the i386 architecture and installs it (root or sudo);
#                 without it the 32-bit figures are skipped, saying so.
# burn-ms is the CPU each picture costs (default 20; 50 for the figures in
# docs/benchmarks.md).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$TINTWELL_ROOT/scripts/wineprefix.sh"

native=1 wine=0 install_wine32=0
while [ $# -gt 0 ]; do
  case "$1" in
    --wine) wine=1; shift ;;
    --wine-only) wine=1; native=0; shift ;;
    --install-wine32) install_wine32=1; shift ;;
    --) shift; break ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
pictures="${1:-1000}"
burn="${2:-20}"

packages=("${TINTWELL_BUILD_PACKAGES[@]}")
[ "$wine" = 1 ] && packages+=(wine wine64 gcc-mingw-w64-i686-posix gcc-mingw-w64-x86-64-posix)
tintwell_install_packages "${packages[@]}"

if [ "$wine" = 1 ] && ! tintwell_wine_has_32bit && [ "$install_wine32" = 1 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing Wine's 32-bit part (wine32:i386)"
  $sudo dpkg --add-architecture i386
  $sudo env DEBIAN_FRONTEND=noninteractive TINTWELL_APT_LOCK="${TINTWELL_APT_LOCK:-}" "$TINTWELL_ROOT/scripts/apt-get.sh" update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive TINTWELL_APT_LOCK="${TINTWELL_APT_LOCK:-}" "$TINTWELL_ROOT/scripts/apt-get.sh" install -y -qq --no-install-recommends wine32:i386
fi

build_dir="${TINTWELL_BENCH_BUILD_DIR:-$TINTWELL_ROOT/build-bench}"
cmake -S "$TINTWELL_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTINTWELL_BUILD_TESTS=OFF -DTINTWELL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target bench_jobs
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
bench="$build_dir/bench/jobs/bench_jobs"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

# Runs a command on the machine's first $1 cores, or on all of them for 0.
on_cores() {
  local cores="$1"
  shift
  if [ "$cores" = 0 ]; then
    "$@"
  else
    taskset -c "0-$((cores - 1))" "$@"
  fi
}

if [ "$native" = 1 ]; then
  for cores in 2 0; do
    echo "== $pictures pictures, one run per core, cores: ${cores/#0/all}"
    on_cores "$cores" "$bench" --pictures "$pictures" --runs 0 --burn "$burn"
  done
  echo "== 3 pictures, one per core"
  "$bench" --pictures 3 --runs 0 --burn "$burn"
fi

if [ "$wine" = 1 ]; then
  tool32="$build_dir/bench/jobs/windows32/bench_jobs_tool.exe"
  tool64="$build_dir/bench/jobs/windows64/bench_jobs_tool.exe"
  export WINEPREFIX="$build_dir/wineprefix"
  export WINEDEBUG=-all
  unset WINEPATH
  tintwell_wine_prefix_ready "$WINEPREFIX"
  # One Wine server for every run, up before the first and kept until the
  # last: without it each start that finds none pays for a new one.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  wineserver -p
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  # Wine's own services (explorer, winedevice) start with the first program.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1
  # The Wine server of a prefix works in /tmp/.wine-<uid>/server-<device>-<inode>.
  server_dir="server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"
  wine_servers() {
    local pid
    for pid in $(pgrep -f wineserver); do
      case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in */"$server_dir") printf '%s ' "$pid" ;; esac
    done
  }
  servers_before="$(wine_servers)"
  echo "Wine server of $WINEPREFIX: process ${servers_before:-none}"

  kinds=()
  if tintwell_wine_has_32bit; then
    wine 'C:\windows\syswow64\cmd.exe' /c exit </dev/null >/dev/null 2>&1
    kinds+=(32)
  else
    echo "Wine's 32-bit part is not installed: the 32-bit figures are skipped" \
      "(install wine32:i386, or run this with --install-wine32)"
  fi
  kinds+=(64)
  # What one run costs to start under Wine: pictures that cost no CPU, one
  # run after another and one run per core.
  for bits in "${kinds[@]}"; do
    tool="$build_dir/bench/jobs/windows$bits/bench_jobs_tool.exe"
    for runs in 1 0; do
      echo "== under Wine, $bits-bit stand-in: start cost, 60 pictures of no CPU, runs at once: ${runs/#0/one per core}"
      "$bench" --pictures 60 --runs "$runs" --burn 0 --tool "$tool"
    done
  done
  if [ -x "$tool32" ] && tintwell_wine_has_32bit; then
    all_cores="0-$(($(nproc --all) - 1))"
    for cores in 2 0; do
      echo "== under Wine, 32-bit stand-in: $pictures pictures, one run per core, cores: ${cores/#0/all}"
      # The server every run talks to is held to the same cores.
      for server in $servers_before; do
        taskset -apc "$([ "$cores" = 0 ] && echo "$all_cores" || echo "0-$((cores - 1))")" "$server" >/dev/null
      done
      on_cores "$cores" "$bench" --pictures "$pictures" --runs 0 --burn "$burn" --tool "$tool32"
    done
    # Wine's own floor: the same pictures as plain runs of the stand-in,
    # started from this shell in one lane per core, without Tintwell.
    lanes="$(nproc)"
    floor="$build_dir/bench-jobs-floor"
    rm -rf "$floor"
    mkdir -p "$floor/out"
    for ((k = 0; k < pictures; ++k)); do printf 'BM%d' "$k" >"$floor/p$k.bmp"; done
    # Wine's drive Z: is the root folder.
    floor_windows="Z:${floor//\//\\}"
    echo "== under Wine, 32-bit stand-in: $pictures pictures started from a shell, $lanes lanes (Wine's own floor)"
    started="$(date +%s%N)"
    for ((lane = 0; lane < lanes; ++lane)); do
      (
        for ((k = lane; k < pictures; k += lanes)); do
          STANDIN_BURN_MS="$burn" wine "$tool32" "$floor_windows\\p$k.bmp" "$floor_windows\\out\\p$k.tga" -tga \
            </dev/null >/dev/null 2>&1
        done
      ) &
    done
    wait
    floor_ms=$((($(date +%s%N) - started) / 1000000))
    echo "from a shell: $floor_ms ms; per picture over the CPU it burns:" \
      "$(awk -v t="$floor_ms" -v l="$lanes" -v p="$pictures" -v b="$burn" 'BEGIN { printf "%.1f", t * l / p - b }') ms of wall time per lane"
    rm -rf "$floor"
    echo "== under Wine, 32-bit stand-in: 3 pictures, one per core"
    "$bench" --pictures 3 --runs 0 --burn "$burn" --tool "$tool32"
  else
    echo "== under Wine, 64-bit stand-in (no 32-bit part): 3 pictures, one per core"
    "$bench" --pictures 3 --runs 0 --burn "$burn" --tool "$tool64"
  fi
fi
if [ "$wine" = 1 ]; then
  servers_after="$(wine_servers)"
  if [ "$servers_after" = "$servers_before" ]; then
    echo "one Wine server served every run: process $servers_after"
  else
    echo "the Wine server changed: ${servers_before:-none} before, ${servers_after:-none} after"
  fi
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
