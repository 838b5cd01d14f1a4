#!/bin/sh
# Installs what minutemark needs on Debian 12: `deps.sh` to build and run it,
# `deps.sh test` also for its tests, `deps.sh bench` for bench/run.sh. Uses
# sudo when not run as root.
set -eu
packages="cmake make g++ pkg-config libncurses-dev libgpiod-dev libasound2-dev"
# The manual page (scdoc) and the Debian package (dpkg-shlibdeps); the zones
# and the leap-second list the program reads (tzdata).
packages="$packages scdoc dpkg-dev tzdata"
if [ "${1:-}" = test ]; then
  # script (bsdutils) gives a test a terminal without tmux.
  packages="$packages libgtest-dev libgmock-dev tmux faketime sigrok-cli bsdutils"
  # The manual page's lint and the shell completion's test.
  packages="$packages man-db groff-base mandoc bash-completion"
  packages="$packages chromium"  # renders --plot's picture in a test
  # MINUTEMK.COM (clang 16-bit mode, 32-bit C++ headers) and its tests in DOSBox and qemu.
  packages="$packages clang-14 g++-12-multilib dosbox xvfb xdotool qemu-system-x86"
fi
if [ "${1:-}" = bench ]; then
  packages="$packages stress-ng"
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $packages >/dev/null
