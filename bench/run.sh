#!/bin/sh
# The timing figures of minutemark on this machine: idle, with every core
# busy (stress-ng), and busy with --realtime; each beside its busy baseline.
# Usage: bench/run.sh [SECONDS]   (from the source tree, after the build)
# Takes about 4 * (SECONDS + 60) seconds per condition; figures on stdout.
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
  stress-ng --cpu "$(nproc)" --timeout "$((2 * seconds + 150))s" --quiet &
  stress_pid=$!
  sleep 2  # let every worker start
  "$bench" --seconds "$seconds" "$@"
  stop_stress
}

echo "# $(uname -srm), $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ)"
"$bench" --seconds "$seconds" --label idle
under_load --label loaded
under_load --label loaded-realtime --realtime
