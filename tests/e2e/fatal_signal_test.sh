#!/bin/bash
# Signals whose default action ends a process, other than SIGINT, SIGTERM
# and SIGHUP, in a real terminal: the program gives the terminal back as it
# was (modes, normal screen, cursor shown), closes its trace whole, then dies
# of the same signal, so that the shell reports 128 + its number.
# Usage: fatal_signal_test.sh path/to/minutemark
set -euo pipefail

binary=$(realpath "$1")
socket="minutemark-e2e-signal-$$"
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"
screen_test_setup

tm new-session -d -s e2e -x 80 -y 25 \
  env -i PATH="$PATH" HOME="$work" TERM=screen LC_ALL=C.UTF-8 HISTFILE=/dev/null PS1='$ ' \
  bash --norc --noprofile
sleep 0.2
tm send-keys -t e2e "ulimit -c 0" Enter  # SIGQUIT would leave a core

# The pane's screen state: alternate screen on (1/0), cursor shown (1/0).
pane_state() { tm display-message -p -t e2e '#{alternate_on} #{cursor_flag}'; }

for name in QUIT USR1 USR2 ALRM VTALRM XCPU RTMIN; do
  number=$(kill -l "$name")
  tm send-keys -t e2e clear Enter
  before=$(pane_state)
  line="stty -g > $work/$name.before; bash -c 'echo \$\$ > $work/$name.pid;"
  line+=" exec $binary --output none --trace $work/$name.vcd'; echo \$? > $work/$name.status;"
  line+=" stty -g > $work/$name.after"
  tm send-keys -t e2e "$line" Enter
  if ! wait_file "$work/$name.pid" 5 ||
    ! wait_row 1 '^(Recherche|[0-9]{2}-[0-9]{2}-[0-9]{4} )' 10; then
    fail "$name: the screen did not come: '$(row 1)'"
    continue
  fi
  [ "$(pane_state | cut -d' ' -f1)" = 1 ] || fail "$name: the screen is not on the alternate screen"
  kill -s "$name" "$(cat "$work/$name.pid")"
  if ! wait_file "$work/$name.status" 10 || ! wait_file "$work/$name.after" 5; then
    fail "$name: the program did not end"
    continue
  fi
  [ "$(cat "$work/$name.status")" = $((128 + number)) ] ||
    fail "$name: exit status $(cat "$work/$name.status"), not $((128 + number))"
  cmp -s "$work/$name.before" "$work/$name.after" ||
    fail "$name: terminal modes changed: $(cat "$work/$name.before") -> $(cat "$work/$name.after")"
  [ "$(pane_state)" = "$before" ] || fail "$name: screen and cursor '$(pane_state)', not '$before'"
  # The trace's closing time stamp, written by its destructor.
  tail -n 1 "$work/$name.vcd" | grep -q '^#[0-9]*$' || fail "$name: the trace was not closed"
done

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
