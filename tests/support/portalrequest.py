"""What the stand-in portals share: the Request path a call is answered on,
and the Response signal sent on it a little later, as the real portal does."""
import dbus
import dbus.lowlevel
from gi.repository import GLib

ROOT = "/org/freedesktop/portal/desktop"
REQUEST = "org.freedesktop.portal.Request"


def request_path(sender, token):
    return f"{ROOT}/request/{sender[1:].replace('.', '_')}/{token}"


def respond(bus, path, response, results, delay_ms=10):
    def emit():
        msg = dbus.lowlevel.SignalMessage(path, REQUEST, "Response")
        msg.append(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"),
                   signature="ua{sv}")
        bus.send_message(msg)
        return False
    GLib.timeout_add(delay_ms, emit)
