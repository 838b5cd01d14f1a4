#!/bin/sh
# A DOS program ($1: MINUTEMK.COM or a variant) in qemu, booted by
# QEMUBOOT.BIN with the command tail " lpt2", the real-time clock started at
# 17:21:55 on 12-21-2024. qemu's only parallel port sits at 278h and traces
# every write with the host's time. After the first pulse of the second
# minute, Escape (from qemu's monitor) ends the program, which must leave
# with return code 0. The trace must hold one whole minute: 59 pulses of 0
# then 3, one a second, the gap of second 59, widths within $2..$3 ms for a
# 0 bit and $4..$5 ms for a 1 bit, carrying the frame that the encoder builds
# for the reading 17:21:59 (the frame of 17:23).
set -eu
. "$(dirname "$0")/dos_test_lib.sh"
need qemu-system-i386
com=$1

image=$SCRATCH/disk.img
cp "$DOS_DIR/QEMUBOOT.BIN" "$image"
# The command tail: its length, the text, a carriage return.
printf '\005 lpt2\r' | dd of="$image" bs=1 seek=384 conv=notrunc 2>/dev/null
cat "$DOS_DIR/$com" >>"$image"
[ "$(wc -c <"$image")" -le 65536 ] || fail "$com is larger than the loader reads"
truncate -s 65536 "$image"

trace=$SCRATCH/trace.log
mkfifo "$SCRATCH/monitor"
exec 3<>"$SCRATCH/monitor"  # held open, so qemu's monitor never sees the end of its input
qemu-system-i386 -display none -serial none -drive "file=$image,format=raw,if=ide" \
  -rtc base=2024-12-21T17:21:55 \
  -parallel none -chardev null,id=lpt2 -device isa-parallel,iobase=0x278,irq=5,chardev=lpt2 \
  -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
  -trace parallel_ioport_write -D "$trace" -msg timestamp=on \
  -monitor stdio <"$SCRATCH/monitor" >"$SCRATCH/monitor.out" 2>"$SCRATCH/qemu.err" &
qemu_pid=$!
STARTED_PIDS="$STARTED_PIDS $qemu_pid"

# 60 pulses (120 writes of 0 and 3) after the sync at second 59: up to 70 s.
pulse_writes() { grep -c 'addr 0x00 val 0x0[03]$' "$trace" 2>/dev/null || true; }
enough_writes() { [ "$(pulse_writes)" -ge 120 ]; }
wait_for 900 enough_writes || {
  cat "$SCRATCH/qemu.err"
  fail "$(pulse_writes) pulse writes on 278h after 90 s, expected 120"
}
echo "sendkey esc" >&3
wait_for 100 sh -c "! kill -0 $qemu_pid" || fail "the program did not end on Escape"
status=0
wait "$qemu_pid" || status=$?
# isa-debug-exit: qemu's exit status is return code * 2 + 1.
[ "$status" -eq 1 ] || fail "qemu ended with status $status: the program's return code is not 0"

echo "$com, port 278h:"
# Not through a pipe: its status would be tee's.
"$FRAME_TOOL" trace "$trace" "$2" "$3" "$4" "$5" >"$SCRATCH/check" || {
  cat "$SCRATCH/check"
  fail "the trace check failed"
}
cat "$SCRATCH/check"
expected=$("$FRAME_TOOL" frame 17:21:59 12-21-2024)
echo "expected $expected"
grep -qx "frame $expected" "$SCRATCH/check" || fail "the pulses do not carry the frame of 17:23"
echo "PASS"
