#!/usr/bin/env bash
# Installs what is missing, builds Pemi and starts it.
#
# With a display ($DISPLAY; on Wayland desktops XWayland provides one), Pemi
# simply runs there until its window is closed. Without one, it runs on a
# private Xvfb desktop with openbox and xcompmgr, waits until the pet is on
# screen, saves a screenshot of its window, prints the file's path and stops
# again (PEMI_KEEP_RUNNING=1 keeps it running until Ctrl-C).
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD_DIR=${PEMI_BUILD_DIR:-build}
BINARY="$ROOT/$BUILD_DIR/pemi-pet"

./scripts/install-deps.sh
cmake -S desktop -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" --target pemi-pet -j "$(nproc)"

if [ -n "${DISPLAY:-}" ]; then
  exec "$BINARY"
fi

# Headless: a desktop of our own. Every helper is stopped by its own pid.
work=$(mktemp -d "${TMPDIR:-/tmp}/pemi-run.XXXXXX")
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

exec 3> >(cat >"$work/display")
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start (see $work/xvfb.log)" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xcompmgr >"$work/xcompmgr.log" 2>&1 &
pids+=($!)
sleep 0.5

# Only the root colour where the window will be, to tell when the orb is drawn.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 rgb:- 2>/dev/null | od -An -tx1 | tr -d ' \n'; }

"$BINARY" >"$work/pemi.log" 2>&1 &
pemi=$!
pids+=("$pemi")

window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Pemi$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$pemi" 2>/dev/null || { cat "$work/pemi.log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "the pet window did not appear (see $work/pemi.log)" >&2; exit 1; }

geometry() {
  xwininfo -id "$window" | awk '
    /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 }
    END { print x, y, w, h }'
}
# The page boots, resizes and tucks the window, then draws: wait for a
# settled window whose centre is no longer the bare desktop.
desktop=$(pixel 1 1)
for _ in $(seq 150); do
  read -r x y w h < <(geometry)
  sleep 0.2
  read -r x2 y2 w2 h2 < <(geometry)
  if [ "$x $y $w $h" = "$x2 $y2 $w2 $h2" ] && [ "$(pixel $((x + w / 2)) $((y + h / 2)))" != "$desktop" ]; then
    break
  fi
done

shot="$ROOT/$BUILD_DIR/pemi-window.png"
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot"
echo "Pemi is running on $DISPLAY; its window ($w x $h at $x,$y): $shot"

if [ "${PEMI_KEEP_RUNNING:-0}" = 1 ]; then
  echo "Ctrl-C stops it."
  wait "$pemi"
fi
