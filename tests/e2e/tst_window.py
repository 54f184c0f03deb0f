"""The board window with the real binary: title and minimum size, a click on
a tile and a hotkey each play their sound into SDL's disk output, Space stops
the sound, Ctrl+N opens a second window; screenshots are kept as artefacts."""
import os
import sqlite3
import time

from harness import check, main

# The toolbar's height under the test's fonts (as tst_edit.py lays it out).
TOOLBAR_HEIGHT = 52
# The settings button: 32 wide, left of the edit-mode switch (32 wide, 8 from
# the window's right edge), 6 apart.
SETTINGS_BUTTON = (1000 - 8 - 32 - 6 - 16, TOOLBAR_HEIGHT // 2)
# Qt's controls, which only the dialogs are made of.
CONTROLS_LIBRARY = "libQt6QuickTemplates2"

TITLE = "Quedra音效大全"
# Layout of a fresh window (1000 x 680): the sidebar column is 200 wide plus a
# one-pixel rule, the page has 20 of padding, tiles are 80 high.
FIRST_TILE = (300, 110)


def records(db_path):
    with sqlite3.connect(db_path) as db:
        return db.execute(
            "select id, title, hotkey, src, favorite from tb_music order by type, [index]"
        ).fetchall()


def wait_for_sound(app, offset, timeout=10):
    """Waits until the disk output holds non-silent samples after `offset`."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if any(app.audio_bytes()[offset:]):
            return
        time.sleep(0.05)
    raise AssertionError(f"no sound in the disk output after byte {offset}")


def screenshot_drawn(app, name, timeout=10):
    """A screenshot once the window has drawn (an empty screen compresses to
    almost nothing)."""
    deadline = time.time() + timeout
    while True:
        path = app.screenshot(name)
        if os.path.getsize(path) > 10000 or time.time() > deadline:
            return path
        time.sleep(0.2)


def maps_library(app, name):
    with open(f"/proc/{app.proc.pid}/maps") as maps:
        return name in maps.read()


def run(app):
    db_path = os.path.join(app.data_home, "Vornelle", "Vornelle.db")
    first = app.wait_line("^数据库路径: ")
    lines = app.output()
    check(lines[first - 1] == "数据库不存在：" + db_path, f"first-run line missing: {lines}")
    check(lines[first] == "数据库路径: " + db_path, lines[first])

    wid = app.window()
    name = app.xprop(wid, "_NET_WM_NAME")
    check(f'"{TITLE}"' in name, f"window title: {name}")
    hints = app.xprop(wid, "WM_NORMAL_HINTS")
    # The page is at least 600 by 500, and the toolbar comes on top of it.
    check(f"minimum size: 600 by {500 + TOOLBAR_HEIGHT}" in hints, f"minimum size: {hints}")
    check("maximum size" not in hints, f"the window has a maximum size: {hints}")
    check(os.path.getsize(screenshot_drawn(app, "window-favourites")) > 10000,
          "the window drew nothing")
    # The window is drawn without the controls library; the first dialog
    # brings it in.
    check(not maps_library(app, CONTROLS_LIBRARY),
          f"{CONTROLS_LIBRARY} was loaded before any dialog was opened")
    # The desktop shows the board's icon for the window (it is set once the
    # window is up).
    deadline = time.time() + 10
    while "_NET_WM_ICON(CARDINAL)" not in app.xprop(wid, "_NET_WM_ICON"):
        check(time.time() < deadline, "the window never got its icon")
        time.sleep(0.2)

    library = records(db_path)
    favourites = [r for r in library if r[4] == 1]
    check(favourites, "the seed has no favourites")

    # A click on the first tile of the favourites page.
    app.focus(wid)
    start = len(app.output())
    audio_offset = len(app.audio_bytes())
    app.click(wid, *FIRST_TILE)
    tile_src = favourites[0][3]
    i = app.wait_line("^音乐路径1: ", start=start)
    check(app.output()[i] == "音乐路径1: " + tile_src, app.output()[i])
    j = app.wait_line("^音乐路径2: ", start=i)
    check(app.output()[j].endswith("/Sound/" + tile_src), app.output()[j])
    wait_for_sound(app, audio_offset)
    app.screenshot("window-playing")

    # A hotkey: the first record bound to "B" plays, whatever has focus.
    bound = next(r for r in library if r[2] == "B")
    start = len(app.output())
    audio_offset = len(app.audio_bytes())
    app.key("b", wid)
    i = app.wait_line("^音乐路径1: ", start=start)
    check(app.output()[i] == "音乐路径1: " + bound[3], app.output()[i])
    wait_for_sound(app, audio_offset)

    # Space stops it.
    start = len(app.output())
    app.key("space", wid)
    i = app.wait_line("^停止播放: ", start=start)
    check(app.output()[i] == "停止播放: " + bound[1], app.output()[i])

    # The settings sheet opens on first use, controls and all.
    app.click(wid, *SETTINGS_BUTTON)
    deadline = time.time() + 10
    while not maps_library(app, CONTROLS_LIBRARY):
        check(time.time() < deadline, "the settings button opened no sheet")
        time.sleep(0.1)
    time.sleep(0.5)
    app.screenshot("window-settings")
    app.key("Escape", wid)

    # Ctrl+N opens a second window on the same library.
    app.key("ctrl+n", wid)
    deadline = time.time() + 10
    while len(app.windows(TITLE)) < 2:
        check(time.time() < deadline, "Ctrl+N opened no second window")
        time.sleep(0.1)
    time.sleep(0.5)
    app.screenshot("window-second")


main(run)
