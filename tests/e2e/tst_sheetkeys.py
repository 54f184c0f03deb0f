"""The board by keyboard alone, as a screen reader sees it: on a private
session bus (ctest runs this script inside dbus-run-session) with the
accessibility bus and a stand-in FileChooser portal
(tests/support/fake_filechooser.py). Ctrl+, opens the settings on the volume
slider, the arrows turn it down, Esc closes the sheet; Ctrl+E enters edit
mode and Ctrl+Shift+N adds a sound: a title typed, the file picked in the
desktop's chooser (reached by Tab, opened by Space), Tab to 保存 and Space.
Every step is read back through AT-SPI: the names, roles, focus and values a
screen reader gets."""
import os
import sqlite3
import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from accessibility import ACCESSIBLE, application  # noqa: E402
from harness import App, check, wait_until  # noqa: E402

TITLE = "Keyboard gong"
SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")


def walk(node, depth=0):
    """Every accessible under node (not too deep: the grid is large)."""
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.get_child_count()
    except Exception:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


# The board's application on the accessibility bus, once found.
BOARD = []


def find(role, name=None, within=None):
    """The first showing accessible of that role (and name) in the board."""
    root = within or BOARD[0]
    for node in walk(root):
        try:
            if node.get_role() != role:
                continue
            if name is not None and node.get_name() != name:
                continue
            if not node.get_state_set().contains(Atspi.StateType.SHOWING):
                continue
            return node
        except Exception:
            continue
    return None


def wait_for(role, name=None, timeout=10):
    found = wait_until(lambda: find(role, name), timeout=timeout, interval=0.2)
    check(found, f"no {role.value_nick} named {name!r} is shown")
    return found


def gone(role, name, timeout=10):
    return wait_until(lambda: find(role, name) is None, timeout=timeout, interval=0.2)


def focused(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.FOCUSED)
    except Exception:
        return False


def focused_one():
    for node in walk(BOARD[0]):
        if focused(node):
            return node
    return None


def describe(node):
    if node is None:
        return "nothing"
    return f"{node.get_role().value_nick} {node.get_name()!r}"


def run(app, chime, portal):
    app.wait_line("^数据库路径: ")
    wid = app.window()
    app.focus(wid)
    BOARD.append(application(app))
    library = sqlite3.connect(os.path.join(app.data_home, "Vornelle", "Vornelle.db"))
    before = library.execute("select count(*) from tb_music").fetchone()[0]

    # Settings: open on the volume, turn it down by the arrows, close by Esc.
    app.key("ctrl+comma")
    wait_for(Atspi.Role.DIALOG, "设置")
    slider = wait_for(Atspi.Role.SLIDER, "音量")
    check(wait_until(lambda: focused(slider), timeout=5), "the volume slider has no focus: "
          + describe(focused_one()))
    check(Atspi.Value.get_current_value(slider) == 100, "volume not 100 to begin with")
    for _ in range(5):
        app.key("Left")
    check(wait_until(lambda: Atspi.Value.get_current_value(slider) == 95, timeout=5),
          f"volume {Atspi.Value.get_current_value(slider)} after five Left")
    check(find(Atspi.Role.LABEL, "95%"), "the volume's value is not written in %")
    app.screenshot("keyboard-settings")
    app.key("Tab")
    check(wait_until(lambda: focused(find(Atspi.Role.COMBO_BOX, "输出设备")), timeout=5),
          "Tab did not reach the output device: " + describe(focused_one()))
    app.key("Escape")
    check(gone(Atspi.Role.DIALOG, "设置"), "Esc did not close the settings")
    config = os.path.join(app._own_tmp, "config", "Vornelle", "Vornelle.conf")
    check(wait_until(lambda: os.path.exists(config) and "volume=95" in open(config).read(),
                     timeout=5), "the volume was not kept")

    # Edit mode, then a new sound.
    app.key("ctrl+e")
    wait_for(Atspi.Role.PUSH_BUTTON, "完成编辑")
    app.key("ctrl+shift+n")
    wait_for(Atspi.Role.DIALOG, "添加音效")
    title = wait_for(Atspi.Role.TEXT, "标题")
    check(wait_until(lambda: focused(title), timeout=5), "the title field has no focus: "
          + describe(focused_one()))
    app.type_text(TITLE)
    app.key("Tab")
    app.key("Tab")
    chooser_button = find(Atspi.Role.PUSH_BUTTON, "选择文件")
    check(wait_until(lambda: focused(chooser_button), timeout=5),
          "two Tabs did not reach the file button: " + describe(focused_one()))
    app.key("space")
    src = find(Atspi.Role.TEXT, "音效")
    check(wait_until(lambda: Atspi.Text.get_text(src, 0, -1) == chime, timeout=10),
          "the portal's file did not fill the sound field: "
          + repr(Atspi.Text.get_text(src, 0, -1)))
    app.screenshot("keyboard-editor")
    # On through the hotkey field, the two colours, how the sound plays and
    # 取消, to 保存.
    save = find(Atspi.Role.PUSH_BUTTON, "保存")
    for _ in range(30):
        app.key("Tab")
        if wait_until(lambda: focused(save), timeout=0.5):
            break
    check(wait_until(lambda: focused(save), timeout=5),
          "Tab did not reach 保存: " + describe(focused_one()))
    app.key("space")
    check(gone(Atspi.Role.DIALOG, "添加音效"), "saving did not close the editor")
    rows = wait_until(lambda: library.execute(
        "select type, src, user from tb_music where title = ?", (TITLE,)).fetchall(), timeout=10)
    check(rows == [(1, chime, 1)], f"stored: {rows}")
    check(library.execute("select count(*) from tb_music").fetchone()[0] == before + 1,
          "more than one row changed")

    # The chooser was the desktop's, asked for sound files by name.
    calls = portal_calls()
    check(len(calls) == 1, f"portal calls: {calls}")
    filters = calls[0]["options"]["filters"]
    check([f[0] for f in filters] == ["音效文件", "所有文件"], f"filters: {filters}")
    check(calls[0]["parent_window"].startswith("x11:"), f"parent: {calls[0]['parent_window']}")


def portal_calls():
    import dbus
    import json
    fake = dbus.SessionBus().get_object("org.freedesktop.portal.Desktop",
                                        "/org/freedesktop/portal/desktop")
    return json.loads(str(fake.Calls(dbus_interface="org.vornelle.test.FakeFileChooser")))


def main():
    binary, artifacts = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None
    check("DBUS_SESSION_BUS_ADDRESS" in os.environ, "run inside dbus-run-session")
    os.environ["VORNELLE_E2E_SESSION_BUS"] = "1"
    app = App(binary, artifacts, extra_env=ACCESSIBLE)
    portal = None
    try:
        app.start_display()
        os.environ["DISPLAY"] = app.display
        chime = os.path.join(app._own_tmp, "chime.wav")
        subprocess.run(["ffmpeg", "-v", "quiet", "-f", "lavfi", "-i", "sine=frequency=880:duration=0.3",
                        chime], check=True)
        portal = subprocess.Popen([sys.executable, os.path.join(SUPPORT, "fake_filechooser.py"),
                                   "file://" + chime])
        check(wait_until(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.freedesktop.portal.Desktop"], capture_output=True, text=True)
            .stdout.strip().endswith("true"), timeout=15), "the stand-in portal did not start")
        app.start_app()
        run(app, chime, portal)
    except Exception:
        import traceback
        traceback.print_exc()
        print("\n".join(app.output()[-40:]))
        sys.exit(1)
    finally:
        app.stop_app()
        app.stop_display()
        if portal:
            portal.kill()
            portal.wait()
    print("PASS")


if __name__ == "__main__":
    main()
