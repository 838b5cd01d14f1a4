# shellcheck shell=bash
# Shared by the test scripts that run checks in a scratch folder and count
# the failed ones. Source it, then call check_setup; end with check_end.

# need_tools HINT TOOL...: the test is skipped (status 77) when a tool is
# missing; HINT names the Debian packages that bring them.
need_tools() {
  local hint=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is missing ($hint)"
      exit 77
    fi
  done
}

# need_manual PAGE: the test is skipped when the manual page was not built.
need_manual() {
  if [ ! -f "$1" ]; then
    echo "SKIP: no manual page was built: scdoc is missing (Debian package scdoc)"
    exit 77
  fi
}

# check_setup: a fresh folder in `work`, removed on exit, and no failures yet.
check_setup() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  failures=0
}

# fail MESSAGE: says what failed and counts it.
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# check_end: status 1 with the count when a check failed.
check_end() {
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
