#!/bin/sh
# in-root.sh ROOT DIR... -- COMMAND [ARG...]: runs COMMAND inside the Debian
# root ROOT, in a mount namespace of its own, so the binds below end with it
# (only their empty mount points stay in the root). /proc, /dev and /sys as a system has
# them (GNOME Shell needs /sys to start its X11 services); /tmp and /home are
# the host's, so sockets, X displays, runtime directories and the rig user's
# home are the same inside and out; each DIR (the checkout, the pet's build)
# at its own path. Each step execs the next: the child's pid is COMMAND's.
set -eu
root=$1
shift
binds=
while [ "$1" != -- ]; do
  binds="$binds $1"
  shift
done
shift
exec unshare --mount --propagation private -- /bin/sh -c '
  set -eu
  root=$1
  binds=$2
  shift 2
  mount --rbind /proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --rbind /sys "$root/sys"
  for dir in /tmp /home $binds; do
    mkdir -p "$root$dir"
    mount --bind "$dir" "$root$dir"
  done
  exec /usr/sbin/chroot "$root" "$@"
' in-root "$root" "$binds" "$@"
