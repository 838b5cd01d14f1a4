#!/bin/bash
# The real binary under a clock set back while it runs: libfaketime reads its
# timestamp file at every clock reading (FAKETIME_NO_CACHE), so replacing the
# file steps the program's clock; the steady clocks stay real. Each run starts
# in the search at second 28 and is set back to second 59 (by 30 s, and by an
# hour and 30 s), so it synchronises at once and sends its pulses after the
# step, whatever a step does to a minute in progress. The trace must keep the
# real length and spacing of those pulses.
# Usage: clock_step_test.sh path/to/minutemark
set -euo pipefail
# shellcheck source=SCRIPTDIR/../check_lib.sh
source "$(dirname "$0")/../check_lib.sh"

binary=$(realpath "$1")
check_setup

faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
[ -n "$faketime_lib" ] || { echo "FAIL: libfaketime not found (scripts/deps.sh test)"; exit 1; }

# set_clock NAME TIME: the clock of run NAME reads TIME now and runs on from
# it (the file is replaced whole, so the program never reads half of it).
set_clock() {
  echo "@$2" >"$work/$1.stamp.new"
  mv "$work/$1.stamp.new" "$work/$1.stamp"
}

declare -A pid
# start NAME TIME: a headless real-time run with a trace, from TIME.
start() {
  set_clock "$1" "$2"
  LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$work/$1.stamp" FAKETIME_NO_CACHE=1 \
    DONT_FAKE_MONOTONIC=1 TZ=UTC0 \
    "$binary" --output none --no-screen --trace "$work/$1.vcd" >"$work/$1.log" 2>&1 </dev/null &
  pid[$1]=$!
}

# A timestamp "@T" makes the clock read T when it is first read, and run on
# from there. One second in, each run is set to 17:21:59.
start back30s '2024-12-21 17:22:28'
start back1h30s '2024-12-21 18:22:28'
sleep 1
set_clock back30s '2024-12-21 17:21:59'
set_clock back1h30s '2024-12-21 17:21:59'
# Pulses follow from 17:21:59.50, a second apart; four of them, then the end.
sleep 4
for name in back30s back1h30s; do
  kill -TERM "${pid[$name]}"
  status=0
  wait "${pid[$name]}" || status=$?
  [ "$status" = 0 ] || fail "$name: status $status, '$(cat "$work/$name.log")'"
done

# The pulses of a trace as "start width" in microseconds.
pulses() {
  awk '/^\$enddefinitions/ { body = 1 }
       body && /^#/ { t = substr($0, 2) + 0 }
       body && $0 == "1p" { s = t; on = 1 }
       body && $0 == "0p" && on { print s, t - s; on = 0 }' "$1"
}

for name in back30s back1h30s; do
  trace="$work/$name.vcd"
  grep '^#' "$trace" | awk 'NR > 1 && substr($0, 2) + 0 <= last { bad = 1 }
                            { last = substr($0, 2) + 0 } END { exit bad }' ||
    fail "$name: the time stamps do not rise"
  mapfile -t found < <(pulses "$trace")
  ((${#found[@]} >= 3)) || fail "$name: ${#found[@]} pulses: $(grep -c . "$trace") lines"
  previous=""
  for pulse in "${found[@]}"; do
    read -r at width <<<"$pulse"
    # About the 0.1 s of a 0 bit at least (the counter is a float of
    # hundredths), at most a 1 bit and a delay; a pulse cut to nothing is
    # the fault.
    ((width >= 80000 && width <= 300000)) || fail "$name: pulse at $at lasts $width us"
    if [ -n "$previous" ]; then
      gap=$((at - previous))
      ((gap >= 900000 && gap <= 1100000)) || fail "$name: pulses $previous and $at are $gap us apart"
    fi
    previous=$at
  done
  # The first pulse came 1.5 s into the run: the axis is the real time since the start.
  first=${found[0]%% *}
  ((first >= 1200000 && first <= 2500000)) || fail "$name: first pulse at $first us"
  tail -1 "$trace" | grep -q '^\$comment The clock the program reads was set 1 time(s)' ||
    fail "$name: the step is not noted: '$(tail -1 "$trace")'"
done

check_end
