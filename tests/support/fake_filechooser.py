"""A stand-in for the desktop's FileChooser portal on a private session bus.

OpenFile answers through a Request object as the real portal does, after a
short pause, with the answer the test set (by default: the file named in
argv[1], or cancelled when none is given). Every call is recorded. The test
drives it through org.vornelle.test.FakeFileChooser on the same object:
Calls() returns the recorded calls as JSON, Answer(response, uri) sets what
later calls are answered.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

from portalrequest import ROOT, request_path, respond

CHOOSER = "org.freedesktop.portal.FileChooser"
TEST = "org.vornelle.test.FakeFileChooser"


def plain(value):
    """D-Bus values as JSON takes them (byte arrays as text)."""
    if isinstance(value, dbus.Array) and value.signature == "y":
        return bytes(value).decode("utf-8", "replace")
    if isinstance(value, (dbus.Array, dbus.Struct, list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, dbus.Dictionary):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.UInt32, dbus.Int32, dbus.UInt64, dbus.Int64, dbus.Byte)):
        return int(value)
    return str(value)


class Chooser(dbus.service.Object):
    def __init__(self, bus, uri):
        super().__init__(bus, ROOT)
        self.bus = bus
        self.calls = []
        self.response = 0 if uri else 1
        self.uri = uri

    @dbus.service.method(CHOOSER, in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def OpenFile(self, parent_window, title, options, sender=None):
        token = str(options.get("handle_token", "t"))
        request = request_path(sender, token)
        self.calls.append({"call": "OpenFile", "parent_window": str(parent_window),
                           "title": str(title), "options": plain(options)})
        results = {"uris": dbus.Array([self.uri], signature="s")} if self.response == 0 else {}
        respond(self.bus, request, self.response, results, delay_ms=50)
        return dbus.ObjectPath(request)

    @dbus.service.method(TEST, in_signature="", out_signature="s")
    def Calls(self):
        return json.dumps(self.calls)

    @dbus.service.method(TEST, in_signature="us", out_signature="")
    def Answer(self, response, uri):
        self.response = int(response)
        self.uri = str(uri)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    Chooser(bus, sys.argv[1] if len(sys.argv) > 1 else "")
    # The name last, so that whoever sees it finds the object there.
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
