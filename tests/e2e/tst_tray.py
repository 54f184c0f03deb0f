"""The board in the background, on a private session bus with a stand-in tray
(fake_watcher.py; ctest runs this script inside dbus-run-session). With global
hotkeys or the virtual microphone on and a tray host on the bus, closing the
last window leaves the board in the tray, saying so once (closing one of two
windows only closes it); the tray menu's entries show the window, stop the
sound and quit (taking the virtual devices away); a click on the icon shows
the window, and so does the tray leaving the bus. Without a tray host, or with nothing that needs the board in the
background, closing quits. Ctrl+Q, `vornelle quit` and `--background` (hidden
into the tray, or the window when there is no tray) work as their names say."""
import ctypes
import json
import os
import sqlite3
import subprocess
import sys
import time

import dbus

from harness import App, check, modules_of_ours, private_pulseaudio, wait_until

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
TOLD = "vornelle: 窗口已关闭，音效板在托盘中继续运行"


class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(app, wid):
    """Asks the window to close, as a window manager's close button does
    (WM_DELETE_WINDOW); Xvfb runs no window manager to do it."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(app.display.encode())
    check(d, "cannot open the display")
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(wid)
    event.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(d, int(wid), 0, 0, ctypes.byref(event))
    x.XFlush(d)
    x.XCloseDisplay(d)


def virtual_mic_in_the_tray(app, bus):
    """The virtual microphone alone keeps the board in the tray, devices and
    all; the tray's Quit takes them away."""
    with private_pulseaudio() as (server, _):
        notifier = start_watcher(app, "--notifications")
        try:
            app.extra_env["PULSE_SERVER"] = server
            write_settings(app, hotkeys=False, virtual_mic=True, told=False)
            seen = len(items(bus))
            app.start_app()
            app.wait_line("^数据库路径: ")
            wid = app.window()
            check(wait_until(lambda: len(modules_of_ours(server)) == 2, timeout=15),
                  "the virtual microphone was not made")
            close_window(app, wid)
            check(wait_until(lambda: len(items(bus)) > seen, timeout=15), "no item registered")
            time.sleep(0.5)
            check(app.proc.poll() is None, "the board quit with the virtual microphone on")
            check(len(modules_of_ours(server)) == 2, "the virtual microphone went with the window")
            # Where notifications are shown, that is where it says where it went.
            notices = bus.get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications")
            def notified():
                return json.loads(notices.Items(dbus_interface="org.vornelle.test.FakeWatcher"))
            check(wait_until(notified), "no notification")
            told = notified()
            check(len(told) == 1 and told[0]["summary"] == "音效板仍在运行", f"notifications: {told}")
            check(not any(l.startswith(TOLD) for l in app.output()), "told on stderr as well")
            service = items(bus)[-1]["service"]
            menu = bus.get_object(service, "/MenuBar")
            menu.Event(4, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0),
                       dbus_interface=MENU)
            check(exits(app) == 0, "Quit in the tray menu did not end the board")
            check(modules_of_ours(server) == [], f"left behind: {modules_of_ours(server)}")
        finally:
            stop(notifier)
            app.extra_env.pop("PULSE_SERVER", None)


def write_settings(app, hotkeys, virtual_mic=False, told=None):
    config = os.path.join(app.env()["XDG_CONFIG_HOME"], "Vornelle")
    os.makedirs(config, exist_ok=True)
    path = os.path.join(config, "Vornelle.conf")
    # What the board wrote itself ("told once") stays; the switch is set.
    lines = []
    if os.path.exists(path):
        with open(path) as f:
            lines = [l for l in f.read().splitlines()
                     if not l.startswith(("global=", "virtualMic=")) and l not in ("[hotkeys]", "[call]")
                     and not (told is not None and l.startswith("noticeShown="))]
    with open(path, "w") as f:
        f.write("\n".join(lines + ["[hotkeys]", f"global={'true' if hotkeys else 'false'}",
                                   "[call]", f"virtualMic={'true' if virtual_mic else 'false'}",
                                   ""]))


def start_watcher(app, *args):
    watcher = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__),
                                                             "fake_watcher.py"), *args],
                               env=app.env(), stdout=subprocess.PIPE, text=True)
    check(watcher.stdout.readline().strip() == "watching", "the stand-in watcher did not start")
    return watcher


def stop(proc):
    if proc and proc.poll() is None:
        proc.terminate()
        proc.wait(5)


def items(bus):
    watcher = bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
    return json.loads(watcher.Items(dbus_interface="org.vornelle.test.FakeWatcher"))


def exits(app, timeout=20):
    try:
        return app.proc.wait(timeout)
    except subprocess.TimeoutExpired:
        return None


def no_visible_window(app):
    return not app.windows()


def run_cli(app, *args):
    return subprocess.run([app.binary, *args], env=app.env(), capture_output=True, text=True,
                          timeout=60)


def longest_sound(app):
    seed = os.path.normpath(os.path.join(os.path.dirname(app.binary), "..", "share",
                                         "vornelle"))
    with sqlite3.connect(os.path.join(seed, "Vornelle.db")) as db:
        rows = db.execute("select id, src from tb_music").fetchall()
    sizes = [(os.path.getsize(os.path.join(seed, src)) if os.path.exists(os.path.join(seed, src))
              else 0, rid) for rid, src in rows]
    return max(sizes)[1]


def in_the_tray(app, bus):
    """A board with hotkeys on, window closed, tray host there: it stays,
    its menu works, it says once where it went."""
    write_settings(app, hotkeys=True)
    app.start_app()
    app.wait_line("^数据库路径: ")
    first = app.window()
    # One of two windows closed is only that window closed.
    check(run_cli(app).returncode == 0, "a second start did not open a second window")
    check(wait_until(lambda: len(app.windows()) == 2, timeout=15), "no second window")
    close_window(app, first)
    check(wait_until(lambda: len(app.windows()) == 1), "the window did not close")
    time.sleep(0.5)
    check(app.proc.poll() is None and not items(bus), "closing one of two windows left the window")
    close_window(app, app.window())
    check(wait_until(lambda: items(bus), timeout=15), "no item registered with the watcher")
    check(app.proc.poll() is None, "the board quit although a tray was there")
    check(wait_until(lambda: no_visible_window(app)), "the window is still shown")
    app.wait_line("^" + TOLD)
    service = items(bus)[0]["service"]
    check(service.startswith("org.kde.StatusNotifierItem-"), f"item registered as {service}")

    item = bus.get_object(service, "/StatusNotifierItem")
    props = dbus.Interface(item, dbus.PROPERTIES_IFACE)
    check(props.Get(ITEM, "Id") and props.Get(ITEM, "Status") == "Active", "item properties")
    check(len(props.Get(ITEM, "IconPixmap")) > 0, "the item has no icon pixmap")
    menu_path = props.Get(ITEM, "Menu")
    menu = bus.get_object(service, menu_path)
    revision, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
    entries = {str(child[1].get("label", "")): int(child[0]) for child in layout[2]
               if child[1].get("type", "standard") != "separator"}
    check(list(entries) == ["显示窗口", "停止所有音效", "退出"], f"menu entries {list(entries)}")

    def click(label):
        menu.Event(entries[label], "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0),
                   dbus_interface=MENU)

    # Stop, while a long sound plays.
    mark = len(app.output())
    played = run_cli(app, "play", longest_sound(app))
    check(played.returncode == 0, f"play: {played.stderr}")
    app.wait_line("^音乐路径1: ", start=mark)
    click("停止所有音效")
    app.wait_line("^停止播放: ", start=mark)

    # Show the window; closed again it goes back, without a second notice.
    click("显示窗口")
    close_window(app, app.window())
    check(wait_until(lambda: no_visible_window(app)), "the window came back but did not close")
    time.sleep(1)
    check(app.proc.poll() is None, "the board quit on its second close")
    check(sum(1 for l in app.output() if l.startswith(TOLD)) == 1, "told more than once")

    # A click on the icon shows the window too.
    item.Activate(dbus.Int32(0), dbus.Int32(0), dbus_interface=ITEM)
    close_window(app, app.window())
    check(wait_until(lambda: no_visible_window(app)), "the window did not close")

    # Unknown ids from the host do nothing.
    menu.Event(77, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU)
    time.sleep(0.5)
    check(app.proc.poll() is None, "an unknown menu id ended the board")

    click("退出")
    check(exits(app) == 0, f"Quit in the tray menu did not end the board ({app.proc.poll()})")


def tray_goes_away(app, bus, watcher):
    """The tray leaving brings the window back, as nothing else would show
    it; a tray that comes back gets the item again. Returns the new watcher."""
    write_settings(app, hotkeys=True)
    app.start_app()
    app.wait_line("^数据库路径: ")
    close_window(app, app.window())
    check(wait_until(lambda: items(bus), timeout=15), "no item registered with the watcher")
    check(wait_until(lambda: no_visible_window(app)), "the window is still shown")
    stop(watcher)
    app.window()
    watcher = start_watcher(app)
    check(wait_until(lambda: items(bus), timeout=15), "the item did not come back to a new tray")
    wid = app.window()
    close_window(app, wid)
    check(wait_until(lambda: no_visible_window(app)), "the window did not close")
    time.sleep(0.5)
    check(app.proc.poll() is None, "the board quit although the tray is back")
    # Starting the board again from the desktop's menu brings a window back.
    check(run_cli(app).returncode == 0, "a second start failed")
    app.window()
    time.sleep(0.3)
    check(len(app.windows()) == 1, f"windows after a second start: {app.windows()}")
    quit_ = run_cli(app, "quit")
    check(quit_.returncode == 0, f"vornelle quit: {quit_.returncode} {quit_.stderr}")
    check(exits(app, 5) == 0, "the board is still there after vornelle quit")
    return watcher


def run():
    binary, artifacts = sys.argv[1], (sys.argv[2] if len(sys.argv) > 2 else None)
    check(os.environ.get("DBUS_SESSION_BUS_ADDRESS"), "run inside dbus-run-session")
    bus = dbus.SessionBus()
    app = App(binary, artifacts)
    watcher = None
    try:
        app.start_display()

        # No tray on the bus: closing quits, hotkeys on or not.
        write_settings(app, hotkeys=True)
        app.start_app()
        app.wait_line("^数据库路径: ")
        close_window(app, app.window())
        check(exits(app) == 0, "with no tray, closing the window did not quit")

        # A watcher without a host is no tray either; --background then shows
        # the window.
        watcher = start_watcher(app, "--no-host")
        app.start_app(["--background"])
        app.wait_line("^数据库路径: ")
        close_window(app, app.window())
        check(exits(app) == 0, "with a watcher but no host, closing the window did not quit")
        check(not items(bus), "an item registered with no host to show it")
        stop(watcher)

        watcher = start_watcher(app)
        # Nothing needs the board without its window: closing quits.
        write_settings(app, hotkeys=False)
        app.start_app()
        app.wait_line("^数据库路径: ")
        close_window(app, app.window())
        check(exits(app) == 0, "with hotkeys off, closing the window did not quit")
        check(not items(bus), "an item registered for a board that quit")

        in_the_tray(app, bus)

        # Ctrl+Q ends it even where closing would not.
        write_settings(app, hotkeys=True)
        app.start_app()
        app.wait_line("^数据库路径: ")
        app.key("ctrl+q", app.window())
        check(exits(app) == 0, "Ctrl+Q did not end the board")

        watcher = tray_goes_away(app, bus, watcher)
        virtual_mic_in_the_tray(app, bus)

        # Started at login: no window, an icon; `vornelle quit` ends it.
        seen = len(items(bus))
        app.start_app(["--background"])
        app.wait_line("^数据库路径: ")
        check(wait_until(lambda: len(items(bus)) > seen, timeout=15),
              "--background registered no item")
        time.sleep(1)
        check(no_visible_window(app), "--background showed a window")
        quit_ = run_cli(app, "quit")
        check(quit_.returncode == 0, f"vornelle quit: {quit_.returncode} {quit_.stderr}")
        # The name goes as the board's last step; the process ends right after.
        check(exits(app, 5) == 0, "the board is still there after vornelle quit")
        again = run_cli(app, "quit")
        check(again.returncode == 1 and "没有运行中的音效板" in again.stderr,
              f"quit with no board: {again.returncode} {again.stderr}")
    finally:
        stop(watcher)
        app.stop_app()
        app.stop_display()


try:
    run()
except Exception:
    import traceback
    traceback.print_exc()
    sys.exit(1)
print("PASS")
