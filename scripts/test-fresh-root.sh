#!/usr/bin/env bash
# The test command on a fresh machine: makes a minimal Debian 12 root
# (debootstrap --variant=minbase bookworm, from the archive that apt on this
# machine uses), clones this repository's HEAD into it, runs .ci/run there
# with CI=true in a chroot, and says whether every part ran and what the
# closing count was. Not part of CI: run it after changing what gets installed.
#
#   scripts/test-fresh-root.sh [--keep] [--dir DIR]
#     --keep     leave the root in place afterwards (it is removed by default;
#                a root left from an earlier run is removed before a new one)
#     --dir DIR  where the root is made (default build-fresh-root)
# FUZZ_SECONDS and SOAK_SECONDS, when set, are passed on. The run's output and
# its reports are kept in build-fresh-root-reports/. Needs root (or sudo) and
# several GB of disk; it takes as long as installing everything and the test
# command together.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

if [ "$(id -u)" -ne 0 ]; then
  as_root "$0" "$@"
  exit
fi

KEEP=0
TARGET=$ROOT/build-fresh-root
while [ $# -gt 0 ]; do
  case $1 in
    --keep) KEEP=1; shift ;;
    --dir) TARGET=$(realpath -m "$2"); shift 2 ;;
    *) echo "usage: $0 [--keep] [--dir DIR]" >&2; exit 2 ;;
  esac
done
OUT=$ROOT/build-fresh-root-reports
CLONE=/root/zorvanta
MOUNTS=(proc sys dev)

# The Debian 12 archives apt here reads, as "URI SUITE COMPONENTS" lines, from
# one-line and deb822 sources alike (binary archives only, enabled ones).
debian_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n -E 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+(bookworm[^[:space:]]*)[[:space:]]+(.*)$/\2 \3 \4/p' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'function flush() {
           if (types ~ /(^| )deb( |$)/ && enabled != "no")
             for (u in uris) for (s in suites) if (suites[s] ~ /^bookworm/) print uris[u], suites[s], components
           types = ""; enabled = ""; components = ""; delete uris; delete suites
         }
         /^[[:space:]]*#/ { next }
         /^[[:space:]]*$/ { flush(); next }
         { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "") }
         key == "types" { types = $0 }
         key == "enabled" { enabled = tolower($0) }
         key == "uris" { n = split($0, a, " "); for (i = 1; i <= n; i++) uris[i] = a[i] }
         key == "suites" { n = split($0, a, " "); for (i = 1; i <= n; i++) suites[i] = a[i] }
         key == "components" { components = $0 }
         END { flush() }' "$file"
  done
}

mounted_under() {  # the mount points inside the root, deepest first
  awk -v root="$TARGET" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

processes_inside() {  # the processes whose root is the fresh root
  local link pid
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}
    pid=${pid%/root}
    [ "$(readlink "$link" 2>/dev/null)" = "$TARGET" ] && echo "$pid"
  done
}

# Ends what still runs inside (a run cut short, a server a test left behind)
# and waits until it is gone, so that nothing holds the mounts.
stop_processes_inside() {
  local pids
  for _ in $(seq 50); do
    pids=$(processes_inside)
    [ -z "$pids" ] && return 0
    kill -KILL $pids 2>/dev/null
    sleep 0.2
  done
}

unmount_all() {
  local point
  stop_processes_inside
  for point in "${MOUNTS[@]}"; do
    mountpoint -q "$TARGET/$point" && { umount -R "$TARGET/$point" || umount -R -l "$TARGET/$point"; }
  done
  for point in $(mounted_under); do umount -l "$point"; done
  [ -z "$(mounted_under)" ]
}

# Removes the root, never across a mount point that is still there.
remove_root() {
  [ -e "$TARGET" ] || return 0
  unmount_all || { echo "FAILED: mounts remain under $TARGET; it is left in place" >&2; return 1; }
  rm -rf --one-file-system "$TARGET"
}

cleanup() {
  unmount_all || echo "FAILED: could not unmount everything under $TARGET" >&2
  if [ $KEEP -eq 1 ]; then
    echo "The root is kept in $TARGET"
  else
    remove_root
  fi
}

# ---------------------------------------------------------------- the root

ensure_packages debootstrap git || exit 1
SOURCES=$(debian_sources | awk '!seen[$0]++')
MIRROR=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$SOURCES")
[ -n "$MIRROR" ] || { echo "FAILED: apt here reads no Debian 12 (bookworm) archive" >&2; exit 1; }
echo "Debian archive: $MIRROR"

remove_root || exit 1
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
rm -rf "$OUT"
mkdir -p "$OUT"
started=$SECONDS

echo "== debootstrap --variant=minbase bookworm $TARGET"
debootstrap --variant=minbase bookworm "$TARGET" "$MIRROR" >"$OUT/debootstrap.log" 2>&1 ||
  { tail -20 "$OUT/debootstrap.log"; echo "FAILED: debootstrap"; exit 1; }
# The same archives as here, for every architecture (wine32 is i386).
awk '{ print "deb", $0 }' <<<"$SOURCES" >"$TARGET/etc/apt/sources.list"
cp /etc/resolv.conf "$TARGET/etc/resolv.conf"
# And the certificates this machine trusts, so that npm reaches its registry
# through the same network as here (a proxy of its own may sign the registry).
HOST_CA=/usr/local/share/zorvanta-host-ca-certificates.crt
cp /etc/ssl/certs/ca-certificates.crt "$TARGET$HOST_CA"
# Packages start no services in the chroot.
printf '#!/bin/sh\nexit 101\n' >"$TARGET/usr/sbin/policy-rc.d"
chmod 755 "$TARGET/usr/sbin/policy-rc.d"

echo "== cloning $(git -C "$ROOT" rev-parse --short HEAD) into $CLONE"
git clone --quiet --no-hardlinks "$ROOT" "$TARGET$CLONE" &&
  git -C "$TARGET$CLONE" checkout --quiet --detach "$(git -C "$ROOT" rev-parse HEAD)" ||
  { echo "FAILED: git clone"; exit 1; }

for point in "${MOUNTS[@]}"; do
  mount --rbind "/$point" "$TARGET/$point" && mount --make-rslave "$TARGET/$point" ||
    { echo "FAILED: mounting /$point"; exit 1; }
done

# ---------------------------------------------------------------- the run

echo "== CI=true bash .ci/run, in the fresh root"
passed_on=()
for name in FUZZ_SECONDS SOAK_SECONDS; do
  [ -n "${!name:-}" ] && passed_on+=("$name=${!name}")
done
run_started=$SECONDS
# In the background, so that a signal reaches the trap at once (which ends
# everything inside the root); .ci/run's status comes back through a file.
chroot "$TARGET" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  NODE_EXTRA_CA_CERTS="$HOST_CA" CI=true "${passed_on[@]}" /bin/bash -c "cd $CLONE && bash .ci/run; echo \$? >/ci-status" </dev/null 2>&1 |
  tee "$OUT/run.log" &
wait $!
status=$(cat "$TARGET/ci-status" 2>/dev/null || echo 1)
run_seconds=$((SECONDS - run_started))
cp -r "$TARGET$CLONE/build-reports/." "$OUT/" 2>/dev/null

echo "== fresh Debian 12 root: the result, from the run's reports"
CI=true "$PYTHON" "$RESULTS" summary "$OUT" || true
echo ".ci/run exited $status after $((run_seconds / 60)) min $((run_seconds % 60)) s" \
  "($(((SECONDS - started) / 60)) min in all, debootstrap included); output and reports in $OUT"
exit "$status"
