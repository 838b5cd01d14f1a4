#!/bin/sh
# The program's edge error beside the machine's own wake-up latency, measured
# in the same run by cyclictest (10 ms period): idle and with every core busy
# (stress-ng), each with SCHED_OTHER and with SCHED_FIFO (--realtime; cyclictest
# at the same priority, 10). Prints the bench's table, cyclictest's figures
# and the program's median / p99 / max over cyclictest's.
# Usage: bench/wakeup.sh [SECONDS]   (from the source tree, after the build)
# Takes up to SECONDS + 60 seconds per condition; figures on stdout.
# The default 300 s gives 590 edges a run: their p99 is the sixth worst edge,
# not the second, so that one stray wake-up, which cyclictest's p99 of 30,000
# never shows, does not make the figure alone.
set -eu
cd "$(dirname "$0")/.."
bench=${MINUTEMARK_BENCH:-build/default/minutemark_bench}
seconds=${1:-300}

[ -x "$bench" ] || { echo "wakeup.sh: no $bench; build first (cmake --workflow --preset default)" >&2; exit 1; }
for tool in stress-ng cyclictest; do
  command -v $tool >/dev/null || { echo "wakeup.sh: $tool is missing (./scripts/deps.sh bench)" >&2; exit 1; }
done

work=$(mktemp -d)
stress_pid=""
cyclic_pid=""
stop() {
  for pid in $stress_pid $cyclic_pid; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  stress_pid=""
  cyclic_pid=""
}
trap 'stop; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP

# median p99 max of a cyclictest histogram file (one thread: "bucket count").
spread() {
  awk '/^# Max Latencies/ { max = $4 + 0 }
       /^[0-9]/ { n[$1 + 0] = $2 + 0; total += $2 }
       END {
         need50 = total * 0.5; need99 = total * 0.99; seen = 0; m = -1; p = -1
         for (b = 0; b in n || b < 100000; b++) {
           if (!(b in n)) { if (b > max) break; continue }
           seen += n[b]
           if (m < 0 && seen >= need50) m = b
           if (p < 0 && seen >= need99) p = b
         }
         printf "%d %d %d\n", m, p, max
       }' "$1"
}

# LABEL [--realtime]: the bench and cyclictest side by side.
condition() {
  label=$1
  shift
  policy="--policy=other -p 0"
  case " $* " in *" --realtime "*) policy="--policy=fifo -p 10 -m" ;; esac
  echo "# load average $(cut -d' ' -f1-3 /proc/loadavg) before: $label"
  # --laptop: cyclictest leaves /dev/cpu_dma_latency alone, which would keep
  # the processors awake for the program too.
  # shellcheck disable=SC2086
  cyclictest -q --laptop -i 10000 -D $((seconds + 70)) -h 20000 --histfile="$work/hist" $policy \
    >/dev/null 2>&1 &
  cyclic_pid=$!
  "$bench" --seconds "$seconds" --no-baseline --label "$label" "$@" | tee "$work/bench"
  kill -INT "$cyclic_pid" 2>/dev/null || true
  wait "$cyclic_pid" 2>/dev/null || true
  cyclic_pid=""
  set -- $(spread "$work/hist")
  line=$(grep '^minutemark_bench ' "$work/bench")
  field() { echo "$line" | tr ' ' '\n' | sed -n "s/^program\.$1=//p"; }
  med=$(field edge_median_us) p99=$(field edge_p99_us) max=$(field edge_max_us)
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
  echo "cyclictest $label: median $1 us, p99 $2 us, max $3 us;" \
    "program over cyclictest: median $(ratio "$med" "$1"), p99 $(ratio "$p99" "$2")," \
    "max $(ratio "$max" "$3")"
  echo "wakeup label=$label cyclic.median_us=$1 cyclic.p99_us=$2 cyclic.max_us=$3" \
    "ratio.median=$(ratio "$med" "$1") ratio.p99=$(ratio "$p99" "$2") ratio.max=$(ratio "$max" "$3")"
}

# The load runs in a session of its own, as other work on a busy machine
# does: with autogroups the kernel shares the processors between sessions
# first, so a load in the bench's own session would make the program and
# cyclictest wait whenever that session has had its share.
under_load() {
  setsid stress-ng --cpu "$(nproc)" --timeout "$((seconds + 180))s" --quiet &
  stress_pid=$!
  sleep 2  # let every worker start
  condition "$@"
  stop
}

echo "# $(uname -srm), $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ)"
condition idle
condition idle-realtime --realtime
under_load loaded
under_load loaded-realtime --realtime
