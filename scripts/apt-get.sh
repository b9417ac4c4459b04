#!/usr/bin/env bash
# apt-get that waits for another apt instead of failing at once: the set-up
# may run while a desktop's updater, cloud-init or a second build holds the
# package lock. dpkg's lock is waited for by apt itself (DPkg::Lock::Timeout);
# the lock of the package lists, which "update" takes, is not, so a failed
# update is tried again for as long.
# TINTWELL_APT_LOCK names a lock file to hold around apt-get as well, for
# machines where several builds may run apt at once.
# TINTWELL_APT_WAIT: how long to wait, in seconds (default 600).
set -euo pipefail
wait_s="${TINTWELL_APT_WAIT:-600}"
command=(apt-get -o "DPkg::Lock::Timeout=$wait_s" "$@")
[ -n "${TINTWELL_APT_LOCK:-}" ] && command=(flock "$TINTWELL_APT_LOCK" "${command[@]}")

is_update=false
for argument in "$@"; do
  [ "$argument" = update ] && is_update=true
done
if ! $is_update; then
  exec "${command[@]}"
fi
deadline=$((SECONDS + wait_s))
until "${command[@]}"; do
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "apt-get update failed for $wait_s s; is another apt still running (ps -C apt-get,apt,dpkg)?" >&2
    exit 1
  fi
  echo "apt-get update failed; trying again in 10 s (another apt may hold the lock)" >&2
  sleep 10
done
