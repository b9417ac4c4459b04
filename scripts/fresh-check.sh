#!/usr/bin/env bash
# Rehearses the test command of docs/HACKING.md on a fresh Debian 12 machine: builds a
# clean bookworm root with debootstrap from Debian's own packages, puts a
# clean clone of a committed revision in it (never the working tree with its
# build folders), and runs scripts/test.sh there as root in a chroot, so that
# a missing install step shows here before CI finds it.
#
#   sudo scripts/fresh-check.sh [options]
#
#   --root DIR       folder for the root (default ${TINTWELL_FRESH_ROOT:-/var/tmp/tintwell-fresh});
#                    it is made anew on every run
#   --keep           leave the root in place after the run, to look around in
#                    it (the next run still starts from a new one)
#   --ref REV        the committed revision to test (default HEAD)
#   --variant V      "default" (the default) or "minbase", see below
#   --mirror URL     Debian mirror (default: the one this machine's apt uses)
#   --cpus N         run the test command on N of this machine's CPUs, so that
#                    its nproc, and with it ctest's parallel tests, is N
#   --no-cache       download the packages again instead of using the cached
#                    debootstrap tarball
#   --wine32         install Wine's 32-bit part (wine32:i386) first, as a user
#                    who followed Tintwell's advice has it
#   --ci             run .ci/run (the test command, then the Windows stage)
#                    instead of scripts/test.sh alone
#   --windows-cache DIR  copy the Windows stage's Qt cache (scripts/windows.sh,
#                    ~/.cache/tintwell-windows) into the root, so that .ci/run
#                    does not build Qt for mingw first
#
# CMAKE_BUILD_PARALLEL_LEVEL and TINTWELL_SKIP_SANITIZERS are passed through
# when set. The exit status is the test command's; a failure before it starts
# exits non-zero with the reason.
#
# Must run as root: debootstrap, mount and chroot need it. The root gets proc,
# sysfs (read-only), a bind of /dev with its own devpts, and tmpfs for /tmp
# and /dev/shm; on the way out, whether the run ended, failed or was
# interrupted, every process still inside the root (Xvfb, wineservers) is
# ended and every mount under it is undone before anything is removed.
#
# The chroot shares this machine's network, and with it the abstract X
# sockets, while its /tmp is its own: an X server of another build here may
# hold a display number that looks free from inside, so an xvfb-run there can
# pick it and fail to connect. Such a failure comes from this machine, not
# from the fresh one; run again before taking it for the project's.
set -euo pipefail

suite=bookworm
root="${TINTWELL_FRESH_ROOT:-/var/tmp/tintwell-fresh}"
cache_dir="${TINTWELL_FRESH_CACHE:-/var/tmp/tintwell-fresh-cache}"
# The tarball holds the packages as they were when it was made; past this age
# it is made again, so that the root does not fall behind Debian's updates.
cache_days="${TINTWELL_FRESH_CACHE_DAYS:-7}"
keep=0
ref=HEAD
# The default variant (the required and important packages) is the core of
# what Debian's installer leaves on a machine: apt, procps, less, an editor,
# iproute2 and the like, with nothing for building. minbase is smaller than
# any installed machine (closer to a container image), so a failure there may
# be one no user meets; it is there for a stricter check.
variant=default
mirror=""
cpus=""
use_cache=1
wine32=0
command_name=scripts/test.sh
windows_cache=""

die() { echo "fresh-check: $*" >&2; exit 2; }
say() { echo "fresh-check: $*"; }

while [ $# -gt 0 ]; do
  case "$1" in
    --root) [ $# -ge 2 ] || die "--root needs a folder"; root="$2"; shift 2 ;;
    --root=*) root="${1#*=}"; shift ;;
    --keep) keep=1; shift ;;
    --ref) [ $# -ge 2 ] || die "--ref needs a revision"; ref="$2"; shift 2 ;;
    --ref=*) ref="${1#*=}"; shift ;;
    --variant) [ $# -ge 2 ] || die "--variant needs default or minbase"; variant="$2"; shift 2 ;;
    --variant=*) variant="${1#*=}"; shift ;;
    --mirror) [ $# -ge 2 ] || die "--mirror needs a URL"; mirror="$2"; shift 2 ;;
    --mirror=*) mirror="${1#*=}"; shift ;;
    --cpus) [ $# -ge 2 ] || die "--cpus needs a number"; cpus="$2"; shift 2 ;;
    --cpus=*) cpus="${1#*=}"; shift ;;
    --no-cache) use_cache=0; shift ;;
    --wine32) wine32=1; shift ;;
    --ci) command_name=.ci/run; shift ;;
    --windows-cache) [ $# -ge 2 ] || die "--windows-cache needs a folder"; windows_cache="$2"; shift 2 ;;
    --windows-cache=*) windows_cache="${1#*=}"; shift ;;
    -h|--help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    *) die "unknown option: $1 (see --help)" ;;
  esac
done

case "$variant" in default|minbase) ;; *) die "--variant must be default or minbase" ;; esac
case "$cpus" in ""|[1-9]|[1-9][0-9]|[1-9][0-9][0-9]) ;; *) die "--cpus must be a number of CPUs" ;; esac
[ "$(id -u)" -eq 0 ] || die "run this as root (sudo $0): debootstrap, mount and chroot need it"

repo="$(git -C "$(dirname "${BASH_SOURCE[0]}")/.." rev-parse --show-toplevel)"
commit="$(git -C "$repo" rev-parse --verify --quiet "$ref^{commit}")" || die "no commit named $ref in $repo"

# The mount table escapes blanks and the like; a plain path keeps the checks
# below on it exact.
case "$root" in
  /*) ;;
  *) root="$PWD/$root" ;;
esac
root="$(realpath -m "$root")"
case "$root" in
  *[!A-Za-z0-9/._+-]*) die "the root's path may hold only letters, digits and . _ + - /: $root" ;;
esac
case "$root" in
  /|/bin|/boot|/dev|/etc|/home|/lib*|/opt|/proc|/root|/run|/sbin|/srv|/sys|/tmp|/usr|/usr/*|/var|/var/tmp|/work)
    die "refusing to use $root as the root" ;;
esac

# ---------------------------------------------------------------- timing
start_time=$SECONDS
phases=()
phase_start=0
phase_name=""
begin_phase() { phase_name="$1"; phase_start=$SECONDS; say "== $1"; }
end_phase() {
  [ -n "$phase_name" ] || return 0
  phases+=("$(printf '%-28s %s' "$phase_name" "$(duration $((SECONDS - phase_start)))")${1:+ ($1)}")
  phase_name=""
}
duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# ---------------------------------------------------------------- the root's mounts and processes
mounts_under() {
  # Deepest first: a path sorts after every folder that holds it.
  local point
  while read -r _ point _; do
    point="$(printf '%b' "$point")"
    case "$point" in "$root"|"$root"/*) echo "$point" ;; esac
  done </proc/self/mounts | sort -r
}

root_pids() {
  local entry link
  for entry in /proc/[0-9]*; do
    link="$(readlink "$entry/root" 2>/dev/null)" || continue
    case "$link" in "$root"|"$root"/*) echo "${entry#/proc/}" ;; esac
  done
}

end_root_processes() {
  local pids names
  pids="$(root_pids)"
  [ -n "$pids" ] || return 0
  names="$(for pid in $pids; do cat "/proc/$pid/comm" 2>/dev/null; done | sort | uniq -c | awk '{printf "%s%s (%s)", sep, $2, $1; sep=", "}')"
  say "ending what still runs inside the root: $names"
  # shellcheck disable=SC2086
  kill -TERM $pids 2>/dev/null || true
  for _ in $(seq 1 20); do
    [ -n "$(root_pids)" ] || return 0
    sleep 0.5
  done
  pids="$(root_pids)"
  # shellcheck disable=SC2086
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
  for _ in $(seq 1 20); do
    [ -n "$(root_pids)" ] || return 0
    sleep 0.5
  done
  echo "fresh-check: processes still inside the root: $(root_pids | tr '\n' ' ')" >&2
  return 1
}

unmount_root() {
  local point
  for point in $(mounts_under); do
    for _ in 1 2 3; do
      umount "$point" 2>/dev/null && break
      sleep 1
    done
    # A mount still busy after that is detached from the tree all the same:
    # nothing under the root may still lead to the host's /dev or anywhere
    # else when the folder is removed.
    if grep -q " $point " /proc/self/mounts; then
      echo "fresh-check: $point is busy; detaching it" >&2
      umount --lazy "$point" || true
    fi
  done
  if [ -n "$(mounts_under)" ]; then
    echo "fresh-check: still mounted under the root:" >&2
    mounts_under >&2
    return 1
  fi
}

# Removes the root only when nothing is mounted under it any more;
# --one-file-system keeps rm on the root's own file system even then.
remove_root() {
  [ -e "$root" ] || return 0
  if [ -n "$(mounts_under)" ]; then
    echo "fresh-check: not removing $root: something is still mounted under it" >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
}

# A folder holding this file is one this script made, and may be removed.
marker=.tintwell-fresh-root

# ---------------------------------------------------------------- the end of a run, however it comes
test_status=""
job_pid=""
interrupted=""
# Set once the root is known to be this script's (or absent): before that the
# way out touches nothing under it, which may be another run's or a stranger's.
root_ours=0
work=""
finish() {
  local status=$?
  trap - EXIT INT TERM HUP
  set +e
  [ -n "$interrupted" ] && status=130
  if [ -n "$interrupted" ]; then
    end_phase interrupted
  else
    end_phase failed
  fi
  # A job started in its own session: end all of it, host side included
  # (debootstrap's downloads run outside the root).
  if [ -n "$job_pid" ] && kill -0 "$job_pid" 2>/dev/null; then
    kill -TERM -- "-$job_pid" 2>/dev/null
    sleep 1
    kill -KILL -- "-$job_pid" 2>/dev/null
  fi
  local teardown_start=$SECONDS teardown_ok=1
  if [ "$root_ours" != 1 ]; then
    exit "$status"
  fi
  end_root_processes || teardown_ok=0
  unmount_root || teardown_ok=0
  if [ "$teardown_ok" = 1 ] && [ -e "$root" ]; then
    if [ "$keep" = 1 ]; then
      say "the root is kept in $root (chroot $root /bin/bash to look around; mount proc and /dev first if needed)"
    else
      remove_root || teardown_ok=0
    fi
  fi
  if [ -n "$work" ] && [ -z "$(awk -v w="$work" 'index($2, w) == 1' /proc/self/mounts)" ]; then
    rm -rf --one-file-system "$work"
  fi
  [ "$teardown_ok" = 1 ] || echo "fresh-check: teardown incomplete; nothing under $root was removed" >&2
  phases+=("$(printf '%-28s %s' teardown "$(duration $((SECONDS - teardown_start)))")")
  echo
  say "times"
  printf '  %s\n' "${phases[@]}"
  printf '  %-28s %s\n' total "$(duration $((SECONDS - start_time)))"
  if [ -n "$interrupted" ]; then
    say "interrupted; nothing was reported as passed (commit $short_commit)"
  elif [ -n "$test_status" ]; then
    say "$command_name exited with $test_status (commit $short_commit)"
    status="$test_status"
  elif [ "$status" = 0 ]; then
    status=1
  fi
  [ "$teardown_ok" = 1 ] || [ "$status" != 0 ] || status=1
  exit "$status"
}
on_signal() { interrupted=1; echo; say "interrupted ($1)"; exit 130; }
trap finish EXIT
trap 'on_signal INT' INT
trap 'on_signal TERM' TERM
trap 'on_signal HUP' HUP

# Runs a long job in a session of its own and waits for it, so that a signal
# reaches this script's trap at once rather than when the job ends, and the
# trap can end the job's every process.
run_job() {
  setsid "$@" </dev/null &
  job_pid=$!
  local status=0
  wait "$job_pid" || status=$?
  job_pid=""
  return "$status"
}

short_commit="$(git -C "$repo" rev-parse --short "$commit")"

# ---------------------------------------------------------------- one run per root at a time
mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock -n 9 || die "another fresh-check is using $root ($root.lock is held)"

# ---------------------------------------------------------------- the mirror and the host's tools
# The mirror of the first source of the suite itself (not -updates or
# -security): deb822 first, then the one-line format.
host_mirror() {
  local file=/etc/apt/sources.list.d/debian.sources
  if [ -r "$file" ]; then
    awk -v suite="$suite" 'BEGIN { RS = ""; FS = "\n" }
      {
        types = ""; uris = ""; suites = ""; enabled = "yes"
        for (i = 1; i <= NF; i++) {
          line = $i
          if (line ~ /^#/) continue
          split(line, kv, ":"); key = tolower(kv[1]); value = substr(line, length(kv[1]) + 2)
          gsub(/^[ \t]+|[ \t]+$/, "", value)
          if (key == "types") types = value
          else if (key == "uris") uris = value
          else if (key == "suites") suites = value
          else if (key == "enabled") enabled = tolower(value)
        }
        if (enabled == "no" || (" " types " ") !~ / deb /) next
        if ((" " suites " ") ~ (" " suite " ")) { split(uris, u, /[ \t]+/); print u[1]; exit }
      }' "$file"
    return 0
  fi
  [ -r /etc/apt/sources.list ] || return 0
  awk -v suite="$suite" '$1 == "deb" {
      i = 2
      if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      if ($(i + 1) == suite) { print $i; exit }
    }' /etc/apt/sources.list
}
[ -n "$mirror" ] || mirror="$(host_mirror)"
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
mirror="${mirror%/}"

security_mirror() {
  local file=/etc/apt/sources.list
  [ -r "$file" ] && awk -v suite="$suite-security" '$1 == "deb" {
      i = 2
      if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      if ($(i + 1) == suite || $(i + 1) == suite "/updates") { print $i; exit }
    }' "$file"
}

host_packages=()
command -v debootstrap >/dev/null 2>&1 || host_packages+=(debootstrap)
[ -r /usr/share/keyrings/debian-archive-keyring.gpg ] || host_packages+=(debian-archive-keyring)
if [ "${#host_packages[@]}" -gt 0 ]; then
  say "installing on this machine: ${host_packages[*]}"
  apt_get=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq --no-install-recommends "${host_packages[@]}"
fi

say "testing $short_commit ($(git -C "$repo" log -1 --format=%s "$commit")) from $repo"
if [ "$ref" = HEAD ] && [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  say "note: the working tree has uncommitted changes; only the committed $short_commit is tested"
fi
say "root $root, variant $variant, mirror $mirror"

# ---------------------------------------------------------------- a new root
if [ -e "$root" ]; then
  [ -d "$root" ] || die "$root exists and is not a folder"
  if [ -n "$(ls -A "$root")" ] && [ ! -e "$root/$marker" ]; then
    die "$root is not empty and was not made by this script; choose another --root"
  fi
  root_ours=1
  say "removing the previous root"
  end_root_processes || die "cannot end the processes inside the previous root"
  unmount_root || die "cannot unmount what is mounted under the previous root"
  remove_root || die "cannot remove the previous root"
fi
root_ours=1
mkdir -p "$root"
touch "$root/$marker"

# The target has DejaVu as its only fonts (Qt's fontconfig would bring it
# anyway); naming it keeps the root's fonts the target's whatever Qt pulls in.
include=fonts-dejavu-core
arch="$(dpkg --print-architecture)"
variant_args=()
[ "$variant" = minbase ] && variant_args=(--variant=minbase)

begin_phase debootstrap
if [ "$use_cache" = 1 ]; then
  # The tarball holds the downloaded packages only; every root is still
  # unpacked and configured from scratch.
  mkdir -p "$cache_dir"
  tarball="$cache_dir/$suite-$arch-$variant-$(echo "$mirror $include" | md5sum | cut -c1-8).tgz"
  if [ -e "$tarball" ] && [ -n "$(find "$tarball" -mtime +"$cache_days")" ]; then
    say "the package tarball is older than $cache_days days; making it again"
    rm -f "$tarball"
  fi
  packages="from the cached packages"
  if [ ! -e "$tarball" ]; then
    packages="downloaded into $tarball"
    work="$cache_dir/work.$$"
    rm -rf --one-file-system "$work"
    run_job debootstrap "${variant_args[@]}" --arch="$arch" --include="$include" \
      --make-tarball="$tarball.part" "$suite" "$work" "$mirror"
    mv "$tarball.part" "$tarball"
  else
    say "using the packages downloaded on $(date -r "$tarball" '+%Y-%m-%d %H:%M') ($tarball)"
  fi
  run_job debootstrap "${variant_args[@]}" --arch="$arch" --include="$include" \
    --unpack-tarball="$tarball" "$suite" "$root" "$mirror"
  end_phase "$packages"
else
  run_job debootstrap "${variant_args[@]}" --arch="$arch" --include="$include" "$suite" "$root" "$mirror"
  end_phase "downloaded"
fi

# ---------------------------------------------------------------- what a machine has besides its packages
begin_phase "set-up and clone"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# The same sources as this machine: its own deb822 file when it has one,
# else one made from its mirror with the updates and security suites.
rm -f "$root/etc/apt/sources.list"
if [ -r /etc/apt/sources.list.d/debian.sources ]; then
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/debian.sources"
else
  security="$(security_mirror || true)"
  cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: ${security:-http://deb.debian.org/debian-security}
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
fi
# Packages installed in the chroot must not start their services: there is
# no init inside, and a daemon started would outlive the run.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

# A clone of the committed revision, as CI and a person get it: no build
# folders, no uncommitted or ignored files.
git clone --quiet --no-checkout --no-hardlinks "$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir)" \
  "$root/root/tintwell"
git -C "$root/root/tintwell" -c advice.detachedHead=false checkout --quiet --detach "$commit"

mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
# Not --rbind: the host's /dev/pts and /dev/shm stay out, the root gets its
# own. Private at once, so that the mounts below cannot spread to the host's
# /dev where / is a shared mount.
mount --bind /dev "$root/dev"
mount --make-private "$root/dev"
mount -t devpts -o newinstance,gid=5,mode=620,ptmxmode=0666 devpts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
end_phase

if [ -n "$windows_cache" ]; then
  [ -d "$windows_cache" ] || die "no folder $windows_cache"
  mkdir -p "$root/root/.cache"
  cp -a "$windows_cache" "$root/root/.cache/tintwell-windows"
  rm -f "$root/root/.cache/tintwell-windows/lock"
fi

# ---------------------------------------------------------------- the test command of docs/HACKING.md
environment=(
  HOME=/root USER=root LOGNAME=root SHELL=/bin/bash
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  LANG=C.UTF-8 TERM="${TERM:-dumb}"
)
[ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] && environment+=("CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL")
[ -n "${TINTWELL_SKIP_SANITIZERS:-}" ] && environment+=("TINTWELL_SKIP_SANITIZERS=$TINTWELL_SKIP_SANITIZERS")
pin=()
if [ -n "$cpus" ]; then
  cpu_list="$(taskset -pc $$ | sed 's/.*: //')"
  cpu_list="$(for part in ${cpu_list//,/ }; do
      case "$part" in *-*) seq "${part%-*}" "${part#*-}" ;; *) echo "$part" ;; esac
    done | head -n "$cpus" | paste -sd,)"
  pin=(taskset -c "$cpu_list")
  say "the test command runs on CPUs $cpu_list"
fi

if [ "$wine32" = 1 ]; then
  begin_phase "wine32"
  run_job env -i "${environment[@]}" chroot "$root" /bin/sh -c \
    'dpkg --add-architecture i386 && apt-get -o DPkg::Lock::Timeout=600 update -qq &&
     DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends wine wine64 wine32:i386'
  end_phase
fi

begin_phase "$command_name"
status=0
run_job "${pin[@]}" env -i "${environment[@]}" chroot "$root" /bin/sh -c "cd /root/tintwell && exec $command_name" \
  || status=$?
# Set only now: an interrupted run has no status of its own to report.
test_status=$status
end_phase "exit $test_status"
exit "$test_status"
