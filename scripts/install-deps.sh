#!/usr/bin/env bash
# Installs what building and testing Pemi needs on Debian 12, skipping what is
# already there, then the npm dependencies when node_modules is missing or
# older than package-lock.json. Safe to run repeatedly.
set -euo pipefail

cd "$(dirname "$0")/.."

BUILD_PACKAGES=(
  cmake make g++ pkg-config
  libwebkit2gtk-4.1-dev libgtk-3-dev libbrotli-dev libgtk-layer-shell-dev libwayland-dev
  libegl-dev libgles-dev libsoup-3.0-dev libsecret-1-dev
  nlohmann-json3-dev libgtest-dev libical-dev libecal2.0-dev libedataserver1.2-dev libsqlite3-dev
  librsvg2-bin dpkg-dev
)
TEST_PACKAGES=(
  clang-format sqlite3
  xvfb openbox xcompmgr xdotool x11-utils x11-xserver-utils imagemagick
  chromium webkit2gtk-driver xclip dbus-daemon libglib2.0-bin python3-gi gir1.2-gtk-3.0 wmctrl
  fonts-noto-color-emoji
  xserver-xorg-core xserver-xorg-video-dummy
  desktop-file-utils appstream man-db
  evolution-data-server gir1.2-ecal-2.0
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  gnome-keyring gir1.2-secret-1
)
# The Wayland desktops the tests run Pemi on, all headless: wlroots (sway,
# with grim for screenshots and wtype for keys), GNOME Shell (mutter inside)
# and KDE's kwin, each with Xwayland; debootstrap builds the Debian 13 root
# their current versions run in (scripts/debian13-root.sh).
WAYLAND_TEST_PACKAGES=(
  sway grim wtype xwayland
  gnome-shell
  kwin-wayland
  debootstrap
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

is_installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

missing=()
for pkg in "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WAYLAND_TEST_PACKAGES[@]}"; do
  is_installed "$pkg" || missing+=("$pkg")
done
# Any recent Node.js will do; Debian's is only a fallback.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# npm ci records what it installed in node_modules/.package-lock.json.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
