"""A stand-in for the desktop's Settings portal on a private session bus.

Serves org.freedesktop.portal.Settings (Read and ReadOne) at
/org/freedesktop/portal/desktop with one value, org.freedesktop.appearance
color-scheme (argv[1]: 0 none, 1 dark, 2 light). The test changes it with
`gdbus call ... --method org.vornelle.test.FakeAppearance.Set <u>`, which
emits SettingChanged as the real portal does.
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SETTINGS = "org.freedesktop.portal.Settings"
CONTROL = "org.vornelle.test.FakeAppearance"
ROOT = "/org/freedesktop/portal/desktop"
GROUP = "org.freedesktop.appearance"
KEY = "color-scheme"


class Portal(dbus.service.Object):
    def __init__(self, bus, scheme):
        super().__init__(bus, ROOT)
        self.scheme = scheme

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def ReadOne(self, group, key):
        if group != GROUP or key != KEY:
            raise dbus.DBusException("no such setting",
                                     name="org.freedesktop.portal.Error.NotFound")
        return dbus.UInt32(self.scheme)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def Read(self, group, key):
        self.ReadOne(group, key)
        return dbus.UInt32(self.scheme, variant_level=2)

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, group, key, value):
        pass

    @dbus.service.method(CONTROL, in_signature="u")
    def Set(self, scheme):
        self.scheme = int(scheme)
        self.SettingChanged(GROUP, KEY, dbus.UInt32(self.scheme, variant_level=1))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, int(sys.argv[1]) if len(sys.argv) > 1 else 0)
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, portal


if __name__ == "__main__":
    main()
