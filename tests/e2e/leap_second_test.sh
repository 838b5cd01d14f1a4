#!/bin/bash
# The leap second of 2016-12-31 from tzdata's list, in a fast run of the
# real binary in Europe/Berlin, where it falls at 00:59:60 CET: sigrok's
# DCF77 decoder must read the leap minute's second 59 as a 0 that it finds
# invalid (it knows no 61-second minute), and nothing else amiss; the frames
# around it must announce the leap second until it has passed; and the
# trace's minute marks must come 61 s apart around it, 60 s otherwise.
# Usage: leap_second_test.sh path/to/minutemark
set -euo pipefail

# The decoder test's run and helpers: five minutes of standard frames from 00:56:58.
# shellcheck source=sigrok_decode_test.sh
source "$(dirname "$0")/sigrok_decode_test.sh" "$1" --fast '2017-01-01 00:56:58' 5 standard

# The times of the minute marks in the trace, in ms: each rise of `pulse`
# that follows the one before by more than 1.5 s.
trace_marks() {
  awk '
    $1 == "$var" && $5 == "pulse" { id = $4 }
    /^#[0-9]+$/ { t = substr($0, 2) / 1000 }
    $0 == "1" id && t != rise {
      if (rise != "" && t - rise > 1500) print t
      rise = t
    }
  ' "$trace"
}

check_leap_minute() {
  local decoded="$work/decoded.txt"
  sigrok-cli -I vcd:downsample=1000 -i "$trace" -P dcf77:data=pulse -A dcf77 \
    --protocol-decoder-samplenum >"$decoded" 2>"$work/sigrok.err" ||
    die "sigrok-cli: $(cat "$work/sigrok.err")"

  # The one complaint: bit 59 of the minute that begins at 00:58:59.5 (sample 121500).
  local complaints
  complaints=$(grep -E 'nvalid|!=|Bit 59' "$decoded" | cut -d' ' -f1,3- | tr '\n' '|')
  [ "$complaints" = "180500-180600 Bit 59: 0|180500-180600 Invalid DCF77 bit: 59|" ] ||
    die "the decoder said '$complaints', not only 'Bit 59: 0' and 'Invalid DCF77 bit: 59'" \
      "at 00:59:59.5"

  # Whole frames, by the marks that end them: 00:59 and 01:00 with the leap
  # second announced, 01:01 and 01:02 without.
  local frames
  frames=$(whole_frames "$decoded" | cut -d' ' -f1-3 | tr '\n' '|')
  [ "$frames" = "121500 59 0|182500 0 1|242500 1 1|302500 2 1|" ] ||
    die "whole frames (start, minute, hour) '$frames'"
  local announced
  announced=$(grep -o 'Leap second announcement: .*' "$decoded" | cut -d' ' -f4- | tr '\n' '|')
  [ "$announced" = "active|active|not active|not active|" ] ||
    die "the leap second announced in the frames: '$announced'"

  local marks gaps="" last=""
  marks=$(trace_marks)
  for mark in $marks; do
    [ -n "$last" ] && gaps="$gaps $(((mark - last) / 1000))"
    last=$mark
  done
  [ "$gaps" = " 60 61 60 60" ] || die "minute marks apart by$gaps s, not 60 61 60 60"
  echo "the leap minute decodes as expected; marks 60, 61, 60, 60 s apart"
}

command -v sigrok-cli >/dev/null || die "sigrok-cli is not installed"
run_fast
check_leap_minute
