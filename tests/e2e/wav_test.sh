#!/bin/bash
# The real binary with the sound outputs: setup failures, a fast run of two
# minutes into a WAV whose frames are read back, and a few seconds at the
# real rate ended with SIGTERM, after which the file must be valid and its
# pulses one second apart. `minutemark decode` reads the files back.
# Usage: wav_test.sh path/to/minutemark
set -euo pipefail
# shellcheck source=SCRIPTDIR/../check_lib.sh
source "$(dirname "$0")/../check_lib.sh"

binary=$(realpath "$1")
check_setup
export TZ='CET-1CEST,M3.5.0,M10.5.0/3'

# --- Setup failures: one line and the right status ------------------------------
expect_error() {  # STATUS MESSAGE-START ARGS...
  local want=$1 start=$2 status=0 message
  shift 2
  message=$("$binary" --no-screen "$@" 2>&1 </dev/null) || status=$?
  [ "$status" = "$want" ] && [ "$(echo "$message" | wc -l)" = 1 ] &&
    [[ "$message" == "$start"* ]] || fail "$*: status $status, '$message'"
}
expect_error 1 "minutemark: wav file /nonexistent-folder/x.wav: No such file or directory; " \
  --output wav:/nonexistent-folder/x.wav
expect_error 1 "minutemark: serial device /dev/null: Inappropriate ioctl for device; " \
  --output serial:/dev/null
# An output whose library the build is without is refused as an option.
listing=$("$binary" --list-outputs)
if [[ "$listing" == *$'\ngpio     not built in'* ]]; then
  expect_error 2 "minutemark: the gpio output is not built in: " --output gpio:nonexistent-chip:1
else
  expect_error 1 "minutemark: gpio chip nonexistent-chip: " --output gpio:nonexistent-chip:1
fi
if [[ "$listing" == *$'\naudio    not built in'* ]]; then
  expect_error 2 "minutemark: the audio output is not built in: " --output audio:nonexistent-pcm
else
  expect_error 1 "minutemark: sound device nonexistent-pcm: " --output audio:nonexistent-pcm
  expect_error 2 "minutemark: --fast " --fast --output audio
fi
expect_error 2 "minutemark: --carrier needs --output audio" --carrier 15500 --output none

# --- A setup that fails leaves the files as they were ---------------------------
# The trace cannot be made, after the WAV was opened: the old WAV keeps its
# bytes, a new one is not left behind, in either order of failure.
echo old >"$work/kept.wav"
expect_error 1 "minutemark: cannot create trace file /nonexistent/t.vcd: " --fast --minutes 1 \
  --output "wav:$work/kept.wav" --trace /nonexistent/t.vcd
[ "$(cat "$work/kept.wav")" = old ] || fail "the WAV was changed by a failed setup"
expect_error 1 "minutemark: cannot create trace file /nonexistent/t.vcd: " --fast --minutes 1 \
  --output "wav:$work/new.wav" --trace /nonexistent/t.vcd
[ ! -e "$work/new.wav" ] || fail "a failed setup left a new WAV behind"

# --- A fast run: the WAV follows the program's clock, not the wall clock ----------
for carrier in 77500 15500; do
  wav="$work/fast$carrier.wav"
  "$binary" --no-screen --fast --start '2024-12-21 17:21:55' --minutes 2 --output "wav:$wav" \
    --carrier "$carrier" >"$work/log" </dev/null || fail "fast run at $carrier Hz: status $?"
  "$binary" decode "$wav" >"$work/frames" || fail "fast run at $carrier Hz: $(cat "$work/frames")"
  for minute in 17:23 17:24; do
    grep -q "^2024-12-21T$minute DCF77 .* weekday=6 .* ok$" "$work/frames" ||
      fail "fast run at $carrier Hz: no frame for $minute in: $(cat "$work/frames")"
  done
  grep -q ' full to reduced 6.[5-8]. : 1$' "$work/frames" ||
    fail "fast run at $carrier Hz: carrier levels: $(head -1 "$work/frames")"
done

# --- The real rate, ended with SIGTERM --------------------------------------------
"$binary" --no-screen --start '2024-12-21 17:21:58' --output "wav:$work/real.wav" \
  >/dev/null </dev/null &
pid=$!
sleep 7
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "real-rate run: status $status"
# Each second: its start in seconds, its symbol, length and reductions in
# ms; seconds 00 to 04 of a plain frame carry 0. The run ended in a minute,
# which is no whole minute: status 1.
"$binary" decode --seconds --code dcf77 "$work/real.wav" >"$work/seconds" ||
  [ $? = 1 ] || fail "real-rate run: the WAV is not valid"
grep '^[0-9.]* . [0-9]* reduced ' "$work/seconds" >"$work/pulses" || true
awk '
  NR > 5 { exit }
  {
    # A pulse ends 100 ms after its second began: one whose start was written
    # late (a loaded machine) is shorter by that delay. How late it may end and how far seconds may drift depend on the load of
    # the machine, not on the program: the bounds here are what a decoder
    # accepts, not a measure of precision (the benchmark measures that).
    split($5, ms, "-")
    width = ms[2] - ms[1]
    if ($2 != 0 || width < 96 || width > 160) { printf "pulse %d lasts %d ms\n", NR - 1, width; bad = 1 }
    if (NR > 1 && ($1 - last < 0.9 || $1 - last > 1.1)) {
      printf "pulse %d starts %.3f s after the one before\n", NR - 1, $1 - last; bad = 1
    }
    last = $1
  }
  END { if (NR < 5) { print "only " NR " pulses"; bad = 1 }; exit bad }' "$work/pulses" ||
  fail "real-rate run: the pulses do not keep the clock's pace"

check_end
