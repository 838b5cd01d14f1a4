#!/bin/bash
# The bash completion with bash-completion's own helpers, as readline would
# call it: options from the program's help, the kinds of --output and
# --frame, and the device nodes this machine has.
# Usage: completion_test.sh path/to/minutemark path/to/completion
set -euo pipefail

binary=$(realpath "$1")
script=$(realpath "$2")
library=/usr/share/bash-completion/bash_completion
if [ ! -f "$library" ]; then
  echo "SKIP: bash-completion is missing (Debian package bash-completion)"
  exit 77
fi
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# complete WORD...: the candidates, one a line, for the last word; the words
# are split as readline splits them (at ':' and '=' too).
complete() {
  bash --norc --noprofile -c '
    source "$1"
    source "$2" || exit 1
    shift 2
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    # The line as typed: no blank around the word breaks : and =.
    COMP_LINE=""
    previous=""
    for word in "$@"; do
      if [[ $word == [:=] || $previous == [:=] ]]; then
        COMP_LINE+=$word
      else
        COMP_LINE+="${COMP_LINE:+ }$word"
      fi
      previous=$word
    done
    COMP_POINT=${#COMP_LINE}
    compopt() { :; }  # works only inside a completion that readline runs
    _minutemark "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' completion "$library" "$script" "$binary" "$@" | sed '/^$/d' | sort
}

# expect "CANDIDATES, one a line" WORD...
expect() {
  local want=$1 got
  shift
  got=$(complete "$@")
  if [ "$got" != "$(printf '%s\n' "$want" | sed '/^$/d' | sort)" ]; then
    echo "FAIL: '$*' completes to:"
    echo "$got"
    echo "--- instead of:"
    echo "$want"
    failures=$((failures + 1))
  fi
}

# Every option of the help text, and only options.
options=$(complete "-")
for option in --output --device --trace --frame --start --offset --fast --minutes --no-screen \
  --quiet --realtime --list-outputs --active-low --carrier --help --version; do
  grep -qx -- "$option" <<<"$options" || { echo "FAIL: no $option in: $options"; failures=$((failures + 1)); }
done
grep -v -- '^-' <<<"$options" && { echo "FAIL: not an option above"; failures=$((failures + 1)); }
grep -x -- --list-words <<<"$options" && { echo "FAIL: the program's own option offered"; failures=$((failures + 1)); }

expect "--list-outputs" --li
expect "plain
standard" --frame ""
expect "standard" --frame s
expect "standard" --frame = s
expect "parport
none
serial:
gpio:
audio
audio:
wav:" --output ""
expect "audio
audio:" --output a
expect "LPT2
LPT3" LPT
expect "" --start ""
# The values of the options that take numbers, times or dates: none, not a port word.
for option in --seed --offset --minutes --dut1 --carrier --leap-second --start; do
  expect "" "$option" ""
  expect "" "$option" = ""
done
# Codes and faults as the program names them.
expect "bpc
dcf77
msf
wwvb
jjy" --code ""
expect "drop:
drop-mark" --impair dr
expect "parity
parity:" --impair parity
expect "" --impair flip : 3
expect "" --impair "flip:3"
# Files after the options that take one, whatever their name.
touch "$work/list.txt" "$work/trace.vcd"
expect "$work/list.txt" --leap-seconds "$work/li"
expect "$work/trace.vcd" --trace "$work/tr"
# The nodes that exist here, however many: readline gets what follows the colon.
serial=$(ls -d /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* 2>/dev/null || true)
expect "$serial" --output serial : ""
expect "$(grep '^/dev/ttyS' <<<"$serial" || true)" --output serial : /dev/ttyS
expect "$(ls -d /dev/parport* 2>/dev/null || true)" --device ""
expect "$(ls -d /dev/gpiochip* 2>/dev/null | sed 's|^/dev/||; s|$|:|' || true)" --output gpio : ""
expect "" --output wav : /nonexistent/

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
