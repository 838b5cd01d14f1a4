#!/bin/bash
# The real binary where the terminal or the trace does not cooperate: a
# terminal that cannot be driven (an existing trace stays as it was), one
# without cursor addressing, a window too small, a locale that is not UTF-8,
# a trace into a pipe whose reader leaves and into a FIFO without a reader.
# Each ends with a clear line, the terminal as it was.
# Usage: odd_terminal_test.sh path/to/minutemark
set -euo pipefail

binary=$(realpath "$1")
socket="minutemark-odd-$$"
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"
screen_test_setup

# --- A FIFO that no program reads: a line at once, not a silent wait ------------
mkfifo "$work/fifo"
status=0
message=$(timeout 10 "$binary" --output none --no-screen --trace "$work/fifo" 2>&1 >/dev/null) ||
  status=$?
[ "$status" = 1 ] && [ "$message" = "minutemark: cannot open trace FIFO $work/fifo: no program reads it; start the reader first" ] ||
  fail "FIFO without a reader: status $status, '$message'"

# A plain shell in an 80x25 terminal, in UTF-8, on a fixed zone.
tm new-session -d -s e2e -x 80 -y 25 \
  env -i PATH="$PATH" HOME="$work" TERM=screen LC_ALL=C.UTF-8 TZ=Europe/Berlin HISTFILE=/dev/null PS1='$ ' \
  bash --norc --noprofile
sleep 0.2

# run NAME COMMAND...: runs the command in the pane between two `stty -g`,
# its stderr in $work/NAME.err and its exit status in $work/NAME.status.
run() {
  local name=$1
  shift
  tm send-keys -t e2e clear Enter
  local line="stty -g > $work/$name.before; $* 2> $work/$name.err; echo \$? > $work/$name.status"
  tm send-keys -t e2e "$line; stty -g > $work/$name.after" Enter
}

# ended NAME STATUS: the run ended with STATUS and the terminal's modes and
# screen as they were.
ended() {
  local name=$1
  if ! wait_file "$work/$name.status" 10 || ! wait_file "$work/$name.after" 5; then
    fail "$name: the program did not end"
    return 1
  fi
  [ "$(cat "$work/$name.status")" = "$2" ] ||
    fail "$name: exit status $(cat "$work/$name.status"), '$(cat "$work/$name.err")'"
  cmp -s "$work/$name.before" "$work/$name.after" ||
    fail "$name: terminal modes changed: $(cat "$work/$name.before") -> $(cat "$work/$name.after")"
  [ "$(tm display -p -t e2e '#{alternate_on}')" = 0 ] || fail "$name: left in the alternate screen"
}

# one_line NAME PATTERN: stderr of the run is one line matching the regex,
# besides the warning that comes first on an unsynchronised system clock.
one_line() {
  local err
  err=$(grep -v '^minutemark: warning: the system clock is NOT synchronised; ' "$work/$1.err")
  [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] && printf '%s\n' "$err" | grep -Eq -- "$2" ||
    fail "$1: stderr '$(cat "$work/$1.err")'"
}

# --- A terminal that cannot be driven leaves an existing trace alone --------------
for case in "notset|env -u TERM" "unknown|env TERM=no-such-terminal"; do
  name=${case%%|*}
  echo "a trace worth keeping" >"$work/keep.vcd"
  run "$name" "${case#*|} $binary --output none --trace $work/keep.vcd"
  ended "$name" 1 && one_line "$name" '^minutemark: cannot drive the terminal '
  [ "$(cat "$work/keep.vcd")" = "a trace worth keeping" ] || fail "$name: the trace was emptied"
done

# --- No cursor addressing: the log instead, and why ----------------------------
run dumb "TERM=dumb $binary --output none --fast --start '2024-12-31 23:58:30' --minutes 1"
if ended dumb 0; then
  one_line dumb "^minutemark: the terminal of type 'dumb' cannot place its cursor"
  # Each line ends with the clock's health, wrapped by the terminal: joined here.
  tm capture-pane -p -J -t e2e | grep -Eq '^2025-01-01 00:00 CET [01]{59} chosen time' ||
    fail "dumb: no log line in the terminal"
fi

# --- A window too small: one line saying what it needs; pulses go on -----------
tm resize-window -t e2e -x 60 -y 20
run small "faketime '2024-12-21 17:21:58' $binary --output none --trace $work/small.vcd"
wait_row 1 '^minutemark needs 80x4 or more \(window 60x20\)$' 10 ||
  fail "small: row 1 '$(row 1)'"
# The first pulse 1.5 s in, and the one after it.
deadline=$((SECONDS + 10))
while ((SECONDS < deadline)) && (($(grep -c '^1p$' "$work/small.vcd" 2>/dev/null) < 2)); do
  sleep 0.1
done
(($(grep -c '^1p$' "$work/small.vcd") >= 2)) || fail "small: no pulses behind the notice"
tm resize-window -t e2e -x 80 -y 25
wait_row 3 '^00000000000000000000011000101111010010000101101001001001000$' 5 ||
  fail "small: the screen did not come back: row 3 '$(row 3)'"
wait_row 1 '^12-21-2024    17:22:0[0-9] = [01]$' 3 || fail "small: status line '$(row 1)'"
tm send-keys -t e2e Escape
ended small 0

# --- A locale that is not UTF-8: the search text alike on screen and after -------
search='Recherche de la 59eme secondes...'
run ascii "LC_ALL=C faketime '2024-12-21 17:21:30' $binary --output none"
wait_row 1 '^Recherche' 10 || fail "ascii: nothing shown"
[ "$(row 1)" = "$search" ] || fail "ascii: running screen '$(row 1)'"
tm send-keys -t e2e Escape
if ended ascii 0; then
  tm capture-pane -p -t e2e | grep -qxF "$search" ||
    fail "ascii: printed at the end: '$(tm capture-pane -p -t e2e | grep Recherche)'"
fi

# --- A trace into a pipe whose reader leaves: an error like a full disk ---------
run pipe "faketime '2024-12-21 17:21:58' $binary --output none --trace >(head -c 100 >/dev/null)"
ended pipe 1 && one_line pipe '^minutemark: cannot write trace file .*: Broken pipe$'

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
