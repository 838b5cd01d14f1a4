# shellcheck shell=bash
# Fresh Debian 12 systems in a folder, for CI and the package's systemd test:
# made by mmdebstrap, with the kernel's file systems mounted, and taken down
# again on every way out. Needs root, mmdebstrap and util-linux (mount,
# findmnt, unshare, nsenter). Source it, then call chroot_make; the caller's
# EXIT trap calls chroot_remove.

# chroot_make DIR [PACKAGE,...]: a minimal Debian 12 (apt, plus the
# packages) in DIR, which must not exist yet, mounted on itself (systemd's
# sandboxing needs its root to be a mount point) with /sys, /dev and tmpfs
# /run and /tmp. /proc is left to the caller: a host's /proc (chroot_proc)
# or one of a new PID namespace (unshare --mount-proc).
chroot_make() {
  local dir=$1
  chroot_dirs+=("$dir")
  mmdebstrap --quiet --variant=apt --include="ca-certificates${2:+,$2}" bookworm "$dir" || return 1
  mount --bind "$dir" "$dir"
  mount -t sysfs sysfs "$dir/sys"
  # The host's devices, pseudo-terminals included (a terminal for a run,
  # a pseudo-terminal pair for a test); changes below stay out of the host.
  mount --rbind /dev "$dir/dev"
  mount --make-rslave "$dir/dev"
  mount -t tmpfs tmpfs "$dir/run"
  mount -t tmpfs tmpfs "$dir/tmp"
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
}

# chroot_proc DIR: the host's /proc in DIR, for commands run with chroot.
chroot_proc() { mount -t proc proc "$1/proc"; }

# chroot_remove: unmounts every chroot made, innermost first, and deletes
# it; a folder that still has a mount is left, with a line saying so, never
# deleted through into the host's /dev (status 1 then).
chroot_remove() {
  local dir left=0
  for dir in "${chroot_dirs[@]}"; do
    [ -d "$dir" ] || continue
    findmnt -rn -o TARGET | grep -E "^$dir(/|\$)" | sort -r | while read -r target; do
      umount "$target" 2>/dev/null || umount -l "$target"
    done
    if findmnt -rn -o TARGET | grep -qE "^$dir(/|\$)"; then
      echo "chroot: $dir still has mounts; left in place" >&2
      left=1
    else
      rm -rf --one-file-system "$dir"
    fi
  done
  return "$left"
}
chroot_dirs=()
