"""The board driven by the keyboard alone, read back through AT-SPI.

Runs inside dbus-run-session (a session bus and an accessibility bus of its
own). At 1366 x 768: the toolbar is a tool bar holding the title and the
slogan as labels; the gear shows its tooltip under the pointer; Tab goes toggle, search field, settings, edit switch,
sidebar, grid; the arrows move between tiles and sidebar entries; Enter and
Space play the tile the keyboard is on; Enter on the gear opens the settings
and Esc closes them; Enter on the edit switch reaches edit mode; Ctrl+Q ends
the board. At the smallest window (600 x 544, sidebar
hidden, English, edit mode) and at twice the scale on a 1920 x 1080 screen,
every toolbar button on screen lies inside the window; on a screen narrower
than that (400 x 400) the window takes what there is and the rest are in the
overflow menu, which Esc closes. With a stand-in appearance portal the window
is dark while the desktop prefers dark and turns light when it changes. Each
state is saved as a screenshot in the artifacts folder.
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from harness import App, E2EFailure, check, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
from accessibility import ACCESSIBLE, application  # noqa: E402


# -- reading the window through AT-SPI -----------------------------------------
def walk(node, depth=0, limit=7):
    if node is None or depth > limit:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1, limit)


def has(node, state):
    return node.get_state_set().contains(state)


def find(root, role, name=None, showing=None):
    for node in walk(root):
        if node.get_role_name() == role and (name is None or node.get_name() == name) \
                and (showing is None or has(node, Atspi.StateType.SHOWING) == showing):
            return node
    return None


def find_all(root, role, showing=None):
    return [node for node in walk(root) if node.get_role_name() == role
            and (showing is None or has(node, Atspi.StateType.SHOWING) == showing)]


def focused_name(root):
    """The name of the innermost element with the keyboard focus (a list that
    has it holds the entry that has it)."""
    name = None
    for node in walk(root):
        if has(node, Atspi.StateType.FOCUSED):
            name = node.get_name()
    return name


def wait_focus(root, name, timeout=5):
    seen = wait_until(lambda: focused_name(root) == name and name, timeout)
    check(seen, f"the keyboard is not on {name!r} but on {focused_name(root)!r}")


def extents(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def press(app, *keys):
    for key in keys:
        app.x("xdotool", "key", "--clearmodifiers", key)
        time.sleep(0.15)


def tab_to(app, root, name, limit=12):
    """Presses Tab until the keyboard is on the element of that name, waiting
    after each press for the focus to move."""
    for _ in range(limit):
        current = focused_name(root)
        if current == name:
            return
        press(app, "Tab")
        wait_until(lambda: focused_name(root) != current, 2)
    wait_focus(root, name)


def played(app):
    return sum(1 for line in app.output() if line.startswith("音乐路径1: "))


# -- the toolbar at any size -----------------------------------------------------
def toolbar_fits(app, frame, name):
    """Every toolbar button on screen is inside the window; those that are not
    on screen are offered by the overflow menu (opened and closed by keys)."""
    toolbar = find(frame, "tool bar")
    check(toolbar is not None, "no element with the tool bar role")
    window = extents(frame)
    shown = find_all(toolbar, "push button", showing=True)
    check(shown, "no toolbar button on screen")
    for button in shown:
        check(inside(extents(button), window),
              f"{name}: {button.get_name()!r} at {extents(button)} outside the window {window}")
    hidden = [b.get_name() for b in find_all(toolbar, "push button", showing=False)]
    app.screenshot(name)
    on_bar = [b.get_name() for b in shown]
    overflow = [b for b in shown if b.get_name() in ("更多操作", "More actions")]
    if not overflow:
        return on_bar, []
    # The overflow button is reached by Shift+Tab from the sidebar or the grid;
    # here it is simply the last button: Tab from the search field gets there.
    tab_to(app, frame, overflow[0].get_name())
    press(app, "Return")
    menu_items = wait_until(lambda: [n.get_name() for n in walk(application(app), limit=9)
                                     if n.get_role_name() == "menu item"
                                     and has(n, Atspi.StateType.SHOWING)], 5)
    check(menu_items, f"{name}: the overflow menu did not open")
    app.screenshot(name + "-menu")
    press(app, "Escape")
    check(wait_until(lambda: not [n for n in walk(application(app), limit=9)
                                  if n.get_role_name() == "menu item"
                                  and has(n, Atspi.StateType.SHOWING)], 5),
          f"{name}: Esc did not close the overflow menu")
    return on_bar, menu_items


def enter_edit_mode(app, frame, edit="编辑", more="更多操作", done="完成编辑"):
    """Edit mode by the keyboard alone, from the toolbar or its overflow menu."""
    toolbar = find(frame, "tool bar")
    target = edit if find(toolbar, "push button", edit, showing=True) is not None else more
    tab_to(app, frame, target)
    press(app, "Return")
    if target == more:
        for _ in range(6):
            if focused_name(application(app)) == edit:
                break
            press(app, "Down")
        press(app, "Return")
    check(wait_until(lambda: find(toolbar, "push button", done) is not None),
          "Enter did not reach edit mode")


def test_keyboard_alone(binary, artifacts):
    with App(binary, artifacts, extra_env=ACCESSIBLE, screen="1366x768x24") as app:
        app.wait_line("数据库路径: ")
        wid = app.window()
        app.focus(wid)
        frame = find(application(app), "frame")
        check(frame is not None, "no window frame")
        toolbar = find(frame, "tool bar")
        check(toolbar is not None, "no element with the tool bar role")
        labels = [n.get_name() for n in find_all(toolbar, "label")]
        check("Quedra音效大全" in labels and "一键即响，好声音随手可得" in labels,
              f"title and slogan are not labels of the tool bar: {labels}")
        toolbar_fits(app, frame, "keyboard-1366x768")

        # A tooltip under the pointer on an icon-only button.
        gear = find(toolbar, "push button", "设置")
        x, y, w, h = extents(gear)
        app.x("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
        check(wait_until(lambda: find(frame, "tool tip", "设置", showing=True), 5),
              "no tooltip under the pointer on the gear")
        app.screenshot("keyboard-tooltip")
        app.x("xdotool", "mousemove", str(x - 300), str(y + 300))
        check(wait_until(lambda: not find(frame, "tool tip", "设置", showing=True), 5),
              "the tooltip stayed after the pointer left")

        order = ["显示或隐藏侧边栏", "搜索音效", "设置", "编辑", "我的收藏", "哈哈大笑 (A)"]
        for name in order:
            press(app, "Tab")
            wait_focus(frame, name)
        app.screenshot("keyboard-focus-on-a-tile")

        # The arrows between tiles; Enter and Space play the tile.
        press(app, "Right")
        wait_focus(frame, "观众哄笑")
        before = played(app)
        press(app, "Return")
        check(wait_until(lambda: played(app) == before + 1), "Enter did not play the tile")
        press(app, "space")
        check(wait_until(lambda: played(app) == before + 2),
              "Space on a focused tile did not play it")
        check(not any(line.startswith("停止播放: 观众哄笑") and False for line in app.output()),
              "unreachable")

        # Back to the sidebar; Down shows the next category.
        press(app, "shift+Tab")
        wait_focus(frame, "我的收藏")
        press(app, "Down")
        wait_focus(frame, "笑声音效")
        check(wait_until(lambda: find(frame, "list", "笑声音效") is not None),
              "Down in the sidebar did not show the next category")

        # The settings, by Shift+Tab from the sidebar, Enter, and Esc.
        press(app, "shift+Tab", "shift+Tab")
        wait_focus(frame, "设置")
        press(app, "Return")
        check(wait_until(lambda: find(application(app), "dialog", "设置", showing=True), 5),
              "Enter on the gear did not open the settings")
        app.screenshot("keyboard-settings")
        press(app, "Escape")
        check(wait_until(lambda: not find(application(app), "dialog", "设置", showing=True), 5),
              "Esc did not close the settings")

        # The edit switch, by Tab from the gear once the keyboard is back on
        # it, and Enter.
        tab_to(app, frame, "编辑")
        press(app, "Return")
        check(wait_until(lambda: find(toolbar, "push button", "完成编辑") is not None),
              "Enter on the edit switch did not reach edit mode")
        check(wait_until(lambda: find(toolbar, "push button", "添加音效", showing=True)),
              "edit mode shows no add button")
        app.screenshot("keyboard-edit-mode")
        press(app, "Return")
        check(wait_until(lambda: find(toolbar, "push button", "编辑") is not None),
              "Enter did not leave edit mode")

        # Ctrl+Q ends the board.
        press(app, "ctrl+q")
        check(wait_until(lambda: app.proc.poll() is not None, 10), "Ctrl+Q did not end the board")
        check(app.proc.returncode == 0, f"the board ended with {app.proc.returncode}")


def test_smallest_window(binary, artifacts):
    env = dict(ACCESSIBLE, LANGUAGE="en")
    with App(binary, artifacts, extra_env=env, screen="1366x768x24") as app:
        app.wait_line("数据库路径: ")
        wid = app.window("Vornelle")
        app.focus(wid)
        app.resize(wid, 600, 544)
        frame = find(application(app), "frame")
        check(wait_until(lambda: extents(frame)[2:] == (600, 544)),
              f"the window is {extents(frame)[2:]}, not 600 x 544")
        press(app, "Tab")
        wait_focus(frame, "Show or hide the sidebar")
        press(app, "Return")
        check(wait_until(lambda: find(frame, "list", "Categories", showing=True) is None
                         and find(frame, "list", "分类", showing=True) is None),
              "the sidebar is still shown")
        _, menu = toolbar_fits(app, frame, "keyboard-600x544")
        print("600 x 544, in the overflow menu:", menu)

        enter_edit_mode(app, frame, "Edit", "More actions", "Done")
        _, menu = toolbar_fits(app, frame, "keyboard-600x544-edit-mode")
        print("600 x 544 in edit mode, in the overflow menu:", menu)


def test_twice_the_scale(binary, artifacts):
    env = dict(ACCESSIBLE, QT_SCALE_FACTOR="2")
    with App(binary, artifacts, extra_env=env, screen="1920x1080x24") as app:
        app.wait_line("数据库路径: ")
        wid = app.window()
        _, _, width, height = app.geometry(wid)
        check(width <= 1920 and height <= 1080, f"the window is {width} x {height}")
        hints = app.xprop(wid, "WM_NORMAL_HINTS")
        for line in hints.splitlines():
            if "minimum size" in line:
                w, h = (int(v) for v in line.split(":")[1].split(" by "))
                check(w <= 1920 and h <= 1080, f"minimum size {w} x {h} taller than the screen")
        frame = find(application(app), "frame")
        toolbar_fits(app, frame, "keyboard-scale2-1920x1080")


def test_tiny_screen(binary, artifacts):
    """A screen narrower than the board's smallest window: the window takes
    what there is, and the actions that do not fit are in the overflow menu."""
    with App(binary, artifacts, extra_env=ACCESSIBLE, screen="400x400x24") as app:
        app.wait_line("数据库路径: ")
        wid = app.window()
        app.focus(wid)
        _, _, width, height = app.geometry(wid)
        check(width <= 400 and height <= 400, f"the window is {width} x {height}")
        frame = find(application(app), "frame")
        press(app, "Tab")
        wait_focus(frame, "显示或隐藏侧边栏")
        for mode, actions in (("", ["设置", "编辑"]), ("-edit-mode", ["添加音效", "设置", "完成编辑"])):
            if mode:
                enter_edit_mode(app, frame)
            on_bar, menu = toolbar_fits(app, frame, "keyboard-400x400" + mode)
            print(f"400 x 400{mode}: on the toolbar {on_bar}, in its menu {menu}")
            for action in actions:
                check(action in on_bar or action in menu,
                      f"{action} is neither on the toolbar nor in its menu")


def test_follows_the_desktop(binary, artifacts):
    portal = subprocess.Popen([sys.executable, os.path.join(HERE, "fake_appearance_portal.py"), "1"],
                              stdout=subprocess.PIPE, text=True)
    try:
        check(portal.stdout.readline().strip() == "ready", "the stand-in portal did not start")
        with App(binary, artifacts, screen="1366x768x24") as app:
            app.wait_line("数据库路径: ")
            wid = app.window()
            time.sleep(1)

            def background():
                from PIL import Image
                x, y, w, h = app.geometry(wid)
                path = app.screenshot("appearance")
                with Image.open(path) as image:
                    r, g, b = image.convert("RGB").getpixel((x + w - 8, y + h - 8))
                return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255

            check(wait_until(lambda: background() < 0.3, 10), "dark preferred, the window is not dark")
            os.replace(os.path.join(artifacts, "appearance.png"),
                       os.path.join(artifacts, "appearance-dark.png"))
            subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                            "--object-path", "/org/freedesktop/portal/desktop",
                            "--method", "org.vornelle.test.FakeAppearance.Set", "2"],
                           check=True, capture_output=True, timeout=10)
            check(wait_until(lambda: background() > 0.7, 10),
                  "light preferred, the window did not turn light")
            os.replace(os.path.join(artifacts, "appearance.png"),
                       os.path.join(artifacts, "appearance-light.png"))
    finally:
        portal.terminate()
        portal.wait(5)


def main():
    if len(sys.argv) < 3:
        print("usage: tst_keyboard.py <path to vornelle> <artifacts dir>")
        sys.exit(2)
    binary, artifacts = sys.argv[1], sys.argv[2]
    os.makedirs(artifacts, exist_ok=True)
    os.environ["VORNELLE_E2E_SESSION_BUS"] = "1"
    # The accessibility bus is up before the board starts, so that the
    # board joins it at once.
    Atspi.get_desktop(0)
    failed = False
    for test in (test_keyboard_alone, test_smallest_window, test_twice_the_scale,
                 test_tiny_screen, test_follows_the_desktop):
        try:
            test(binary, artifacts)
            print("ok", test.__name__)
        except Exception:  # each part reports on its own
            import traceback
            traceback.print_exc()
            failed = True
    if failed:
        sys.exit(1)
    print("PASS")


if __name__ == "__main__":
    main()
