#!/usr/bin/env python3
"""Prints, as one JSON list, every item the session's Secret Service keeps:
its collection, label, attributes and secret text. Usage: keyring-items.py"""

import json

import gi

gi.require_version("Secret", "1")
from gi.repository import Secret  # noqa: E402

service = Secret.Service.get_sync(
    Secret.ServiceFlags.OPEN_SESSION | Secret.ServiceFlags.LOAD_COLLECTIONS, None
)
items = []
for collection in service.get_collections():
    collection.load_items_sync(None)
    for item in collection.get_items():
        item.load_secret_sync(None)
        secret = item.get_secret()
        items.append(
            {
                "collection": collection.get_label(),
                "label": item.get_label(),
                "attributes": dict(item.get_attributes()),
                "secret": secret.get_text() if secret is not None else None,
            }
        )
print(json.dumps(items))
