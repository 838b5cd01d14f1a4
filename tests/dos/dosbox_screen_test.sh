#!/bin/sh
# MINUTEMK.COM in DOSBox, under Xvfb with keys from xdotool and the clock set
# by faketime (DOSBox starts from the host's local time):
#  - started during a minute with the word lpt2, it shows the search text
#    (byte 8Ah as the e grave of code page 437) and the running clock;
#  - started at 17:21:59 on 12-21-2024 it shows at once the frame that the
#    encoder builds for that reading, the frame of 17:23, then the status
#    line and the caret;
#  - started just before midnight its clock runs on into the next day
#    (DOSBox 0.74's DOS time reads 24:00:00, 24:00:01, ... on the old date);
#  - Escape ends it with errorlevel 0, the screen left as it was (read back
#    afterwards by SCRDUMP.COM).
set -eu
. "$(dirname "$0")/dos_test_lib.sh"
need dosbox Xvfb xdotool faketime

drive=$SCRATCH/c
mkdir -p "$drive" "$SCRATCH/home"
cp "$DOS_DIR/MINUTEMK.COM" "$DOS_DIR/SCRDUMP.COM" "$drive/"
printf '%s\r\n' '@ECHO OFF' 'MINUTEMK lpt2' 'IF ERRORLEVEL 1 GOTO FAILED' 'SCRDUMP' \
  'ECHO EXIT0> RESULT.TXT' 'GOTO END' ':FAILED' 'SCRDUMP' 'ECHO EXITNOT0> RESULT.TXT' \
  ':END' >"$drive/RUN.BAT"
cat >"$SCRATCH/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
captures=$SCRATCH/captures
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[serial]
serial1=disabled
serial2=disabled
[dos]
keyboardlayout=none
CONF

# A display of our own; Xvfb picks a free number and tells it once it is
# ready (other tests may start X servers at the same time). It must not
# reset when the last client leaves: the next DOSBox would find no display.
Xvfb -displayfd 4 -noreset -screen 0 800x600x24 -nolisten tcp 4>"$SCRATCH/display" >"$SCRATCH/xvfb.log" 2>&1 &
STARTED_PIDS="$STARTED_PIDS $!"
wait_for 100 grep -q '[0-9]' "$SCRATCH/display" || fail "Xvfb did not start: $(cat "$SCRATCH/xvfb.log")"
export DISPLAY=":$(tr -d '\n' <"$SCRATCH/display")"

e_grave=$(printf '\212')  # in code page 437
search_text="Recherche de la 59${e_grave}me secondes..."

# Runs RUN.BAT in DOSBox from local time $1 and presses Escape $2 seconds
# after its window has appeared.
run_dosbox() {
  rm -f "$drive/SCREEN.BIN" "$drive/RESULT.TXT"
  TZ=UTC HOME=$SCRATCH/home SDL_AUDIODRIVER=dummy faketime -f "@$1" \
    dosbox -conf "$SCRATCH/dosbox.conf" -c "mount c $drive" -c "c:" -c "call RUN.BAT" -c "exit" \
    >"$SCRATCH/dosbox.log" 2>&1 &
  dosbox_pid=$!
  STARTED_PIDS="$STARTED_PIDS $dosbox_pid"
  wait_for 200 xdotool search --name DOSBox >"$SCRATCH/window" ||
    fail "no DOSBox window: $(cat "$SCRATCH/dosbox.log")"
  sleep "$2"
  # The program ends at the key press, so the window may be gone before the
  # key is released: xdotool's complaint about that is no failure.
  xdotool key --window "$(head -1 "$SCRATCH/window")" Escape >/dev/null 2>&1 || true
  wait_for 200 sh -c "! kill -0 $dosbox_pid" || fail "DOSBox did not end after Escape"
  [ -f "$drive/RESULT.TXT" ] || fail "RUN.BAT did not finish: $(cat "$SCRATCH/dosbox.log")"
  [ "$(tr -d '\r\n' <"$drive/RESULT.TXT")" = EXIT0 ] || fail "errorlevel after Escape is not 0"
  [ -s "$drive/SCREEN.BIN" ] || fail "no screen saved"
  for row in 1 2 3 4; do
    echo "  row $row: $(screen_row "$drive/SCREEN.BIN" $row | LC_ALL=C sed "s/$e_grave/<8A>/g")"
  done
}

echo "started at 17:21:30, Escape during the search:"
run_dosbox "2024-12-21 17:21:30" 2
[ "$(screen_row "$drive/SCREEN.BIN" 1)" = "$search_text" ] || fail "row 1 is not the search text"
screen_row "$drive/SCREEN.BIN" 2 | grep -q '^12-21-2024    17:21:[34][0-9]$' ||
  fail "row 2 is not the date and the running time from column 15"
[ -z "$(screen_row "$drive/SCREEN.BIN" 3)" ] || fail "row 3 is not blank during the search"

expected=$("$FRAME_TOOL" frame 17:21:59 12-21-2024)
echo "frame the encoder builds at 17:21:59 on 12-21-2024: $expected"
[ "$expected" = 00000000000000000000011000101111010010000101101001001001000 ] ||
  fail "the encoder's frame of 17:23 on Saturday 12-21-2024 is not the known one"

echo "started at 17:21:59, Escape in the first minute:"
run_dosbox "2024-12-21 17:21:59" 3
[ "$(screen_row "$drive/SCREEN.BIN" 3)" = "$expected" ] || fail "row 3 is not the frame of 17:23"
screen_row "$drive/SCREEN.BIN" 1 | grep -q '^12-21-2024    17:22:0[0-9] = [01]$' ||
  fail "row 1 is not the status line of a second of 17:22"
[ -z "$(screen_row "$drive/SCREEN.BIN" 2)" ] || fail "row 2 is not blank"
screen_row "$drive/SCREEN.BIN" 4 | grep -q '^ *\^$' || fail "row 4 has no caret"

echo "started at 23:59:52 on 12-31-2024, Escape after midnight:"
run_dosbox "2024-12-31 23:59:52" 12
screen_row "$drive/SCREEN.BIN" 1 | grep -Eq '^01-01-2025    00:00:(0[3-9]|1[0-9]) = [01]$' ||
  fail "row 1 is not a running second of 00:00 on 01-01-2025"
echo "PASS"
