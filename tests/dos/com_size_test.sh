#!/bin/sh
# MINUTEMK.COM is built and leaves room for its stack in the one 64 KB
# segment of a .COM program; prints its size. It links nothing of what it
# cannot use: the phase keying and the faults (the second half of the code
# rows, the filtered minutes) come in only through what the hosted machines
# call.
set -eu
. "$(dirname "$0")/dos_test_lib.sh"

for com in MINUTEMK.COM MKTICKS.COM; do
  [ -s "$DOS_DIR/$com" ] || fail "$DOS_DIR/$com was not built"
  size=$(wc -c <"$DOS_DIR/$com")
  echo "$com: $size bytes"
  # Loaded at 100h; .bss and the stack come after it in the segment.
  [ "$size" -le 49152 ] || fail "$com is larger than 48 KB"
done
# The entry clears the direction flag first: the image starts at its entry.
first=$(od -An -tx1 -N1 "$DOS_DIR/MINUTEMK.COM" | tr -d ' ')
[ "$first" = fc ] || fail "MINUTEMK.COM does not start with its entry code (first byte $first)"

need nm
elf="$DOS_DIR/dos/minutemk.elf"
[ -s "$elf" ] || fail "$elf was not built"
# Function and object names without their parameters.
unused=$(nm -C "$elf" | cut -d' ' -f3- | sed 's/(.*//' |
  grep -E 'Phase(OfMinute|Track|Minute)$|FilteredEncoder|MinuteFilter|::k[A-Za-z0-9]+Seconds$' ||
  true)
[ -z "$unused" ] || fail "MINUTEMK.COM links what it cannot use: $(echo "$unused" | tr '\n' ' ')"
echo "PASS"
