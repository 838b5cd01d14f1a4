#!/bin/sh
# The timing figures of minutemark on this machine: idle and with every core
# busy (stress-ng), each without and with --realtime, each beside its busy
# baseline.
# Usage: bench/run.sh [SECONDS]   (from the source tree, after the build)
# Takes up to 2 * (SECONDS + 60) seconds per condition (a SECONDS of 60k - 2
# wastes least on waiting for second 58); figures on stdout.
set -eu
cd "$(dirname "$0")/.."
bench=${MINUTEMARK_BENCH:-build/default/minutemark_bench}
seconds=${1:-70}

[ -x "$bench" ] || { echo "run.sh: no $bench; build first (cmake --workflow --preset default)" >&2; exit 1; }
command -v stress-ng >/dev/null || { echo "run.sh: stress-ng is missing (./scripts/deps.sh bench)" >&2; exit 1; }

stress_pid=""
stop_stress() {
  if [ -n "$stress_pid" ]; then
    kill "$stress_pid" 2>/dev/null || true
    wait "$stress_pid" 2>/dev/null || true
    stress_pid=""
  fi
}
trap stop_stress EXIT
trap 'exit 130' INT TERM HUP

# One bench, two runs aligned to second 58: at most two minutes of waiting
# and two runs. stress-ng's own timeout bounds the load should this script die.
under_load() {
  load_note "$@"
  stress-ng --cpu "$(nproc)" --timeout "$((2 * seconds + 180))s" --quiet &
  stress_pid=$!
  sleep 2  # let every worker start
  "$bench" --seconds "$seconds" "$@"
  stop_stress
}

# Other work on the machine shows in the figures; the load average tells of it.
load_note() { echo "# load average $(cut -d' ' -f1-3 /proc/loadavg) before: $*"; }

echo "# $(uname -srm), $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ)"
load_note idle
"$bench" --seconds "$seconds" --label idle
load_note idle, realtime
"$bench" --seconds "$seconds" --label idle-realtime --realtime
under_load --label loaded
under_load --label loaded-realtime --realtime
