"""What a calendar application does to the calendar whose source UID is the
first argument, through Evolution Data Server on the session bus:
  add       adds the VEVENT on standard input; prints the new event's UID
  enable    switches the calendar on
  disable   switches it off (its events stay, unread)"""

import sys

import gi

gi.require_version('ECal', '2.0')
gi.require_version('EDataServer', '1.2')
gi.require_version('ICalGLib', '3.0')
from gi.repository import ECal, EDataServer, ICalGLib  # noqa: E402

uid, action = sys.argv[1], sys.argv[2]
registry = EDataServer.SourceRegistry.new_sync(None)
source = registry.ref_source(uid)
if source is None:
    sys.exit(f'no source {uid}')
if action == 'add':
    client = ECal.Client.connect_sync(source, ECal.ClientSourceType.EVENTS, 10, None)
    event = ICalGLib.Component.new_from_string(sys.stdin.read())
    _, new_uid = client.create_object_sync(event, ECal.OperationFlags.NONE, None)
    print(new_uid)
elif action in ('enable', 'disable'):
    source.set_enabled(action == 'enable')
    source.write_sync(None)
else:
    sys.exit(f'unknown action {action}')
