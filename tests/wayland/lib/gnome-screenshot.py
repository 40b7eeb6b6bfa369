#!/usr/bin/env python3
# A screenshot of what GNOME Shell shows, through its own screenshot
# interface on the session bus: PNG to the path given. The shell answers only
# callers it knows, by the bus name they own; this one takes the name of
# GNOME's screenshot tool, which is free on a test's own bus.
import sys

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
              GLib.Variant("(su)", ("org.gnome.Screenshot", 4)), None, 0, 5000)
ok, _ = bus.call_sync("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                      "Screenshot", GLib.Variant("(bbs)", (False, False, sys.argv[1])), None, 0, 10000).unpack()
sys.exit(0 if ok else 1)
