"""A stand-in for the desktop's StatusNotifierWatcher on a private session bus.

It records every item that registers and answers IsStatusNotifierHostRegistered
(true unless started with --no-host). The test reads the items through
org.vornelle.test.FakeWatcher.Items() on the same object, as JSON.

With --notifications it is a notification server instead, recording each
Notify call (read through org.vornelle.test.FakeWatcher.Items() too).
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"


class Watcher(dbus.service.Object):
    def __init__(self, bus, host):
        super().__init__(bus, PATH)
        self.items = []
        self.host = host

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # A name, or an object path on the caller's connection.
        item = f"{sender}{service}" if service.startswith("/") else str(service)
        self.items.append({"service": str(service), "sender": str(sender)})
        self.StatusNotifierItemRegistered(item)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[str(name)]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"IsStatusNotifierHostRegistered": dbus.Boolean(self.host),
                "ProtocolVersion": dbus.Int32(0),
                "RegisteredStatusNotifierItems": dbus.Array(
                    [i["service"] for i in self.items], signature="s")}

    @dbus.service.method("org.vornelle.test.FakeWatcher", in_signature="", out_signature="s")
    def Items(self):
        return json.dumps(self.items)


class Notifications(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.calls = []

    @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i",
                         out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        self.calls.append({"app": str(app_name), "summary": str(summary), "body": str(body)})
        return dbus.UInt32(len(self.calls))

    @dbus.service.method("org.vornelle.test.FakeWatcher", in_signature="", out_signature="s")
    def Items(self):
        return json.dumps(self.calls)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if "--notifications" in sys.argv:
        Notifications(bus)
        service = "org.freedesktop.Notifications"
    else:
        Watcher(bus, "--no-host" not in sys.argv)
        service = WATCHER
    # The name last, so that whoever sees it finds the object there.
    name = dbus.service.BusName(service, bus)
    print("watching", flush=True)
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
