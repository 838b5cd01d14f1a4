#!/bin/bash
# contrib/minutemark.service.in, the unit as installed but for the program's
# path in ExecStart, which the test fills in: systemd accepts it (where
# systemd-analyze is installed); it reaches every kind of output's devices
# and groups; and its program runs in real time without root: started as
# systemd starts it, in the unit's scheduling class and memory lock limit as
# an unprivileged user, `--realtime` is granted (no refusal on stderr), the
# class is kept and the memory locked. The port is replaced by none.
# Usage: service_unit_test.sh path/to/minutemark path/to/minutemark.service.in
# Needs root (to start a process in SCHED_FIFO, as systemd does); skips otherwise.
set -euo pipefail

binary=$(realpath "$1")
unit=$(realpath "$2")
work=$(mktemp -d)
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The value of a key of the unit's [Service] section (its last setting).
setting() { sed -n "s/^$1=//p" "$unit" | tail -1; }

if command -v systemd-analyze >/dev/null; then
  sed "s|^ExecStart=[^ ]*|ExecStart=$binary|" "$unit" >"$work/minutemark.service"
  # It warns of keys it ignores but still exits 0: any output fails.
  systemd-analyze verify --man=no "$work/minutemark.service" >"$work/verify.log" 2>&1 &&
    [ ! -s "$work/verify.log" ] || fail "systemd-analyze verify: $(cat "$work/verify.log")"
  echo "systemd-analyze verify: no complaint"
else
  echo "systemd-analyze is not installed: the unit's syntax is not checked"
fi

# Every output README names is reachable by a drop-in that changes
# ExecStart alone: its devices allowed, the group that owns them joined
# (gpio comes from the generator, where the group exists).
groups=" $(setting SupplementaryGroups) "
allowed=$(sed -n 's/^DeviceAllow=//p' "$unit")
for output in "parport ppdev lp" "serial ttyS dialout" "serial ttyUSB dialout" "serial ttyACM dialout" \
  "gpio gpiochip -" "audio alsa audio"; do
  read -r kind class group <<<"$output"
  grep -qx "char-$class rw" <<<"$allowed" || fail "$kind: no DeviceAllow=char-$class rw"
  [ "$group" = - ] || [[ "$groups" == *" $group "* ]] || fail "$kind: not in group $group"
done
[ "$(setting StateDirectory)" = minutemark ] || fail "no state directory for traces and WAVs"

[ "$(id -u)" = 0 ] || { echo "SKIPPED: needs root to start a real-time process"; exit 77; }

policy=$(setting CPUSchedulingPolicy)
priority=$(setting CPUSchedulingPriority)
memlock=$(setting LimitMEMLOCK)
read -r -a words <<<"$(setting ExecStart)"
echo "unit: policy '$policy', priority '$priority', LimitMEMLOCK '$memlock', ExecStart ${words[*]}"
[ "$policy" = fifo ] || [ "$policy" = rr ] || fail "the unit asks for no real-time class"
[ -n "$priority" ] || fail "the unit sets no CPUSchedulingPriority"

# As systemd starts it: the limit and the class set while still root, then
# the user dropped. A container may forbid raising the lock limit; then the
# one in force must do.
limit=(prlimit "--memlock=${memlock:-8388608}:${memlock:-8388608}")
[ "$memlock" = infinity ] && limit=(prlimit --memlock=unlimited:unlimited)
"${limit[@]}" true 2>/dev/null || { echo "note: cannot raise the lock limit here"; limit=(); }
"${limit[@]}" chrt "--$policy" "$priority" \
  setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all -- \
  "$binary" "${words[@]:1}" --output none >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 50); do
  grep -q '^VmLck:.*[1-9]' "/proc/$pid/status" 2>/dev/null && break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$work/err")"
# Nothing on stderr but the warning of a system clock that is not
# synchronised, which depends on this machine, not on the unit.
if grep -v '^minutemark: warning: the system clock is NOT synchronised;' "$work/err" >"$work/rest"; then
  fail "stderr: $(cat "$work/rest")"
fi
grep -q '^Uid:[[:space:]]*65534' "/proc/$pid/status" || fail "not running as the unprivileged user"
class=$(chrt -p "$pid")
echo "$class" | grep -q "SCHED_${policy^^}" || fail "scheduling: $class"
echo "$class" | grep -q "priority: $priority\$" || fail "scheduling: $class"
locked=$(sed -n 's/^VmLck:[[:space:]]*//p' "/proc/$pid/status")
[ "$locked" != "0 kB" ] || fail "no memory locked"
echo "running: $(echo "$class" | tr '\n' ' '), $locked locked, uid 65534, no refusal on stderr"
echo "PASS"
