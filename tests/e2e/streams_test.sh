#!/bin/bash
# The real binary with odd standard streams: stdin, stdout or stderr closed by
# the caller must not let the trace take their descriptors (log lines or an
# error inside the VCD), and a log on a full disk (/dev/full) costs no pulse
# and is told once on stderr. Each fast run sends one minute or more, and its
# trace must still be a clean VCD with every pulse in it.
# Usage: streams_test.sh path/to/minutemark
set -euo pipefail
# shellcheck source=SCRIPTDIR/../check_lib.sh
source "$(dirname "$0")/../check_lib.sh"

binary=$(realpath "$1")
check_setup
export TZ=Europe/Berlin
start='2025-01-01 00:00:50'

# After its definitions a trace holds only time stamps and value changes.
check_trace() {  # WHAT TRACE PULSES
  local what=$1 trace=$2 pulses=$3 stray
  [ "$(head -c 6 "$trace")" = '$date ' ] || fail "$what: the trace does not begin with its header"
  stray=$(sed '1,/^\$enddefinitions \$end$/d' "$trace" |
    grep -Ev '^(#[0-9]+|[01][a-hpq]|\$dumpvars|\$end)$' || true)
  [ -z "$stray" ] || fail "$what: the trace holds foreign lines: $(echo "$stray" | head -3)"
  [ "$(grep -c '^1p$' "$trace")" = "$pulses" ] ||
    fail "$what: $(grep -c '^1p$' "$trace") pulses in the trace, not $pulses"
}

# A fast run of MINUTES with the streams as the caller redirects them (one
# word: "closed-out" is `>&-`); sets `status`.
run() {  # STREAMS MINUTES TRACE
  local args=(--output none --fast --start "$start" --minutes "$2" --trace "$3")
  status=0
  case $1 in
    closed-out) "$binary" "${args[@]}" </dev/null >&- 2>"$work/err" || status=$? ;;
    closed-all) "$binary" "${args[@]}" <&- >&- 2>&- || status=$? ;;
    full-out) "$binary" "${args[@]}" </dev/null >/dev/full 2>"$work/err" || status=$? ;;
    full-out-closed-err) "$binary" "${args[@]}" </dev/null >/dev/full 2>&- || status=$? ;;
  esac
}

# --- Closed streams: the trace stays clean, the run ends normally ----------------
# One minute and the mark that closes it: 60 pulses.
for streams in closed-out closed-all full-out-closed-err; do
  run "$streams" 1 "$work/$streams.vcd"
  [ "$status" = 0 ] || fail "$streams: status $status"
  check_trace "$streams" "$work/$streams.vcd" 60
done
[ ! -s "$work/err" ] || fail "closed-out: stderr was '$(cat "$work/err")'"

# A terminal that cannot be driven, with stderr closed: the error goes
# nowhere, the status still says it, and a trace, if made, holds no text.
status=0
env -u TERM script -qec "'$binary' --output none --trace '$work/noterm.vcd' 2>&-" /dev/null \
  </dev/null >/dev/null || status=$?
[ "$status" = 1 ] || fail "no terminal, stderr closed: status $status"
if [ -e "$work/noterm.vcd" ]; then check_trace "no terminal, stderr closed" "$work/noterm.vcd" 0; fi

# A bad option with stderr closed.
status=0
"$binary" --no-such-option 2>&- || status=$?
[ "$status" = 2 ] || fail "bad option, stderr closed: status $status"

# --- The log on a full disk: every pulse, and one line on stderr ----------------
run full-out 3 "$work/full.vcd"
[ "$status" = 0 ] || fail "log on /dev/full: status $status"
check_trace "log on /dev/full" "$work/full.vcd" $((3 * 59 + 1))
expected='minutemark: cannot write the log: No space left on device; the pulses go on without it'
[ "$(cat "$work/err")" = "$expected" ] || fail "log on /dev/full: stderr was '$(cat "$work/err")'"

check_end
