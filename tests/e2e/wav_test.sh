#!/bin/bash
# The real binary with the sound outputs: setup failures without a terminal,
# then a WAV written under faketime for the first twenty-odd seconds of a
# minute, ended with Escape. The file must be valid and its pulses must carry
# the frame shown on row 3, at the clock's pace.
# Usage: wav_test.sh path/to/minutemark path/to/wav_frames
set -euo pipefail

binary=$(realpath "$1")
frames=$(realpath "$2")
work=$(mktemp -d)
socket="minutemark-wav-$$"
failures=0

tm() { LC_ALL=C.UTF-8 tmux -u -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

row() { tm capture-pane -p -t wav | sed -n "${1}p" | sed 's/ *$//'; }

# --- Setup failures: one line, the right status, nothing left behind -----------
expect_error() {  # STATUS MESSAGE-START ARGS...
  local want=$1 start=$2 status=0 message
  shift 2
  message=$("$binary" "$@" 2>&1 </dev/null) || status=$?
  [ "$status" = "$want" ] && [ "$(echo "$message" | wc -l)" = 1 ] &&
    [[ "$message" == "$start"* ]] || fail "$*: status $status, '$message'"
}
expect_error 1 "minutemark: wav file /nonexistent-folder/x.wav: No such file or directory; " \
  --output wav:/nonexistent-folder/x.wav
expect_error 1 "minutemark: serial device /dev/null: Inappropriate ioctl for device; " \
  --output serial:/dev/null
expect_error 1 "minutemark: gpio chip nonexistent-chip: " --output gpio:nonexistent-chip:1
expect_error 1 "minutemark: sound device nonexistent-pcm: " --output audio:nonexistent-pcm
expect_error 2 "minutemark: --carrier needs --output audio" --carrier 15500 --output none

# --- A WAV of the first seconds of a minute -------------------------------------
tm new-session -d -s wav -x 80 -y 25 \
  env -i PATH="$PATH" HOME="$work" TERM=screen LC_ALL=C.UTF-8 TZ='CET-1CEST,M3.5.0,M10.5.0/3' \
  bash --norc --noprofile -c \
  "faketime '2024-12-21 17:21:58' '$binary' --output 'wav:$work/out.wav'; echo \$? > '$work/status'; sleep 60"

deadline=$((SECONDS + 40))
until row 1 | grep -Eq '^12-21-2024    17:22:2[1-9] = [01]$'; do
  if ((SECONDS >= deadline)); then
    fail "the run did not reach second 21: '$(row 1)'"
    break
  fi
  sleep 0.1
done
frame=$(row 3)
tm send-keys -t wav Escape
deadline=$((SECONDS + 10))
until [ -s "$work/status" ] || ((SECONDS >= deadline)); do sleep 0.1; done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "exit status '$(cat "$work/status" 2>/dev/null)'"

# Each pulse: start and width in microseconds, and its bit.
"$frames" --pulses "$work/out.wav" >"$work/pulses" || fail "the WAV is not valid"
count=$(wc -l <"$work/pulses")
((count >= 22)) || fail "only $count pulses"
awk -v frame="$frame" '
  NR > 22 { exit }
  {
    bit = substr(frame, NR, 1)
    if ($3 != bit) { printf "pulse %d carries %d, row 3 shows %s\n", NR - 1, $3, bit; bad = 1 }
    nominal = bit == 1 ? 200000 : 100000
    # A pulse lasts until the first hundredth that reaches its length.
    if ($2 < nominal - 1000 || $2 > nominal + 12000) { printf "pulse %d lasts %d us\n", NR - 1, $2; bad = 1 }
    if (NR > 1 && ($1 - last < 995000 || $1 - last > 1005000)) {
      printf "pulse %d starts %d us after the one before\n", NR - 1, $1 - last; bad = 1
    }
    last = $1
  }
  END { exit bad }' "$work/pulses" || fail "the pulses do not carry the frame at the clock's pace"

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
