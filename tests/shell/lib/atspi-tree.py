#!/usr/bin/env python3
"""Prints the accessible tree of one application as JSON, as a screen reader
finds it on the session's accessibility bus: each object's role, name, and
whether it is showing, focusable or focused. Usage: atspi-tree.py APP_NAME"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MAX_DEPTH = 40
MAX_OBJECTS = 4000


def describe(obj, depth, count):
    if depth > MAX_DEPTH or count[0] > MAX_OBJECTS:
        return None
    count[0] += 1
    try:
        states = obj.get_state_set()
        node = {
            "role": obj.get_role_name(),
            "name": obj.get_name() or "",
            "showing": states.contains(Atspi.StateType.SHOWING),
            "focusable": states.contains(Atspi.StateType.FOCUSABLE),
            "focused": states.contains(Atspi.StateType.FOCUSED),
            "children": [],
        }
        for i in range(obj.get_child_count()):
            child = obj.get_child_at_index(i)
            if child is not None:
                described = describe(child, depth + 1, count)
                if described is not None:
                    node["children"].append(described)
        return node
    except gi.repository.GLib.Error:
        return None


def main():
    wanted = sys.argv[1]
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == wanted:
            print(json.dumps(describe(app, 0, [0])))
            return 0
    print("null")
    return 0


if __name__ == "__main__":
    sys.exit(main())
