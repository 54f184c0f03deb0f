"""A stand-in for the desktop's GlobalShortcuts portal on a private session bus.

It answers CreateSession and BindShortcuts through Request objects as the real
portal does, records every call, and on request emits Activated. The test
drives it through org.vornelle.test.FakePortal on the same object:
Calls() returns the recorded calls as JSON, Activate(id) emits Activated for
the live session, Refuse(b) makes later requests answer "cancelled".
"""
import json
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from portalrequest import ROOT, request_path, respond  # noqa: E402

PORTAL = "org.freedesktop.portal.GlobalShortcuts"
SESSION = "org.freedesktop.portal.Session"


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, ROOT)
        self.bus = bus
        self.calls = []
        self.sessions = []
        self.refuse = False

    def _respond(self, path, response, results):
        respond(self.bus, path, response, results)

    @staticmethod
    def _request_path(sender, token):
        return request_path(sender, token)

    @dbus.service.method(PORTAL, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        request = self._request_path(sender, str(options["handle_token"]))
        session = f"{ROOT}/session/{sender[1:].replace('.', '_')}/{options['session_handle_token']}"
        self.calls.append({"call": "CreateSession", "session": session})
        if self.refuse:
            self._respond(request, 1, {})
        else:
            self.sessions.append(session)
            self._respond(request, 0, {"session_handle": dbus.ObjectPath(session)})
        return dbus.ObjectPath(request)

    @dbus.service.method(PORTAL, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        request = self._request_path(sender, str(options["handle_token"]))
        self.calls.append({"call": "BindShortcuts", "session": str(session),
                           "shortcuts": [[str(i), {str(k): str(v) for k, v in p.items()}]
                                         for i, p in shortcuts]})
        self._respond(request, 1 if self.refuse else 0, {"shortcuts": dbus.Array(
            [], signature="(sa{sv})")})
        return dbus.ObjectPath(request)

    @dbus.service.signal(PORTAL, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.method("org.vornelle.test.FakePortal", in_signature="", out_signature="s")
    def Calls(self):
        return json.dumps(self.calls)

    @dbus.service.method("org.vornelle.test.FakePortal", in_signature="s", out_signature="")
    def Activate(self, shortcut_id):
        if self.sessions:
            self.Activated(dbus.ObjectPath(self.sessions[-1]), shortcut_id, dbus.UInt64(0),
                           dbus.Dictionary({}, signature="sv"))

    @dbus.service.method("org.vornelle.test.FakePortal", in_signature="b", out_signature="")
    def Refuse(self, on):
        self.refuse = bool(on)


class Sessions(dbus.service.FallbackObject):
    def __init__(self, bus, portal):
        super().__init__(bus, ROOT + "/session")
        self.portal = portal

    @dbus.service.method(SESSION, in_signature="", out_signature="", rel_path_keyword="rel")
    def Close(self, rel=None):
        path = ROOT + "/session" + rel
        self.portal.calls.append({"call": "Close", "session": path})
        if path in self.portal.sessions:
            self.portal.sessions.remove(path)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus)
    Sessions(bus, portal)
    # The name last, so that whoever sees it finds the objects there.
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
