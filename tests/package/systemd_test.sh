#!/bin/bash
# The Debian package under a real systemd: a fresh Debian 12 booted as the
# first process of a PID namespace, the package installed with apt, the
# service run with drop-ins as an administrator writes them (a trace in its
# own folder; a serial port that is not one), then removed.
# Usage: systemd_test.sh PACKAGE.deb
# Needs root, mmdebstrap and the Debian archive; skips (77) without them.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=SCRIPTDIR/../check_lib.sh
source "$here/../check_lib.sh"
# shellcheck source=SCRIPTDIR/chroot_lib.sh
source "$here/chroot_lib.sh"

deb=$(realpath "$1")
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to make and boot a system"; exit 77; }
need_tools "Debian packages mmdebstrap, util-linux" mmdebstrap unshare nsenter findmnt

work=$(mktemp -d /var/tmp/minutemark-systemd.XXXXXX)
root="$work/root"
failures=0
manager=""
cleanup() {
  # Killing the namespace's first process ends every process in it.
  [ -z "$manager" ] || { kill -KILL "$manager" 2>/dev/null || true; }
  wait 2>/dev/null || true
  chroot_remove && rm -rf "$work"
}
trap cleanup EXIT
# A signal ends it through the same clean-up.
trap 'exit 1' INT TERM HUP

chroot_make "$root" systemd,systemd-sysv,dbus || { echo "SKIP: mmdebstrap could not make a system"; exit 77; }
# No logins on the host's consoles from inside.
for unit in getty.target serial-getty@.service console-getty.service; do
  ln -sf /dev/null "$root/etc/systemd/system/$unit"
done
cp "$deb" "$root/root/"

# Its own PID, mount, host name and cgroup namespaces: the system's cgroups
# go below the test's own, not beside the host's.
unshare --pid --fork --mount --uts --cgroup --mount-proc="$root/proc" \
  chroot "$root" /lib/systemd/systemd --system >"$work/boot.log" 2>&1 </dev/null &
starter=$!
in_system() { nsenter -t "$manager" -m -p -r -w "$@"; }
state=""
for _ in $(seq 150); do
  [ -n "$manager" ] || manager=$(cut -d' ' -f1 "/proc/$starter/task/$starter/children" 2>/dev/null) || true
  [ -z "$manager" ] || state=$(in_system systemctl is-system-running 2>/dev/null) || true
  [[ "$state" =~ ^(starting|running|degraded)$ ]] && break
  kill -0 "$starter" 2>/dev/null || break
  sleep 0.2
done
if ! [[ "$state" =~ ^(starting|running|degraded)$ ]]; then
  echo "SKIP: systemd did not come up in a PID namespace here (state '${state:-none}'):"
  tail -5 "$work/boot.log"
  exit 77
fi
echo "systemd $(in_system systemctl --version | head -1 | cut -d' ' -f2) is up: $state"

# As an administrator installs it; not started, not enabled.
in_system sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /root/$(basename "$deb")" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install"; check_end; }
[ "$(in_system systemctl show -p LoadState --value minutemark)" = loaded ] || fail "the unit is not loaded"
[ "$(in_system systemctl is-enabled minutemark || true)" = disabled ] || fail "installed enabled"
[ "$(in_system systemctl is-active minutemark || true)" = inactive ] || fail "installed running"
in_system systemd-analyze security minutemark.service --no-pager | tail -1

dropins="$root/etc/systemd/system/minutemark.service.d"
mkdir -p "$dropins"
# drop_in NAME ARGUMENTS [LINE]: the service runs the program with these.
drop_in() {
  rm -f "$dropins"/*.conf
  printf '[Service]\nExecStart=\nExecStart=/usr/bin/minutemark --no-screen --realtime --frame standard %s\n%s\n' \
    "$2" "${3:-}" >"$dropins/$1.conf"
  in_system systemctl daemon-reload
}
journal() { in_system journalctl -u minutemark --no-pager -o cat; }
# wait_for SECONDS COMMAND...: until the command succeeds.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 5))); do
    "$@" 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}
gid() { in_system getent group "$1" | cut -d: -f3; }

# 1. No device, a trace by a relative name: it lands in the state directory.
drop_in trace "--output none --trace minutemark.vcd"
in_system systemctl start minutemark
trace="$root/var/lib/private/minutemark/minutemark.vcd"
# The first pulse, and the log line of the frame sent after it.
framed() { journal | grep -Eq '[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} .*[01]{59}'; }
wait_for 75 grep -q '^#[1-9]' "$trace" || fail "no pulse in $trace"
wait_for 65 framed || fail "no frame line in the journal: $(journal | tail -3)"
[ "$(in_system systemctl is-active minutemark || true)" = active ] || fail "not active: $(journal | tail -3)"
pid=$(in_system systemctl show -p MainPID --value minutemark)
class=$(in_system chrt -p "$pid" | tr '\n' ' ')
[[ "$class" == *SCHED_FIFO*"priority: 10"* ]] || fail "scheduling: $class"
status=$(in_system cat "/proc/$pid/status")
uid=$(sed -n 's/^Uid:[[:space:]]*\([0-9]*\).*/\1/p' <<<"$status")
groups=" $(sed -n 's/^Groups:[[:space:]]*//p' <<<"$status") "
locked=$(sed -n 's/^VmLck:[[:space:]]*//p' <<<"$status")
# systemd's dynamic users are 61184-65519.
((uid >= 61184 && uid <= 65519)) || fail "user $uid is not a dynamic one"
for group in lp dialout audio; do
  [[ "$groups" == *" $(gid "$group") "* ]] || fail "not in group $group: $groups"
done
[ "$locked" != "0 kB" ] || fail "no memory locked"
# tzdata came with the package: the leap-second list is there to read.
if journal | grep 'leap-second list'; then fail "the leap-second list is missing"; fi
echo "running: $class, uid $uid, groups$groups, $locked locked"
echo "journal: $(journal | grep -m1 -E '[01]{59}')"

# 2. Where the system has a group gpio, the service joins it too.
# (A gid of its own, as groupadd would give; passwd is not in a minimal system.)
echo "gpio:x:4711:" >>"$root/etc/group"
in_system systemctl daemon-reload
in_system systemctl restart minutemark
pid=$(in_system systemctl show -p MainPID --value minutemark)
# Started is only forked: the program runs once it has locked its memory.
running() { in_system grep -q '^VmLck:.*[1-9]' "/proc/$pid/status"; }
wait_for 10 running || fail "the restarted program does not run: $(journal | tail -3)"
groups=" $(in_system sed -n 's/^Groups:[[:space:]]*//p' "/proc/$pid/status") "
[[ "$groups" == *" $(gid gpio) "* ]] || fail "not in group gpio once it exists: $groups"

# Stopped by systemd's SIGTERM: a clean end, and the trace closed.
in_system systemctl stop minutemark
[ "$(in_system systemctl show -p Result --value minutemark)" = success ] ||
  fail "stop: $(in_system systemctl show -p Result --value minutemark): $(journal | tail -3)"

# 3. A pseudo-terminal named as a serial port: opened (allowed for the test,
# in group dialout as a serial port's node is), refused, and the refusal in
# the journal.
in_system script -qfc 'tty >/run/pty; exec sleep 600' /dev/null </dev/null >/dev/null 2>&1 &
wait_for 10 test -s "$root/run/pty" || fail "no pseudo-terminal"
pty=$(cat "$root/run/pty")
in_system chgrp dialout "$pty"
in_system chmod 660 "$pty"
drop_in serial "--output serial:$pty" "DeviceAllow=char-pts rw"
in_system systemctl start minutemark || true
refusal="serial device $pty"
refused() { journal | grep -q "$refusal"; }
wait_for 10 refused || fail "no refusal of $pty in the journal: $(journal | tail -3)"
echo "journal: $(journal | grep -m1 "$refusal")"
in_system systemctl stop minutemark

# 4. Removal: stopped, disabled, gone.
rm -rf "$dropins"
in_system systemctl enable minutemark 2>/dev/null
in_system systemctl start minutemark
in_system sh -c 'DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq minutemark' >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log"; fail "apt-get remove"; }
[ "$(in_system systemctl show -p LoadState --value minutemark)" = not-found ] || fail "the unit is still known"
[ "$(in_system systemctl is-active minutemark || true)" = inactive ] || fail "still running after removal"
[ ! -e "$root/etc/systemd/system/multi-user.target.wants/minutemark.service" ] || fail "still enabled"
check_end
