#!/bin/bash
# The Debian package as a user gets it: made by cpack from this build, its
# control fields and files, and the program run from a scratch root that the
# package is unpacked into.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
# shellcheck source=SCRIPTDIR/../check_lib.sh
source "$(dirname "$0")/../check_lib.sh"

build=$(realpath "$1")
source=$(realpath "$(dirname "$0")/../..")
need_tools "Debian packages cmake, dpkg-dev" cpack dpkg-deb dpkg-shlibdeps
need_manual "$build/doc/minutemark.1.gz"
check_setup

# Made apart from the build folder's own packages.
if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
version=$("$build/minutemark" --version | cut -d' ' -f2)
deb="$work/out/minutemark_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL: no $deb; made: $(ls "$work/out")"; exit 1; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Dependencies as dpkg-shlibdeps computes them: the libraries' packages with
# the versions their symbols need.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# libgpiod and ALSA when the program was built with them.
libraries="libc6 libstdc++6 libncursesw6"
needed=$(objdump -p "$build/minutemark" | grep NEEDED)
[[ "$needed" == *libgpiod* ]] && libraries="$libraries libgpiod2"
[[ "$needed" == *libasound* ]] && libraries="$libraries libasound2"
for library in $libraries; do
  [[ ", $depends" == *", $library (>= "[0-9]* ]] || fail "Depends lacks $library: $depends"
done
# tzdata, which no library brings: the zones and the leap-second list.
[[ ", $depends," == *", tzdata,"* ]] || fail "Depends lacks tzdata: $depends"
# apt search finds it by the name of any code it sends.
description=$(dpkg-deb -f "$deb" Description)
for code in DCF77 MSF WWVB JJY; do
  [[ "$description" == *"$code"* ]] || fail "Description lacks $code: $description"
done
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ "$maintainer" == *" <"*@*.*">" && "$maintainer" != *@localhost* ]] ||
  fail "Maintainer has no address one could write to: $maintainer"

# Exactly these files: no DOS program, no tests.
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
expected="./usr/bin/minutemark
./usr/lib/systemd/system-generators/minutemark-gpio-group
./usr/lib/systemd/system/minutemark.service
./usr/share/bash-completion/completions/minutemark
./usr/share/doc/minutemark/README.md
./usr/share/doc/minutemark/copyright
./usr/share/man/man1/minutemark.1.gz"
[ "$files" = "$expected" ] || fail "files: $files"

root="$work/root"
dpkg -x "$deb" "$root"
program="$root/usr/bin/minutemark"
[ "$("$program" --version)" = "minutemark $version" ] || fail "--version: $("$program" --version)"
# Read whole: a help text longer than a pipe's write would meet a reader
# that has gone (head -1), and the program would end on SIGPIPE.
help=$("$program" --help)
[[ "$help" == "Usage: minutemark "* ]] || fail "--help: ${help%%$'\n'*}"
# Stripped: no symbol table, no debugging sections.
if readelf -S "$program" | grep -Eq '\.(symtab|debug_info)'; then fail "the program is not stripped"; fi
# The service starts the program where the package puts it.
exec_start=$(sed -n 's/^ExecStart=//p' "$root/usr/lib/systemd/system/minutemark.service")
[ "${exec_start%% *}" = /usr/bin/minutemark ] || fail "ExecStart=$exec_start"
unit_description=$(sed -n 's/^Description=//p' "$root/usr/lib/systemd/system/minutemark.service")
for code in DCF77 MSF WWVB JJY; do
  [[ "$unit_description" == *"$code"* ]] || fail "the unit's Description lacks $code: $unit_description"
done
# Every line of the unit as systemd reads it, the program taken from the
# scratch root (systemd-analyze, where systemd is installed).
if command -v systemd-analyze >/dev/null; then
  mkdir "$work/unit"
  sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$root/usr/lib/systemd/system/minutemark.service" \
    >"$work/unit/minutemark.service"
  verdict=$(systemd-analyze verify --man=no "$work/unit/minutemark.service" 2>&1) && [ -z "$verdict" ] ||
    fail "systemd-analyze verify: $verdict"
else
  echo "(systemd-analyze is missing: the unit's lines are not checked)"
fi
# The licence, machine-readable: a DEP-5 header and, as its text, the
# repository's LICENSE without its title and copyright line.
copyright="$root/usr/share/doc/minutemark/copyright"
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format: $(head -1 "$copyright")"
grep -qx 'Copyright: 2026-2027 The minutemark developers' "$copyright" || fail "copyright names no holder"
licence=$(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//')
[ "$licence" = "$(tail -n +5 "$source/LICENSE")" ] || fail "copyright's licence text is not LICENSE's"
# systemd runs a generator only when it is executable.
generator="$root/usr/lib/systemd/system-generators/minutemark-gpio-group"
[ -x "$generator" ] || fail "the gpio generator is not executable"
zcat "$root/usr/share/man/man1/minutemark.1.gz" | grep -q '^\.TH "minutemark" "1"' ||
  fail "the manual page is not minutemark(1)"

check_end
