#!/bin/sh
# Installs what minutemark needs on Debian 12: `deps.sh` to build, run and
# package it, `deps.sh test` also for its tests, `deps.sh bench` for
# bench/run.sh and bench/wakeup.sh; `deps.sh install FILE.deb` installs a package file made by
# cpack, with what it depends on. Run it as root, or as a user with sudo (it
# asks sudo then).
# Each purpose has its own list below; a new need is one word in one of them.
set -eu

# The program: compiler, build tools, the libraries it links.
build="cmake make g++ pkg-config libncurses-dev libgpiod-dev libasound2-dev"
# The zones and the leap-second list the program reads.
run="tzdata"
# The manual page (scdoc); the Debian package: dpkg-shlibdeps (dpkg-dev) and
# cpack's check of the binary's type (file).
package="scdoc dpkg-dev file"
# The unit tests (GoogleTest) and the scripts on a real terminal and decoder;
# script (bsdutils) gives a test a terminal without tmux.
test="libgtest-dev libgmock-dev tmux faketime sigrok-cli bsdutils"
# The manual page's lint, the shell completion's test, the unit's check
# (systemd-analyze).
test="$test man-db groff-base mandoc bash-completion systemd"
# A real browser renders --plot's picture in a test.
test="$test chromium"
# MINUTEMK.COM (clang 16-bit mode, 32-bit C++ headers) and its tests in DOSBox and qemu.
test_dos="clang-14 g++-12-multilib dosbox xvfb xdotool qemu-system-x86"
bench="stress-ng rt-tests"

packages="$build $run $package"
deb=""
case "${1:-}" in
  "") ;;
  test) packages="$packages $test $test_dos" ;;
  bench) packages="$packages $bench" ;;
  install)
    [ $# -eq 2 ] || { echo "usage: $0 install FILE.deb" >&2; exit 2; }
    # apt-get takes a file, rather than a package's name, by its path.
    case "$2" in /* | ./* | ../*) deb=$2 ;; *) deb=./$2 ;; esac
    [ -f "$deb" ] || { echo "$0: no package file $deb" >&2; exit 1; } ;;
  *) echo "usage: $0 [test|bench|install FILE.deb]" >&2; exit 2 ;;
esac

as_root=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "$0: run it as root, or install sudo" >&2; exit 1; }
  as_root=sudo
fi
if [ -n "$deb" ]; then
  exec $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb"
fi
$as_root apt-get update -qq
# sudo clears the environment: env sets the front end after it.
# shellcheck disable=SC2086 # the lists are words
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $packages >/dev/null
