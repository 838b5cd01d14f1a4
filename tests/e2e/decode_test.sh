#!/bin/bash
# `minutemark decode` against what the program sent: fast runs of every code
# into a trace and WAVs (the carrier itself and the 48 kHz square wave), a
# fading carrier, a receiver's output line recorded either way up, leap
# minutes, faults that must be reported, and the command's usage errors.
# Usage: decode_test.sh path/to/minutemark path/to/receiver_wav
set -euo pipefail
# shellcheck source=SCRIPTDIR/../check_lib.sh
source "$(dirname "$0")/../check_lib.sh"

binary=$(realpath "$1")
receiver=$(realpath "$2")
check_setup
export TZ=UTC

# run CODE START MINUTES ARGS...: a fast run whose log goes to $work/log.
run() {
  local code=$1 start=$2 minutes=$3
  shift 3
  "$binary" --no-screen --fast --code "$code" --start "$start" --minutes "$minutes" "$@" \
    >"$work/log" </dev/null || fail "run of $code $*: status $?"
}

# The minutes the log names, as decode writes them ("2027-01-02T12:02 MSF",
# WWVB's with Z), but the last one: only its first second was sent.
# Every log line names its zone's abbreviation; WWVB's minutes are UTC.
sent_minutes() {
  sed -E 's/^WWVB ([0-9-]+) ([0-9:]+) .*/\1T\2Z/; s/^(DCF77 |MSF |JJY )?([0-9-]+) ([0-9:]+) .*/\2T\3/' \
    "$work/log" | head -n -1
}

# decodes FILE LABEL WHAT [ARGS...]: decode reads every minute the run sent, ok.
decodes() {
  local file=$1 label=$2 what=$3 status=0 minute
  shift 3
  "$binary" decode "$@" "$file" >"$work/decoded" || status=$?
  [ "$status" = 0 ] || fail "$what: decode status $status: $(cat "$work/decoded")"
  for minute in $(sent_minutes); do
    grep -q "^$minute $label .* ok$" "$work/decoded" ||
      fail "$what: no good $minute in: $(cat "$work/decoded")"
  done
  [ "$(grep -c '^[0-9]' "$work/decoded")" = "$(sent_minutes | wc -l)" ] ||
    fail "$what: other minutes than sent: $(cat "$work/decoded")"
}

# --- Every code: the trace, the carrier and the square wave ------------------------
for row in "dcf77 DCF77 15500" "msf MSF 20000" "wwvb WWVB 20000" "jjy JJY 13333"; do
  read -r code label square <<<"$row"
  run "$code" '2027-02-28 23:58:00' 2 --trace "$work/t.vcd" --output "wav:$work/t.wav"
  decodes "$work/t.vcd" "$label" "$code trace"
  decodes "$work/t.wav" "$label" "$code WAV"
  grep -q "^# code $label, found by its marks$" "$work/decoded" ||
    fail "$code WAV: code line: $(cat "$work/decoded")"
  run "$code" '2027-02-28 23:58:00' 2 --output "wav:$work/s.wav" --carrier "$square"
  decodes "$work/s.wav" "$label" "$code square wave at $square Hz"
done

# --- A carrier fading by 20 dB and back, twice a minute ---------------------------
for code in dcf77 wwvb; do
  run "$code" '2027-01-02 12:00:00' 2 --impair fade:20 --output "wav:$work/f.wav"
  label=$(echo "$code" | tr a-z A-Z)
  decodes "$work/f.wav" "$label" "$code fade:20"
done

# --- A receiver's output line, either way up, DC- or AC-coupled -------------------
for code in dcf77 jjy; do
  label=$(echo "$code" | tr a-z A-Z)
  run "$code" '2027-01-02 12:00:00' 2 --output none --trace "$work/r.vcd"
  # Through a sound card's input capacitor too: each step decays in 16 ms.
  for way in plain inverted "plain ac" "inverted ac"; do
    # shellcheck disable=SC2086
    "$receiver" "$work/r.vcd" "$work/r.wav" $way || fail "receiver_wav: status $?"
    decodes "$work/r.wav" "$label" "$code receiver output, $way"
    # A receiver's output has no phase: no phase= and no fault for it.
    ! grep -q 'phase' "$work/decoded" || fail "$code $way receiver: $(cat "$work/decoded")"
    want=$([ "${way% ac}" = plain ] && echo high || echo low)
    grep -q "^# code $label, found by its marks, the line $want while the carrier is reduced$" \
      "$work/decoded" || fail "$code $way receiver: $(sed -n 2p "$work/decoded")"
  done
  # Another wire of the trace: D0 is 1 at the full carrier.
  decodes "$work/r.vcd" "$label" "$code wire D0" --wire D0 --code "$code"
done

# --- Leap minutes: 61 seconds in each code's form ----------------------------------
for row in "dcf77 DCF77 2017-01-01T00:00" "msf MSF 2017-01-01T00:00" \
  "wwvb WWVB 2016-12-31T23:59Z" "jjy JJY 2016-12-31T23:59"; do
  read -r code label leap <<<"$row"
  run "$code" '2016-12-31 23:58:00' 3 --output none --trace "$work/l.vcd"
  decodes "$work/l.vcd" "$label" "$code leap second"
  grep -q "^$leap $label .* leap_second=1 ok$" "$work/decoded" ||
    fail "$code: no leap minute $leap in: $(cat "$work/decoded")"
done

# --- Phase bits from the trace's phase wire -------------------------------------------
# phase_of MINUTE: the phase field of that minute in $work/decoded.
phase_of() { sed -nE "s/^$1 .* phase=([01]*) .*/\1/p" "$work/decoded"; }
run wwvb '2027-01-02 12:00:00' 2 --output none --trace "$work/p.vcd"
decodes "$work/p.vcd" WWVB "wwvb phase trace"
for minute in $(sent_minutes); do
  [[ "$(phase_of "$minute")" =~ ^0011101101000[01]{46}0$ ]] ||
    fail "wwvb phase of $minute: '$(phase_of "$minute")'"
done
run dcf77 '2027-01-02 12:00:00' 2 --output none --trace "$work/p.vcd"
"$binary" decode --seconds "$work/p.vcd" >"$work/seconds" || fail "dcf77 --seconds: status $?"
decodes "$work/p.vcd" DCF77 "dcf77 phase trace"
for minute in $(sent_minutes); do
  phase=$(phase_of "$minute")
  at=$(sed -nE "s/^$minute .* at=([0-9.]+) .*/\1/p" "$work/decoded")
  # The amplitude's symbols of that minute's seconds 15-58, from the listing.
  amplitude=$(awk -v at="$at" '$1 >= at + 14.5 && $1 < at + 58.5 { printf "%s", $2 }' "$work/seconds")
  [ "${#phase}" = 60 ] && [ "${phase:15:44}" = "$amplitude" ] ||
    fail "dcf77 phase of $minute: '$phase', amplitude 15-58 '$amplitude'"
done
# Without the phase keying the trace has no phase wire, and decode no field.
for code in wwvb dcf77; do
  run "$code" '2027-01-02 12:00:00' 2 --output none --phase off --trace "$work/p.vcd"
  decodes "$work/p.vcd" "$(echo "$code" | tr a-z A-Z)" "$code --phase off"
  ! grep -q 'phase=' "$work/decoded" || fail "$code --phase off: $(cat "$work/decoded")"
done

# --- Phase bits from a WAV's carrier: the lines of the trace of the same run ------------
# same_as_trace WHAT WAV [moved]: decode reads WAV to the minute lines (and the status) it
# reads $work/p.vcd to; with `moved`, but for where the minutes begin.
same_as_trace() {
  local what=$1 wav=$2 moved=${3:-} status=0 trace_status=0 strip='/^#/d'
  [ -z "$moved" ] || strip='/^#/d; s/ at=[0-9.]*//'
  "$binary" decode "$work/p.vcd" >"$work/from_trace" || trace_status=$?
  "$binary" decode "$wav" >"$work/decoded" || status=$?
  [ "$status" = "$trace_status" ] && grep -q ' phase=' "$work/decoded" &&
    diff <(sed "$strip" "$work/from_trace") <(sed "$strip" "$work/decoded") >"$work/diff" ||
    fail "$what: status $status (trace $trace_status): $(cat "$work/diff" "$work/decoded")"
}
# set_rate WAV HZ: the same samples said to be taken HZ a second, as by a sound card
# whose clock runs fast or slow (the program's WAV: mono, 16 bits, fmt at byte 12).
set_rate() {
  local bytes='' value shift
  for value in "$2" $(($2 * 2)); do
    for shift in 0 8 16 24; do bytes+=$(printf '\\x%02x' $((value >> shift & 255))); done
  done
  # shellcheck disable=SC2059
  printf "$bytes" | dd of="$1" bs=1 seek=24 conv=notrunc status=none
}
# code, start, minutes, the run's other options: the six-minute frames from 12:10, leap
# minutes, faults of the phase, of the amplitude (a WWVB minute whose time cannot be read
# takes its sign from the next), noise, fading, and WWVB's square wave at 48 kHz.
while read -r code start minutes extra; do
  # shellcheck disable=SC2086
  run "$code" "$start" "$minutes" --trace "$work/p.vcd" --output "wav:$work/p.wav" $extra
  case "$extra" in *noise* | *fade*) moved=moved ;; *) moved='' ;; esac
  same_as_trace "$code $start $extra" "$work/p.wav" "$moved"
  [ -z "$extra" ] || continue
  # 100 ppm fast and slow: the carrier turns by 6 or 7.75 cycles a second against its
  # own frequency, and the seconds are 100 us longer or shorter.
  for rate in 192019 191981; do
    set_rate "$work/p.wav" "$rate"
    same_as_trace "$code $start at $rate Hz" "$work/p.wav" moved
  done
done <<'CASES'
wwvb 2027-01-02T12:09:00 3
dcf77 2027-01-02T12:00:00 2
wwvb 2016-12-31T23:58:00 3
dcf77 2016-12-31T23:58:00 3
wwvb 2027-01-02T12:00:00 2 --impair phase-flip:5@1
dcf77 2027-01-02T12:00:00 2 --impair phase-flip:30@1
wwvb 2027-01-02T12:00:00 2 --impair flip:12@1
dcf77 2027-01-02T12:00:00 2 --impair drop:30@1
wwvb 2027-01-02T12:00:00 2 --impair noise:20
dcf77 2027-01-02T12:00:00 2 --impair noise:20
wwvb 2027-01-02T12:00:00 2 --impair fade:10
dcf77 2027-01-02T12:00:00 2 --impair fade:10
wwvb 2027-01-02T12:00:00 2 --carrier 20000
CASES
grep -q '^# phase: inversions read, carrier 20000.00 Hz$' "$work/decoded" ||
  fail "wwvb 20 kHz square: $(sed -n 3p "$work/decoded")"
# No phase= where the WAV has no keying: sent without it, or DCF77's square wave.
for row in "wwvb --phase off" "dcf77 --phase off" "dcf77 --carrier 15500"; do
  read -r code extra <<<"$row"
  # shellcheck disable=SC2086
  run "$code" '2027-01-02 12:00:00' 2 --output "wav:$work/n.wav" $extra 2>/dev/null
  decodes "$work/n.wav" "$(echo "$code" | tr a-z A-Z)" "$code $extra"
  ! grep -q 'phase=' "$work/decoded" && grep -q "^# phase: no .* keying on the carrier$" "$work/decoded" ||
    fail "$code $extra: $(cat "$work/decoded")"
done

# --- Faults are reported, and the status says so -----------------------------------
# fault_reported CODE FAULT WANT: minute 1 of two is bad with WANT, minute 2 good.
fault_reported() {
  local code=$1 fault=$2 want=$3 status=0
  run "$code" '2027-01-02 12:00:00' 2 --output none --trace "$work/b.vcd" --impair "$fault@1"
  "$binary" decode "$work/b.vcd" >"$work/decoded" || status=$?
  [ "$status" = 1 ] || fail "$code $fault: decode status $status"
  grep -q "BAD: .*$want" "$work/decoded" || fail "$code $fault: no '$want' in: $(cat "$work/decoded")"
  grep -q "^# .* 1 decoded$" "$work/decoded" || fail "$code $fault: $(tail -1 "$work/decoded")"
}
fault_reported dcf77 parity 'P1 (minute) parity'
fault_reported dcf77 drop-mark 'second 59: a pulse, not the mark'
fault_reported msf parity '54B (year) parity'
fault_reported msf drop-mark 'second 0: no minute mark'
fault_reported wwvb drop-mark 'second 0: no marker'
fault_reported jjy parity 'PA1 (hour) parity'
fault_reported dcf77 stretch:200 'second 0: no DCF77 symbol (reduced 0-300 ms)'
fault_reported msf jitter:120 'lasts [0-9]* ms'
fault_reported wwvb phase-flip:5 'phase sync word 0011111101000 is not 0011101101000'

# --- Usage ---------------------------------------------------------------------------
"$binary" decode --help >"$work/help" || fail "decode --help: status $?"
grep -q '^Usage: minutemark decode \[OPTION\]... FILE$' "$work/help" || fail "help: $(head -1 "$work/help")"
grep -q -- '--wire NAME' "$work/help" || fail "help names no --wire"
printf 'hello\n' >"$work/text"
expect_usage() {  # MESSAGE-START ARGS...
  local start=$1 status=0 message
  shift
  message=$("$binary" decode "$@" 2>&1 >/dev/null) || status=$?
  [ "$status" = 2 ] && [ "$(echo "$message" | wc -l)" = 1 ] && [[ "$message" == "$start"* ]] ||
    fail "decode $*: status $status, '$message'"
}
expect_usage "minutemark decode: no file to decode (try minutemark decode --help)"
expect_usage "minutemark decode: unknown option '--bogus'" --bogus "$work/l.vcd"
expect_usage "minutemark decode: unknown code 'dcf78'" --code dcf78 "$work/l.vcd"
expect_usage "minutemark decode: $work/none.vcd: No such file or directory" "$work/none.vcd"
expect_usage "minutemark decode: $work/text: not a VCD file" "$work/text"
expect_usage "minutemark decode: /dev/null: not a regular file" /dev/null
expect_usage "minutemark decode: $work/l.vcd: the trace has no wire 'D9' (it has: " --wire D9 "$work/l.vcd"

check_end
