#!/bin/bash
# --plot in real runs: the picture of the minutes sent (a labelled group per
# second, the fields, the impaired seconds, a leap minute), written whole,
# and refused at setup when its folder cannot be written.
# Usage: plot_test.sh path/to/minutemark
set -euo pipefail
# shellcheck source=SCRIPTDIR/../check_lib.sh
source "$(dirname "$0")/../check_lib.sh"

binary=$(realpath "$1")
check_setup
export TZ=UTC

run() {  # SVG ARGS...: a fast run with --plot SVG
  local svg=$1
  shift
  "$binary" --no-screen --fast --output none --plot "$svg" "$@" >"$work/log" 2>"$work/err" \
    </dev/null || fail "run with --plot $*: status $?: $(cat "$work/err")"
}
seconds_in() { grep -o 'data-second="[0-9]*"' "$1" | wc -l; }

# One minute of each code: 60 labelled seconds and its fields.
for row in "dcf77 minute P1 P3 mark" "msf minute parity ident" "wwvb minute P1 P0 DST" \
  "jjy minute PA1 PA2 P0"; do
  read -r code fields <<<"$row"
  run "$work/$code.svg" --code "$code" --start '2027-01-02 12:00:00' --minutes 2
  [ "$(seconds_in "$work/$code.svg")" = 60 ] || fail "$code: $(seconds_in "$work/$code.svg") seconds"
  for field in $fields; do
    grep -q ">$field[ <]" "$work/$code.svg" || fail "$code: no field $field"
  done
  grep -q '<title>minutemark: ' "$work/$code.svg" || fail "$code: no title"
done
grep -q '>minute 2<' "$work/dcf77.svg" || fail "dcf77: the minute field has not its value"

# The faults marked, in each of two minutes; nothing left beside the file.
run "$work/faults.svg" --start '2027-01-02 12:00:00' --minutes 3 --plot-minutes 2 \
  --impair flip:30 --impair drop:5@2
[ "$(seconds_in "$work/faults.svg")" = 120 ] || fail "two minutes: $(seconds_in "$work/faults.svg")"
[ "$(grep -c 'class="second impaired" data-second="30"' "$work/faults.svg")" = 2 ] ||
  fail "flip:30 is not marked in both minutes"
[ "$(grep -c 'class="second impaired"' "$work/faults.svg")" = 3 ] || fail "other seconds marked"
grep -q 'impaired: flip:30 drop:5' "$work/faults.svg" || fail "the faults are not named"
[ -z "$(find "$work" -name 'faults.svg.*')" ] || fail "a temporary file was left"

# A leap minute: 61 seconds.
run "$work/leap.svg" --code wwvb --start '2016-12-31 23:58:00' --minutes 1
[ "$(seconds_in "$work/leap.svg")" = 61 ] || fail "leap minute: $(seconds_in "$work/leap.svg")"
grep -q '>leap<' "$work/leap.svg" || fail "leap minute: no leap field"

# A run stopped before its minutes are all sent still leaves a picture.
run "$work/short.svg" --start '2027-01-02 12:00:00' --minutes 1 --plot-minutes 5
[ "$(seconds_in "$work/short.svg")" = 60 ] || fail "short run: $(seconds_in "$work/short.svg")"

# Refused at setup, before any output is opened.
expect_refused() {  # STATUS MESSAGE ARGS...
  local want=$1 message=$2 status=0 said
  shift 2
  said=$("$binary" --no-screen --fast --minutes 1 --output none --trace "$work/t.vcd" "$@" 2>&1 \
    </dev/null >/dev/null) || status=$?
  [ "$status" = "$want" ] && [ "$said" = "$message" ] || fail "$*: status $status, '$said'"
  [ ! -e "$work/t.vcd" ] || fail "$*: the trace was created"
}
expect_refused 1 "minutemark: --plot $work/none/x.svg: folder $work/none: No such file or directory" \
  --plot "$work/none/x.svg"
expect_refused 1 "minutemark: --plot $work: is a folder; name an .svg file" --plot "$work"
if [ "$(id -u)" != 0 ]; then
  mkdir "$work/locked" && chmod 555 "$work/locked"
  expect_refused 1 "minutemark: --plot $work/locked/x.svg: folder $work/locked is not writable: Permission denied" \
    --plot "$work/locked/x.svg"
fi
expect_refused 2 "minutemark: --plot-minutes needs --plot FILE.svg (try --help)" --plot-minutes 2
expect_refused 2 "minutemark: --plot-minutes '0' is not a whole number from 1 to 1440 (try --help)" \
  --plot "$work/x.svg" --plot-minutes 0

check_end
