#!/usr/bin/env python3
"""Prints, one JSON line each, every notification that comes to show on the
session's accessibility bus: what a screen reader presents from a window that
is not active (Orca speaks "notification" and its name). Runs until killed;
prints "listening" once it listens. Usage: atspi-notifications.py"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def on_event(event):
    try:
        source = event.source
        if event.detail1 != 1 or source.get_role() != Atspi.Role.NOTIFICATION:
            return
        app = source.get_application()
        print(json.dumps({"app": app.get_name() if app else "", "name": source.get_name()}), flush=True)
    except gi.repository.GLib.Error:
        pass


listener = Atspi.EventListener.new(on_event)
listener.register("object:state-changed:showing")
print("listening", flush=True)
Atspi.event_main()
sys.exit(0)
