#!/bin/sh
# What the phase keying costs the sound outputs: an hour of WAV at 192 kHz
# in a --fast run, with the phase (the default) and with --phase off, for
# DCF77 (chips: a phase offset a sample) and WWVB (an inversion); the median
# wall time of RUNS runs each, and the user CPU seconds of that run. An hour
# rendered in T seconds costs a card output T / 3600 of a core in real time.
# Usage: bench/phase_cost.sh [RUNS]   (from the source tree, after the build)
# Each run writes and deletes a 1.3 GB file in $TMPDIR.
set -eu
cd "$(dirname "$0")/.."
binary=${MINUTEMARK:-build/default/minutemark}
runs=${1:-3}
[ -x "$binary" ] || { echo "phase_cost.sh: no $binary; build first" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# One run: "wall user" in seconds.
one_run() {  # CODE ZONE PHASE
  TZ=$2 /usr/bin/time -f '%e %U' -o "$dir/time" "$binary" --no-screen -q --fast --code "$1" \
    --output "wav:$dir/hour.wav" --start '2026-07-01 11:59:58' --minutes 60 --phase "$3" \
    </dev/null >/dev/null
  rm -f "$dir/hour.wav"
  cat "$dir/time"
}

echo "# load average $(cut -d' ' -f1-3 /proc/loadavg); $runs runs each; median by wall time"
echo "code   phase  wall_s  user_s  core_share_realtime"
for code in dcf77:Europe/Berlin wwvb:America/Denver; do
  for phase in on off; do
    i=0
    : >"$dir/runs"
    while [ "$i" -lt "$runs" ]; do
      one_run "${code%%:*}" "${code#*:}" "$phase" >>"$dir/runs"
      i=$((i + 1))
    done
    sort -n "$dir/runs" | sed -n "$(((runs + 1) / 2))p" |
      awk -v c="${code%%:*}" -v p="$phase" '{ printf "%-6s %-6s %6.2f  %6.2f  %.3f %%\n", c, p, $1, $2, 100 * $1 / 3600 }'
  done
done
