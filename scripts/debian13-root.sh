#!/usr/bin/env bash
# Builds, once, the Debian 13 (trixie) root the Wayland tests start today's
# desktops in (GNOME Shell 48, kwin 6.3, sway 1.10), and reuses it afterwards.
#
# The root lives outside the checkout, in ${PEMI_RIG_CACHE:-/var/cache/pemi-rigs}/trixie,
# and holds a hash of what it was built from; a different package list or
# mirror builds it again. It is built in a temporary directory next to it and
# renamed into place only when complete, so a build that is stopped half way
# never leaves a root that looks ready. When it is ready, trixie.ready is
# touched beside it.
#
# Without root, or when the archive cannot be reached, it says so and exits 0:
# the tests of those desktops then skip with their own message.
set -euo pipefail

CACHE=${PEMI_RIG_CACHE:-/var/cache/pemi-rigs}
ROOT=$CACHE/trixie
SUITE=trixie
MIRROR=${PEMI_DEBIAN_MIRROR:-http://deb.debian.org/debian}

# The desktops and what the rigs run inside them: Xwayland, the bus, the
# helpers' Python with GTK 3 (the window below, mutter's input and screenshot
# calls), sway's screenshot and key tools, X tools, ImageMagick for pixels,
# Xvfb for desktops that run in an X window, the pet's own libraries and the
# WebDriver that starts it (its automation must match the root's WebKit).
PACKAGES=(
  gnome-shell mutter kwin-wayland sway xwayland
  dbus dbus-daemon python3-gi python3-gi-cairo gir1.2-gtk-3.0
  grim wtype xdotool x11-utils x11-xserver-utils xauth xvfb imagemagick
  libwebkit2gtk-4.1-0 webkit2gtk-driver libgtk-layer-shell0 libsecret-1-0 libsqlite3-0
  fonts-noto-color-emoji
)

WANTED=$(printf '%s\n' "$SUITE" "$MIRROR" "${PACKAGES[@]}" | sha256sum | cut -d' ' -f1)
STAMP=.pemi-rig-packages

if [ -f "$ROOT/$STAMP" ] && [ "$(cat "$ROOT/$STAMP")" = "$WANTED" ]; then
  echo "Debian 13 root is ready: $ROOT"
  touch "$CACHE/trixie.ready" 2>/dev/null || true
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: building the Debian 13 root needs root (debootstrap, chroot); the Debian 13 desktops' tests will skip"
  exit 0
fi
if ! curl -fsS --max-time 30 -o /dev/null "$MIRROR/dists/$SUITE/Release"; then
  echo "SKIPPED: the Debian archive ($MIRROR) cannot be reached; the Debian 13 desktops' tests will skip"
  exit 0
fi
command -v debootstrap >/dev/null || {
  echo "debootstrap is missing: run scripts/install-deps.sh" >&2
  exit 1
}

# The build's mounts (/proc, /dev, /sys in the new root) live in a mount
# namespace of its own: a build that is killed leaves none behind.
if [ -z "${PEMI_RIG_UNSHARED:-}" ]; then
  PEMI_RIG_UNSHARED=1 exec unshare --mount --propagation private -- "$0" "$@"
fi

mkdir -p "$CACHE"
# One build at a time; what a stopped build left is removed first.
exec 9>"$CACHE/.lock"
flock 9
for stale in "$CACHE"/trixie.building.* "$CACHE"/trixie.old.*; do
  [ -e "$stale" ] || continue
  echo "removing what an unfinished build left: $stale"
  findmnt -rn -o TARGET | grep -F "$stale/" | sort -r | xargs -r umount -l
  rm -rf --one-file-system "$stale"
done
building=$(mktemp -d "$CACHE/trixie.building.XXXXXX")

unmountAll() {
  local dir=$1
  for mounted in sys dev/pts dev proc; do
    mountpoint -q "$dir/$mounted" && umount -l "$dir/$mounted"
  done
  return 0
}
# --one-file-system: nothing bound into the root is ever deleted with it.
removeRoot() {
  unmountAll "$1"
  rm -rf --one-file-system "$1"
}
trap 'removeRoot "$building"' EXIT

echo "building the Debian 13 root in $building (debootstrap $SUITE from $MIRROR)"
debootstrap --variant=minbase "$SUITE" "$building" "$MIRROR"

mount -t proc proc "$building/proc"
mount --bind /dev "$building/dev"
mount --bind /dev/pts "$building/dev/pts"
mount --bind /sys "$building/sys"
chroot "$building" apt-get update
chroot "$building" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${PACKAGES[@]}"
chroot "$building" apt-get clean
unmountAll "$building"

# mktemp made it 700: the rig's own user must reach / inside it.
chmod 755 "$building"
chmod 1777 "$building/tmp"
mkdir -p "$building/tmp/.X11-unix"
chmod 1777 "$building/tmp/.X11-unix"
echo "$WANTED" >"$building/$STAMP"

rm -f "$CACHE/trixie.ready"
if [ -d "$ROOT" ]; then
  old=$(mktemp -d "$CACHE/trixie.old.XXXXXX")
  mv "$ROOT" "$old/root"
  removeRoot "$old/root"
  rmdir "$old"
fi
mv "$building" "$ROOT"
trap - EXIT
touch "$CACHE/trixie.ready"
echo "Debian 13 root is ready: $ROOT ($(du -sh --one-file-system "$ROOT" | cut -f1))"
