#!/bin/bash
# The picture of --plot in a real browser: headless Chromium renders it (the
# screenshot is a PNG with far more in it than a blank page of the same
# size) and its document holds 60 labelled seconds, with no XML error.
# Skipped (77) without chromium.
# Usage: plot_browser_test.sh path/to/minutemark
set -euo pipefail
# shellcheck source=SCRIPTDIR/../check_lib.sh
source "$(dirname "$0")/../check_lib.sh"

binary=$(realpath "$1")
need_tools "Debian package chromium" chromium
check_setup

TZ=UTC "$binary" --no-screen --fast --output none --start '2027-01-02 12:00:00' --minutes 1 \
  --impair flip:30 --plot "$work/plot.svg" >/dev/null </dev/null || fail "run: status $?"
width=$(grep -o '<svg [^>]*width="[0-9]*"' "$work/plot.svg" | grep -o '[0-9]*"$' | tr -d '"')
height=$(grep -o '<svg [^>]*height="[0-9]*"' "$work/plot.svg" | grep -o '[0-9]*"$' | tr -d '"')
cat >"$work/blank.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="$width" height="$height"><rect width="100%" height="100%" fill="#fff"/></svg>
SVG

browser=(chromium --headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$work/profile"
  --window-size="$width,$height")
[ "$(id -u)" != 0 ] || browser+=(--no-sandbox)
for page in plot blank; do
  timeout 120 "${browser[@]}" --screenshot="$work/$page.png" "file://$work/$page.svg" \
    >"$work/$page.out" 2>&1 || fail "screenshot of $page: status $?: $(tail -3 "$work/$page.out")"
done
[ "$(head -c 8 "$work/plot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the screenshot is no PNG"
plot_bytes=$(stat -c %s "$work/plot.png")
blank_bytes=$(stat -c %s "$work/blank.png")
[ "$plot_bytes" -gt $((blank_bytes * 4)) ] && [ "$plot_bytes" -gt 20000 ] ||
  fail "the screenshot looks blank: $plot_bytes bytes, a blank page $blank_bytes"

timeout 120 "${browser[@]}" --dump-dom "file://$work/plot.svg" >"$work/dom" 2>"$work/dom.err" ||
  fail "dump-dom: status $?: $(tail -3 "$work/dom.err")"
! grep -qi 'parsererror\|following errors' "$work/dom" || fail "the browser found XML errors"
[ "$(grep -o '<g class="second[^"]*" data-second="[0-9]*"' "$work/dom" | sort -u | wc -l)" = 60 ] ||
  fail "the browser's document has not 60 labelled seconds: $(grep -c data-second "$work/dom")"
grep -q 'class="second impaired" data-second="30"' "$work/dom" || fail "second 30 is not marked"

check_end
