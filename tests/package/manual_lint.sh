#!/bin/bash
# The manual page as man-db and groff read it, with every warning on, and as
# mandoc checks it: nothing to say from either.
# Usage: manual_lint.sh path/to/minutemark.1
set -euo pipefail
# shellcheck source=SCRIPTDIR/../check_lib.sh
source "$(dirname "$0")/../check_lib.sh"

page=$1
need_tools "Debian packages man-db, groff-base, mandoc" man groff mandoc lexgrog
need_manual "$page"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "FAIL: man --warnings:"
  echo "$warnings"
  exit 1
fi
# mandoc's errors; its warnings are about the paragraph macros scdoc puts
# before headings and list ends, which every formatter skips.
if ! errors=$(mandoc -T lint -W error "$page" 2>&1) || [ -n "$errors" ]; then
  echo "FAIL: mandoc -T lint -W error:"
  echo "$errors"
  exit 1
fi
# The NAME line as apropos and whatis index it: `man -k` finds the page by
# the name of any code it sends.
name_line=$(lexgrog "$page")
[[ "$name_line" == *': "minutemark - send '* ]] || { echo "FAIL: lexgrog: $name_line"; exit 1; }
for code in DCF77 MSF WWVB JJY; do
  [[ "$name_line" == *"$code"* ]] || { echo "FAIL: the NAME line lacks $code: $name_line"; exit 1; }
done
echo "the manual page is clean"
