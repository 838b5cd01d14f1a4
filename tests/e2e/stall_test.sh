#!/bin/bash
# A forward step of the clock in the middle of a minute, as after a stall or
# a suspended laptop: the program gives up the minute in progress and finds
# second 59 again, so the headless log announces every minute, none skipped.
# libfaketime steps the running program's clock through its timestamp file;
# --start places the program's clock just before a minute.
# Usage: stall_test.sh path/to/minutemark
set -euo pipefail

binary=$(realpath "$1")
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
die() {
  echo "FAIL: $*"
  echo "log:" && cat "$work/log" "$work/err" 2>/dev/null
  exit 1
}

command -v faketime >/dev/null || die "faketime is not installed"
echo "+0" >"$work/offset"
LD_PRELOAD='/usr/$LIB/faketime/libfaketime.so.1' FAKETIME_TIMESTAMP_FILE="$work/offset" \
  FAKETIME_NO_CACHE=1 TZ=UTC "$binary" --no-screen --output none \
  --start '2025-01-01 12:00:58' >"$work/log" 2>"$work/err" &
pid=$!

# 12:00:58.5 builds the frame of 12:02; the minute 12:01 is being sent at
# 12:01:01 when the clock jumps 5 s. A second jump, once the program is
# searching, only shortens the wait for 12:01:59.
sleep 3
echo "+5" >"$work/offset"
sleep 1
echo "+50" >"$work/offset"
deadline=$((SECONDS + 20))
while (($(wc -l <"$work/log") < 2)) && ((SECONDS < deadline)); do sleep 0.2; done
sleep 1.5  # past the minute mark at 12:01:59.5
kill -0 "$pid" 2>/dev/null || die "the program ended: $(cat "$work/err")"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" = 0 ] || die "exit status $status after SIGTERM"

minutes=$(cut -c12-16 "$work/log" | tr '\n' ' ')
[ "$minutes" = "12:02 12:03 " ] || die "the log announces '$minutes', not '12:02 12:03 '"
echo "every minute announced after the step: $minutes"
