#!/bin/bash
# Faults through a real DCF77 decoder: fast runs of five minutes in standard
# frames, the third minute impaired, read by sigrok's dcf77 decoder. Where the
# decoder's reaction is defined it must come: a parity error for parity, no
# minute found for drop-mark, and whole frames again once the fault is over.
# Then, for the record, a table of what the decoder makes of each fault:
# caught (a warning, an invalid bit or parity, a frame it does not finish)
# or unnoticed, with the time it decoded.
# Usage: impair_sigrok_test.sh path/to/minutemark
set -euo pipefail
# shellcheck source=SCRIPTDIR/../check_lib.sh
source "$(dirname "$0")/../check_lib.sh"

binary=$(realpath "$1")
check_setup
export TZ=Europe/Berlin
start='2024-12-31 23:57:58'  # minute 1 is 23:58, minute 3 00:00

# Decodes a run with `args`; prints the decoder's lines from the mark that
# starts the impaired minute 3 (sample 121500) on, without the bits.
decode() {
  local trace="$work/trace.vcd"
  "$binary" --output none --no-screen --fast --start "$start" --minutes 5 --frame standard \
    --trace "$trace" "$@" >"$work/log" 2>&1 || { echo "RUN FAILED: $(cat "$work/log")"; return; }
  sigrok-cli -I vcd:downsample=1000 -i "$trace" -P dcf77:data=pulse -A dcf77 \
    --protocol-decoder-samplenum 2>&1 | grep -v ' Bit \| bit [0-9]' |
    awk '{ split($1, s, "-"); if (s[1] + 0 >= 121000) print }'
}

# The whole frames decoded, one line each: "HH:MM" of the minute they
# announce, or "bad" for one whose fields came but a parity did not. A
# frame is whole when its own mark, a minute after the one before it, ends it.
frames() {
  awk '
    { split($1, s, "-") }
    /Start of minute/ { if (n == 3 && hour != "" && s[1] - last > 59000 && s[1] - last < 61000)
                          print (ok == 3 ? hour ":" min : "bad")
                        n = 0; ok = 0; hour = ""; min = ""; last = s[1] }
    /Minutes: /       { min = sprintf("%02d", $4); n++ }
    /Hours: /         { hour = sprintf("%02d", $4); n++ }
    /Date parity: /   { n++ }
    /parity: OK/      { ok++ }
  ' <<<"$1" | tr '\n' ' '
}

command -v sigrok-cli >/dev/null || { echo "FAIL: sigrok-cli is not installed"; exit 1; }

# A clean run: whole frames for 00:01, 00:02 and 00:03 after the third mark.
clean=$(decode)
[ "$(frames "$clean")" = "00:01 00:02 00:03 " ] || fail "clean run: frames $(frames "$clean")"
grep -qE 'INVALID|Invalid|!=' <<<"$clean" && fail "clean run: $(grep -E 'INVALID|Invalid|!=' <<<"$clean")"

# The reactions the decoder defines.
out=$(decode --impair parity@3)
grep -q '^121[0-9]*-[0-9]* dcf77-1: Minute parity: INVALID!' <<<"$out" ||
  grep -q 'Minute parity: INVALID!' <<<"$out" || fail "parity: no minute parity error"
[ "$(frames "$out")" = "bad 00:02 00:03 " ] || fail "parity: frames $(frames "$out")"
out=$(decode --impair parity:2@3 --impair parity:3@3)
grep -q 'Hour parity: INVALID!' <<<"$out" || fail "parity:2: no hour parity error"
grep -q 'Date parity: INVALID!' <<<"$out" || fail "parity:3: no date parity error"
out=$(decode --impair drop-mark@3)
# The mark that would end minute 3 is gone: no minute starts there, the
# decoder counts on past bit 58, and finds the next mark.
marks=$(grep -c 'Start of minute' <<<"$out" || true)
[ "$marks" = 3 ] || fail "drop-mark: $marks minute starts, 3 expected"
grep -q 'Invalid DCF77 bit: 59' <<<"$out" || fail "drop-mark: the decoder did not count past 58"
# Minute 4 has no mark before it: the decoder cannot number its bits.
[ "$(frames "$out")" = "00:03 " ] || fail "drop-mark: frames $(frames "$out")"

# What the decoder makes of each fault, for the record. WRONG: three whole
# frames without a word, one of them naming another minute. The decoder
# resets its date bits only at bit 58, so a minute it lost a bit of spoils
# the next minute's date parity too.
printf '%-22s %-9s %s\n' fault decoder frames
for fault in flip:25 flip:3 flip:20 flip:0 flip:21,28 parity parity:2 parity:3 drop:25 \
  drop-mark jitter:20 jitter:60 stretch:50 stretch:70 stretch:-50 stretch:-70 outage:3; do
  out=$(decode --impair "$fault@3")
  said=$(grep -oE 'INVALID!|Invalid[^:]*|[A-Za-z ]+ != [01]' <<<"$out" | sort -u | tr '\n' ';' || true)
  got=$(frames "$out")
  verdict=caught
  [ -z "$said" ] && [ "$got" = "00:01 00:02 00:03 " ] && verdict=unnoticed
  [ -z "$said" ] && [ "$got" != "00:01 00:02 00:03 " ] && [ "${got%% *}" != bad ] &&
    [ "$(wc -w <<<"$got")" = 3 ] && verdict=WRONG
  printf '%-22s %-9s %s %s\n' "$fault" "$verdict" "$got" "${said:+($said)}"
done

if ((failures > 0)); then exit 1; fi
echo "the decoder reacts to parity and drop-mark as defined, and decodes again after"
