# Shared by the DOS tests (sourced): arguments, skipping, scratch folder,
# and the text screen saved by SCRDUMP.COM.
#   $1 the DOS build folder, $2 why it was not built (empty if it was),
#   $3 the host tool dos_frame_tool; the rest is the test's own.

DOS_DIR=$1
DOS_MISSING=$2
FRAME_TOOL=$3
shift 3

skip() {
  echo "SKIPPED: $*"
  exit 77
}

fail() {
  echo "FAIL: $*"
  exit 1
}

[ -z "$DOS_MISSING" ] || skip "the DOS program is not built: $DOS_MISSING"

# Skips unless every named program is installed.
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (see scripts/deps.sh test)"
  done
}

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/minutemark-dos.XXXXXX")
STARTED_PIDS=""
cleanup() {
  for pid in $STARTED_PIDS; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
  tenths=$1
  shift
  while ! "$@" 2>/dev/null; do
    tenths=$((tenths - 1))
    [ "$tenths" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Row $2 (from 1) of a saved text screen $1, character bytes only, trailing
# blanks removed.
screen_row() {
  od -An -v -tu1 -w2 "$1" | LC_ALL=C awk -v row="$2" '
    NR > (row - 1) * 80 && NR <= row * 80 { printf "%c", $1 }' | sed 's/ *$//'
}
