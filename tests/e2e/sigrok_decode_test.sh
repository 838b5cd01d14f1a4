#!/bin/bash
# The real binary's trace through a real DCF77 decoder, across a new year.
# By default tmux runs the program in real time under faketime, with
# --output none --trace, for the one whole minute whose frame names the new
# year, and SIGTERM ends it; with --fast the program's own fast clock writes
# several minutes across the year's end in a moment, without a screen. sigrok's dcf77 decoder then
# reads the trace, and each whole frame must announce the civil time of the
# minute mark that follows it, a mark sent at 59.5 s of the clock.
# A fast run may name its own start, length and frame kind; standard frames
# must decode without a single warning.
# Usage: sigrok_decode_test.sh path/to/minutemark [--fast [START MINUTES FRAME]]
set -euo pipefail

binary=$(realpath "$1")
mode=${2:-}
zone=Europe/Berlin
start=${3:-'2024-12-31 23:57:58'}
minutes=${4:-3}
frame=${5:-plain}
# In real time, started at 23:58:57.6 the first pulse goes out at 23:58:59.5,
# 1.9 s into the trace: the decoder takes a rising edge 1.6-2.4 s after the
# last (the trace's start counts as one) for a minute mark, so it numbers
# the bits from the first pulse on. The frame sent then names 00:00 of the
# new year and ends with the mark at 23:59:59.5 and the pulse after it: one
# whole frame, 62 s after the start.
realtime_start='2024-12-31 23:58:57.6'
run_seconds=63
work=$(mktemp -d)
socket="minutemark-sigrok-$$"
trace="$work/trace.vcd"

# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

die() {
  echo "FAIL: $*"
  tm capture-pane -p -t e2e 2>/dev/null | sed -n 1,6p || true
  if [ -s "$trace" ]; then
    cp "$trace" sigrok_decode_failed.vcd && echo "the trace is kept in $PWD/sigrok_decode_failed.vcd"
  fi
  exit 1
}


# The mark's civil minute as "minute hour day weekday month year", then how
# far into the clock's minute before it the mark came, in ms; from the sample
# number of its rising edge (1 kHz, 0 at the trace's start).
civil_time_of_mark() {
  local start_us=$1 sample=$2
  local ms=$((start_us / 1000 + sample))
  local minute=$(((ms + 30000) / 60000))  # the nearest minute boundary, in minutes
  echo "$(TZ=$zone date -d "@$((minute * 60))" '+%-M %-H %-d %u %-m %-y')" \
    "$((ms - minute * 60000 + 60000))"
}

# Prints one line per whole frame: the mark's sample number, then minute,
# hour, day, weekday, month and two-digit year as decoded. A frame is whole
# when all its fields and three good parities were decoded and the next
# "Start of minute" (its minute mark) is in the trace too.
whole_frames() {
  awk '
    function reset() { min = hour = day = dow = mon = year = ""; parities = 0 }
    {
      split($1, span, "-")
      sub(/^[^:]*: /, "")
    }
    /^Start of minute/ {
      if (open && min != "" && hour != "" && day != "" && dow != "" && mon != "" &&
          year != "" && parities == 3)
        print span[1], min, hour, day, dow, mon, year
      open = 1
      reset()
    }
    /^Minutes: /                                   { min = $2 }
    /^Hours: /                                     { hour = $2 }
    /^Day: /                                       { day = $2 }
    /^Day of week: /                               { dow = $4 }
    /^Month: /                                     { mon = $2 }
    /^Year: /                                      { year = $2 }
    /^(Minute parity|Hour parity|Date parity): OK/ { parities++ }
  ' "$1"
}

check_trace() {
  local decoded="$work/decoded.txt"
  local start_us
  start_us=$(grep -o '[0-9]* us after the Unix epoch' "$trace" | cut -d' ' -f1)
  [ -n "$start_us" ] || die "no start time in the trace header"
  sigrok-cli -I vcd:downsample=1000 -i "$trace" -P dcf77:data=pulse -A dcf77 \
    --protocol-decoder-samplenum >"$decoded" 2>"$work/sigrok.err" ||
    die "sigrok-cli: $(cat "$work/sigrok.err")"

  if grep -qi 'invalid' "$decoded"; then
    grep -i 'invalid' "$decoded" | head -5
    die "the decoder found invalid bits or parities"
  fi
  for parity in 'Minute parity: OK' 'Hour parity: OK' 'Date parity: OK'; do
    grep -q "$parity" "$decoded" || die "no '$parity'"
  done
  # The decoder's warnings read "... != ..." or "... invalid ..."; a plain
  # frame draws "Start of encoded time != 1" by design, a standard one none.
  if [ "$frame" = standard ] && grep -qE '!=|nvalid' "$decoded"; then
    grep -E '!=|nvalid' "$decoded" | sort | uniq -c | head -5
    die "the decoder warns about standard frames"
  fi

  local frames=0 sample min hour day dow mon year expected into
  while read -r sample min hour day dow mon year; do
    expected=$(civil_time_of_mark "$start_us" "$sample")
    # Every pulse, the mark's too, begins as the clock passes the half second; a
    # loaded machine may be late, never early (samples are whole ms).
    into=${expected##* }
    ((into >= 59490 && into <= 59900)) ||
      die "the minute mark at sample $sample comes $into ms into its minute, not at 59.5 s"
    [ "$min $hour $day $dow $mon $year" = "${expected% *}" ] ||
      die "the frame before the mark at sample $sample announces minute, hour, day," \
        "weekday, month, year '$min $hour $day $dow $mon $year'; the mark is at '${expected% *}'"
    frames=$((frames + 1))
  done < <(whole_frames "$decoded")
  # A real-time run holds at least one whole frame; a fast one holds exactly
  # one per minute after the first.
  local wanted=1 enough=$((frames >= 1))
  if [ "$mode" = --fast ]; then
    wanted=$((minutes - 1))
    enough=$((frames == wanted))
  fi
  ((enough)) || die "$frames whole frame(s) decoded, $wanted expected; decoder said:
$(grep -v ' Bit \| bit ' "$decoded" | head -40)"
  echo "$frames whole frames decoded, each announcing its minute mark"
}

run_in_terminal() {
  command -v faketime >/dev/null || die "faketime is not installed"
  tm new-session -d -s e2e -x 80 -y 25 \
    env -i PATH="$PATH" HOME="$work" TERM=screen LC_ALL=C.UTF-8 TZ="$zone" HISTFILE=/dev/null \
    PS1='$ ' bash --norc --noprofile
  sleep 0.2
  local command="exec $binary --output none --trace $trace"
  tm send-keys -t e2e \
    "faketime -f '@$realtime_start' bash -c 'echo \$\$ > $work/pid; $command'; echo \$? > $work/status" Enter
  wait_file "$work/pid" 10 || die "the program did not start"
  local pid
  pid=$(cat "$work/pid")
  sleep "$run_seconds"
  kill -0 "$pid" 2>/dev/null || die "the program ended early, status $(cat "$work/status" 2>&1)"
  kill -TERM "$pid"
  wait_file "$work/status" 10 || die "SIGTERM did not end the program"
  [ "$(cat "$work/status")" = 0 ] || die "exit status $(cat "$work/status") after SIGTERM"
}

run_fast() {
  local status=0
  # The decoder counts bits from the first minute mark on, so N minutes give
  # N - 1 whole frames; three minutes from the start give two.
  TZ=$zone "$binary" --output none --no-screen --fast --start "$start" --minutes "$minutes" \
    --frame "$frame" --trace "$trace" >"$work/log" 2>&1 || status=$?
  [ "$status" = 0 ] || die "exit status $status: $(cat "$work/log")"
}

main() {
  command -v sigrok-cli >/dev/null || die "sigrok-cli is not installed"
  if [ "$mode" = --fast ]; then run_fast; else run_in_terminal; fi
  # Closed on the way out, the trace ends with the time it ended at.
  tail -n 1 "$trace" | grep -Eq '^#[0-9]+$' || die "the trace lacks its end: $(tail -n 3 "$trace")"
  check_trace
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then main "$@"; fi
