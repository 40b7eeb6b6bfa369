#!/usr/bin/env python3
# An ordinary Wayland window for the pet to sit above: it fills its screen,
# is painted one flat colour, and prints every button press it gets as
# "press BUTTON X Y" (window coordinates) on standard output.
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402


def on_press(_widget, event):
    print(f"press {event.button} {int(event.x)} {int(event.y)}", flush=True)
    return True


def main():
    title = sys.argv[1] if len(sys.argv) > 1 else "below"
    window = Gtk.Window(title=title)
    window.set_default_size(1920, 1080)
    window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
    window.connect("button-press-event", on_press)
    css = Gtk.CssProvider()
    css.load_from_data(b"window { background-color: #228b22; }")
    Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    window.maximize()
    print("shown", flush=True)
    Gtk.main()


main()
