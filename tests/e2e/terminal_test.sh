#!/bin/bash
# The real binary in a real terminal: tmux runs it under faketime from a
# chosen moment; the test reads the screen, ends it with Escape and with
# SIGTERM, and checks the exit status and the terminal modes afterwards.
# Usage: terminal_test.sh path/to/minutemark
set -euo pipefail

binary=$(realpath "$1")
socket="minutemark-e2e-$$"
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"
screen_test_setup


# --- The command line, without a terminal --------------------------------------
# Read whole, not through grep -q: that may close the pipe before the text
# is all written, and the program then ends on the broken pipe.
help=$("$binary" --help) && grep -q '^Usage: minutemark' <<<"$help" || fail "--help"
version=$("$binary" --version) && grep -q '^minutemark [0-9]' <<<"$version" || fail "--version"
status=0
message=$("$binary" --bogus 2>&1 >/dev/null) || status=$?
[ "$status" = 2 ] && [ "$message" = "minutemark: unknown option '--bogus' (try --help)" ] ||
  fail "bad option: status $status, '$message'"

# --- Headless: stdout not a terminal ---------------------------------------------
# A fast run makes its minutes at once and logs one line per frame as it is
# built; it ends just after the mark that closes the second minute.
status=0
log=$(env -u TERM -u TZ "$binary" --output none --fast --start '2024-12-31 23:58:30' --minutes 2 \
  </dev/null 2>&1) || status=$?
[ "$status" = 0 ] || fail "headless fast run: status $status, '$log'"
[ "$(echo "$log" | cut -c1-17 | tr '\n' '|')" = \
  "2025-01-01 00:00 |2025-01-01 00:01 |2025-01-01 00:02 |" ] || fail "headless log: '$log'"
# Each line ends with where its time came from.
[[ "$(echo "$log" | head -1)" =~ ^2025-01-01\ 00:00\ CET\ [01]{59}\ chosen\ time\ \(--start\ --fast\),\ not\ the\ system\ clock$ ]] ||
  fail "log line: '$log'"
# In real time SIGTERM ends it with status 0.
"$binary" --output none --no-screen >"$work/headless.log" 2>&1 </dev/null &
pid=$!
sleep 1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "headless SIGTERM: status $status, '$(cat "$work/headless.log")'"

# A plain shell in an 80x25 terminal, in UTF-8, on a fixed zone.
tm new-session -d -s e2e -x 80 -y 25 \
  env -i PATH="$PATH" HOME="$work" TERM=screen LC_ALL=C.UTF-8 TZ='CET-1CEST,M3.5.0,M10.5.0/3' HISTFILE=/dev/null PS1='$ ' \
  bash --norc --noprofile
sleep 0.2

# run NAME COMMAND...: runs the command in the pane between two `stty -g`,
# with its exit status in $work/NAME.status.
run() {
  local name=$1
  shift
  local line="stty -g > $work/$name.before; $*; echo \$? > $work/$name.status"
  tm send-keys -t e2e "$line; stty -g > $work/$name.after" Enter
}

check_ending() {
  local name=$1
  if ! wait_file "$work/$name.status" 10; then
    fail "$name: the program did not end"
    return
  fi
  wait_file "$work/$name.after" 5 || true
  [ "$(cat "$work/$name.status")" = 0 ] || fail "$name: exit status $(cat "$work/$name.status")"
  cmp -s "$work/$name.before" "$work/$name.after" ||
    fail "$name: terminal modes changed: $(cat "$work/$name.before") -> $(cat "$work/$name.after")"
}

# --- Synchronisation, the first frame, Escape --------------------------------
run escape "faketime '2024-12-21 17:21:55' $binary --output none"

wait_row 1 '^Recherche de la 59ème secondes\.\.\.$' 10 || fail "search text: '$(row 1)'"
wait_row 2 '^12-21-2024    17:21:5[5-8]$' 5 || fail "search line: '$(row 2)'"
# The clock runs: a later second follows (58 is the last before the frame).
first=$(row 2 | cut -c22)
if [[ "$first" =~ ^[5-7]$ ]]; then
  wait_row 2 "^12-21-2024    17:21:5[$((first + 1))-8]\$" 5 ||
    fail "the search clock does not run: second 5$first then '$(row 2)'"
fi

# Synchronised at 17:21:59, the frame announces 17:23 on Saturday 12-21-2024.
frame=00000000000000000000011000101111010010000101101001001001000
wait_row 3 "^$frame\$" 10 || fail "frame: '$(row 3)'"
wait_row 1 '^12-21-2024    17:22:0[0-9] = [01]$' 5 || fail "status line: '$(row 1)'"
wait_row 4 '^ *\^$' 2 || fail "caret: '$(row 4)'"
# The clock's health under the program's rows, the zone row between.
wait_row 6 '^system clock (synchronised ±[0-9.]+ m?s \(max ±[0-9.]+ m?s\)|NOT synchronised)$' 2 ||
  fail "clock health: '$(row 6)'"
wait_row 5 '^DCF77  CET-1CEST,M3.5.0,M10.5.0/3  next frame 2024-12-21 17:23 CET$' 2 ||
  fail "zone row: '$(row 5)'"
# The zone is named by its rule, not Europe/Berlin: the notice says so.
wait_row 7 '^DCF77 clocks expect the time of Europe/Berlin; sending the time of CET-1CEST' 2 ||
  fail "zone notice: '$(row 7)'"

tm send-keys -t e2e Escape
check_ending escape
# The last screen stays readable on the normal screen.
tm capture-pane -p -t e2e | grep -q "^$frame" || fail "the last screen is not left in the terminal"

# --- A terminal that cannot be driven: one line, status 1 -----------------------
tm send-keys -t e2e clear Enter
tm send-keys -t e2e "env -u TERM $binary --output none 2> $work/noterm.err; echo \$? > $work/noterm.status" Enter
if wait_file "$work/noterm.status" 10; then
  # On an unsynchronised system clock its warning comes first.
  grep -v '^minutemark: warning: the system clock is NOT synchronised; ' "$work/noterm.err" \
    >"$work/noterm.error" || true
  [ "$(cat "$work/noterm.status")" = 1 ] && [ "$(wc -l <"$work/noterm.error")" = 1 ] &&
    grep -q '^minutemark: ' "$work/noterm.error" ||
    fail "no TERM: status $(cat "$work/noterm.status"), '$(cat "$work/noterm.err")'"
else
  fail "no TERM: the program did not end"
fi

# --- A fast run on the screen: the key to the symbols, the impaired seconds --------
# It draws a few screens a second and its last state at the end, which stays
# on the normal screen: the legend, the mark under each impaired second
# (reverse video while it runs) and, under them, how far the run came.
tm send-keys -t e2e clear Enter
run fast "$binary --output none --fast --start '2030-06-15 08:29:56' --minutes 3 --impair flip:30"
check_ending fast
last=$(tm capture-pane -p -t e2e)
grep -q '^DCF77: 0 = 0.1 s reduced, 1 = 0.2 s' <<<"$last" || fail "fast: no legend: '$last'"
grep -Eq '^ {30}\* {30} \* impaired$' <<<"$last" || fail "fast: no mark under second 30: '$last'"
grep -Eq '^2030-06-15 08:3[23]  (99|100) %  [0-9]+ min/s  0 s left$' <<<"$last" ||
  fail "fast: no progress under the rows: '$last'"

# While it runs, frame after frame, the impaired second stays in reverse video.
tm send-keys -t e2e clear Enter
run marks "$binary --output none --fast --start '2030-06-15 08:29:56' --minutes 9000000 --impair flip:30"
sleep 1.5
symbols=$(tm capture-pane -e -p -t e2e | sed -n 3p)
[[ "$symbols" =~ ^[01]{30}$'\e'\[7m[01]$'\e'\[0?m ]] || fail "marks: row 3 is '$(cat -v <<<"$symbols")'"
tm send-keys -t e2e Escape
check_ending marks

# --- A quiet fast run without a screen: its progress line, erased at the end ------
tm send-keys -t e2e clear Enter
run progress "$binary --output none --fast --no-screen --quiet --start '2030-06-15 08:29:56' --minutes 9000000"
for _ in $(seq 100); do
  tm capture-pane -p -t e2e | grep -Eq '^2030-.* [0-9]+ %  [0-9]+ min/s  [0-9:]+( s)? left$' && break
  sleep 0.1
done
tm capture-pane -p -t e2e | grep -Eq ' min/s ' || fail "no progress line"
tm send-keys -t e2e C-c
check_ending progress
tm capture-pane -p -t e2e | grep -q ' min/s ' && fail "the progress line is left on the terminal"

# --- --start and --offset: the status line shows the chosen time ---------------
tm send-keys -t e2e clear Enter
run start "$binary --output none --start '2030-06-15 08:29:56' --offset -0.5"
wait_row 1 '^06-15-2030    08:30:0[0-9] = [01]$' 12 || fail "--start: status line '$(row 1)'"
wait_row 6 '^chosen time \(--start\), not the system clock$' 2 || fail "--start: row 6 '$(row 6)'"
tm send-keys -t e2e Escape
check_ending start
tm send-keys -t e2e clear Enter
# Two hours on, and a few seconds more so that the search (which ends at
# second 59) shows the clock for a while.
offset=$((7200 + (70 - 10#$(date +%S)) % 60))
shifted() { TZ='CET-1CEST,M3.5.0,M10.5.0/3' date -d "@$(($(date +%s) + offset + $1))" +%H:%M; }
early=$(shifted 0)
run offset "$binary --output none --offset $offset"
wait_row 2 '^[0-9]{2}-[0-9]{2}-[0-9]{4}    [0-9:]{8}$' 10 || fail "--offset: search line '$(row 2)'"
shown=$(row 2 | cut -c15-19)
[ "$shown" = "$early" ] || [ "$shown" = "$(shifted 0)" ] ||
  fail "--offset $offset: shows $shown, not $early"
wait_row 6 ", shifted \+$offset s\$" 2 || fail "--offset: row 6 '$(row 6)'"
tm send-keys -t e2e Escape
check_ending offset

# --- SIGTERM ends it like Escape -----------------------------------------------
tm send-keys -t e2e clear Enter
run sigterm "bash -c 'echo \$\$ > $work/sigterm.pid; exec $binary --output none'"
wait_file "$work/sigterm.pid" 5 || fail "sigterm: no pid"
wait_row 1 '^(Recherche|[0-9]{2}-[0-9]{2}-[0-9]{4} )' 10 || fail "sigterm: nothing shown: '$(row 1)'"
kill -TERM "$(cat "$work/sigterm.pid")"
check_ending sigterm

# --- No keyboard: stdin at /dev/null must not spin -----------------------------
tm send-keys -t e2e clear Enter
run nokeys "bash -c 'echo \$\$ > $work/nokeys.pid; exec $binary --output none < /dev/null'"
wait_file "$work/nokeys.pid" 5 || fail "nokeys: no pid"
wait_row 1 '^(Recherche|[0-9]{2}-[0-9]{2}-[0-9]{4} )' 10 || fail "nokeys: nothing shown: '$(row 1)'"
pid=$(cat "$work/nokeys.pid")
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
start=$(ticks)
sleep 2
used=$(($(ticks) - start))
# A spinning wait takes the whole 2 s (about 200 ticks); a sleeping one next to nothing.
((used < 100)) || fail "nokeys: $used ticks of CPU in 2 s: the wait spins"
kill -TERM "$pid"
check_ending nokeys

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
