"""Adds the VEVENT on standard input to the calendar whose source UID is the
first argument, through Evolution Data Server on the session bus, as a
calendar application would; prints the new event's UID."""

import sys

import gi

gi.require_version('ECal', '2.0')
gi.require_version('EDataServer', '1.2')
gi.require_version('ICalGLib', '3.0')
from gi.repository import ECal, EDataServer, ICalGLib  # noqa: E402

registry = EDataServer.SourceRegistry.new_sync(None)
source = registry.ref_source(sys.argv[1])
if source is None:
    sys.exit(f'no source {sys.argv[1]}')
client = ECal.Client.connect_sync(source, ECal.ClientSourceType.EVENTS, 10, None)
event = ICalGLib.Component.new_from_string(sys.stdin.read())
_, uid = client.create_object_sync(event, ECal.OperationFlags.NONE, None)
print(uid)
