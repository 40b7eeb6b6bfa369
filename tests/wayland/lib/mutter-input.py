#!/usr/bin/env python3
# Pointer and keys for GNOME's compositor, through its remote-desktop D-Bus
# interface (org.gnome.Mutter.RemoteDesktop) on the session bus. Reads one
# command a line on standard input and answers "ok" or "error: ..." a line:
#   move X Y      the pointer to layout coordinates X, Y
#   press / release   the left button
#   key KEYSYM    a key pressed and released (X keysym, decimal)
#   type TEXT     the text's characters as keys (Latin-1 keysyms are the
#                 characters' own codes)
# Without a screen-cast stream the session moves the pointer only relatively:
# the first move pushes it into the top-right corner, where it stops, and
# then goes the whole way; later moves go from where the last one ended (a
# jump through the corner would drag a held window along). The compositor
# adds no acceleration to these, and stops the pointer at the screen's edges.
# (The top-left corner would open GNOME's overview.) The arguments are the
# screen's width and height.
import sys
import time

from gi.repository import Gio, GLib

BTN_LEFT = 0x110
FAR = 100000

bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(path, iface, method, args=None, signature=None):
    value = GLib.Variant(signature, args) if signature else None
    return bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, iface, method, value, None, 0, 5000).unpack()


SESSION_IFACE = "org.gnome.Mutter.RemoteDesktop.Session"
session = call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession")[0]
call(session, SESSION_IFACE, "Start")
# Events sent at once after the start may be dropped.
time.sleep(0.5)


WIDTH = int(sys.argv[1])
HEIGHT = int(sys.argv[2])
at = None


def move(x, y):
    global at
    x = min(max(x, 0), WIDTH - 1)
    y = min(max(y, 0), HEIGHT - 1)
    if at is None:
        call(session, SESSION_IFACE, "NotifyPointerMotionRelative", (FAR, -FAR), "(dd)")
        at = (WIDTH - 1, 0)
    call(session, SESSION_IFACE, "NotifyPointerMotionRelative", (x - at[0], y - at[1]), "(dd)")
    at = (x, y)


def button(pressed):
    call(session, SESSION_IFACE, "NotifyPointerButton", (BTN_LEFT, pressed), "(ib)")


def key(keysym):
    for pressed in (True, False):
        call(session, SESSION_IFACE, "NotifyKeyboardKeysym", (keysym, pressed), "(ub)")


# The session's keyboard comes into being with its first key, which is lost:
# a Shift, pressed and released, spends it.
key(0xffe1)
time.sleep(0.2)
print("ready", flush=True)
for line in sys.stdin:
    words = line.split()
    try:
        if words[0] == "move":
            move(float(words[1]), float(words[2]))
        elif words[0] in ("press", "release"):
            button(words[0] == "press")
        elif words[0] == "key":
            key(int(words[1]))
        elif words[0] == "type":
            for char in line[len("type "):].rstrip("\n"):
                key(ord(char))
        else:
            raise ValueError(f"unknown command {words[0]}")
        print("ok", flush=True)
    except Exception as error:  # the caller reads the reason
        print(f"error: {error}", flush=True)
call(session, SESSION_IFACE, "Stop")
