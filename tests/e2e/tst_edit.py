"""Edit mode with the real binary, driven as a person would: add a sound by
typing its fields and choosing its file in the file chooser, find it again
after a restart, swap two sounds by cut and paste, and delete the added sound;
screenshots of edit mode, the editor and the delete confirmation are kept as
artefacts."""
import math
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import tempfile
import time
import wave

from harness import check, main

# Layout of a fresh window (1000 x 680, no window manager, so at 0,0).
WINDOW_WIDTH = 1000
TOOLBAR_HEIGHT = 52
# The toolbar's right end: the edit-mode switch (32 wide, 8 from the edge),
# the settings button (32 wide) and the "plus" item (45 wide), 6 apart.
EDIT_SWITCH = (WINDOW_WIDTH - 8 - 16, TOOLBAR_HEIGHT // 2)
ADD_ITEM = (WINDOW_WIDTH - 8 - 32 - 6 - 32 - 6 - 22, TOOLBAR_HEIGHT // 2)
# Sidebar rows: 32 high, 2 apart, 10 below the toolbar.
SIDEBAR_WIDTH = 200
# The page: 20 of padding, tiles 80 high, 16 apart; in edit mode the 799-wide
# page has two columns.
PAGE_LEFT = SIDEBAR_WIDTH + 1
PADDING, SPACING, TILE_HEIGHT = 20, 16, 80
EDIT_COLUMNS = 2
# Edit-mode icons: 20 wide, 10 apart, the row 12 in from the tile's edges.
ICON_ORDER = ["delete", "edit", "cut", "paste", "favorite"]

TITLE = "E2E Chime"
NEW_TITLE = "E2E Bell"
HOTKEY = "Z"
UUID = re.compile(r"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")


def sidebar_row(index):
    return (SIDEBAR_WIDTH // 2, TOOLBAR_HEIGHT + 10 + 34 * index + 16)


def tile_box(position, columns, page_width=WINDOW_WIDTH - PAGE_LEFT):
    """(left, top, width) of the tile at `position` on the page."""
    width = (page_width - 2 * PADDING - (columns - 1) * SPACING) / columns
    row, column = divmod(position, columns)
    return (PAGE_LEFT + PADDING + column * (width + SPACING),
            TOOLBAR_HEIGHT + PADDING + row * (TILE_HEIGHT + SPACING), width)


def icon(position, action):
    """The centre of an edit-mode icon of the tile at `position`."""
    left, top, width = tile_box(position, EDIT_COLUMNS)
    y = top + TILE_HEIGHT / 2
    if action == "play":
        return (left + 12 + 10, y)
    from_right = len(ICON_ORDER) - 1 - ICON_ORDER.index(action)
    return (left + width - 12 - 10 - from_right * 30, y)


def tile_centre(position, columns):
    left, top, width = tile_box(position, columns)
    return (left + width / 2, top + TILE_HEIGHT / 2)


def write_chime(path):
    """Three seconds of an 880 Hz tone: long enough to still be playing when
    the test clicks stop on a busy machine."""
    rate = 22050
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(
            struct.pack("<h", int(8000 * math.sin(2 * math.pi * 880 * i / rate)))
            for i in range(rate * 3)))


def contrast(first, second):
    """The contrast ratio of two "#RRGGBB" colours by relative luminance."""
    def luminance(text):
        channels = [int(text[i:i + 2], 16) / 255 for i in (1, 3, 5)]
        linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    a, b = sorted((luminance(first), luminance(second)))
    return (b + 0.05) / (a + 0.05)


class Library:
    def __init__(self, path):
        self.path = path

    def rows(self, where="1", args=()):
        with sqlite3.connect(self.path) as db:
            db.row_factory = sqlite3.Row
            return [dict(r) for r in db.execute(
                f"select * from tb_music where {where} order by type, [index]", args)]

    def count(self):
        return len(self.rows())

    def category(self, type_):
        return self.rows("type = ?", (type_,))

    def wait(self, condition, message, timeout=10):
        deadline = time.time() + timeout
        while True:
            value = condition()
            if value:
                return value
            check(time.time() < deadline, message)
            time.sleep(0.05)


def no_playback_since(app, mark):
    return not any(line.startswith("音乐路径1: ") for line in app.output()[mark:])


def settle(seconds=0.4):
    """Lets the window draw what the last input changed."""
    time.sleep(seconds)


def screen(app):
    return subprocess.run(["timeout", "20", "import", "-window", "root", "-depth", "8", "rgb:-"],
                          env=app.env(), capture_output=True).stdout


def changes_screen(app, act, what, timeout=15):
    """Does `act` and waits until the screen shows a change, so that the next
    input reaches what it opened even on a busy machine."""
    before = screen(app)
    act()
    deadline = time.time() + timeout
    while screen(app) == before:
        check(time.time() < deadline, f"nothing changed on screen: {what}")
        time.sleep(0.1)
    settle(0.3)


def run(app):
    library = Library(os.path.join(app.data_home, "Vornelle", "Vornelle.db"))
    folder = tempfile.mkdtemp(prefix="vornelle-e2e-sounds-")
    try:
        chime = os.path.join(folder, "chime.wav")
        write_chime(chime)
        added = add_through_the_editor(app, library, chime)
        cut_and_paste(app, library, added)
        after_restart(app, library, added, chime)
        edit_the_added_sound(app, library, added)
        delete_the_added_sound(app, library, added)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def add_through_the_editor(app, library, chime):
    app.wait_line("^数据库路径: ")
    wid = app.window()
    app.focus(wid)
    settle(1.0)
    first_category = library.category(1)
    before = library.count()

    # Category 1, then edit mode.
    changes_screen(app, lambda: app.click(wid, *sidebar_row(1)), "category 1")
    changes_screen(app, lambda: app.click(wid, *EDIT_SWITCH), "edit mode")
    app.screenshot("edit-mode")

    # The editor opens with the title field focused; every key typed reaches
    # the form and none plays a sound, though each letter typed is some built-in
    # sound's hotkey.
    mark = len(app.output())
    changes_screen(app, lambda: app.click(wid, *ADD_ITEM), "the editor opens")
    app.screenshot("editor-open")
    # Enter tries to save: an empty title is refused with an alert, which
    # Enter closes, back in the title field.
    changes_screen(app, lambda: app.key("Return"), "the alert opens")
    app.screenshot("editor-alert")
    changes_screen(app, lambda: app.key("Return"), "the alert closes")
    check(library.count() == before, "a sound without a title was saved")
    app.type_text(TITLE)
    # Tab to the file button, Space opens the chooser; Ctrl+L types a path.
    app.key("Tab")
    app.key("Tab")
    changes_screen(app, lambda: app.key("space"), "the file chooser opens")
    app.screenshot("file-chooser")
    changes_screen(app, lambda: app.key("ctrl+l"), "the chooser's path field")
    app.type_text(chime)
    changes_screen(app, lambda: app.key("Return"), "the file chooser closes")
    # Back in the form, on the file button: Tab reaches the hotkey field,
    # which takes the key pressed (a typed "a" and Backspace first: the key's
    # name is what stays, and Backspace clears it).
    app.key("Tab")
    app.key("a")
    app.key("BackSpace")
    app.key(HOTKEY.lower())
    settle()
    app.screenshot("editor-filled")
    check(no_playback_since(app, mark), "a key typed into the editor played a sound")

    # Enter in a field saves, but a built-in sound has that key: the sheet asks
    # whether to move it, with the safe answer focused; Shift+Tab and Enter
    # answer "move it", and the sheet closes.
    holders = library.rows("hotkey = ?", (HOTKEY,))
    check(len(holders) == 1 and holders[0]["user"] == 0, f"holders of {HOTKEY}: {holders}")
    changes_screen(app, lambda: app.key("Return"), "the hotkey question opens")
    app.screenshot("hotkey-question")
    check(not library.rows("title = ?", (TITLE,)), "saved before the question was answered")
    app.key("shift+Tab")
    app.key("Return")
    rows = library.wait(lambda: library.rows("title = ?", (TITLE,)),
                        "the sound was not added")
    check(len(rows) == 1, f"added {len(rows)} times")
    row = rows[0]
    check(UUID.match(row["id"]), f"id {row['id']}")
    expected = {"type": 1, "src": chime, "hotkey": HOTKEY, "favorite": 1, "user": 1}
    check({k: row[k] for k in expected} == expected, f"stored record: {row}")
    # In one of the category's own colours, with readable text.
    own = {r["backcolor"] for r in first_category}
    check(row["backcolor"] in own, f"colour {row['backcolor']} is none of {sorted(own)}")
    check(contrast(row["backcolor"], row["forecolor"]) >= 4.5,
          f"text {row['forecolor']} on {row['backcolor']} does not read")
    check(library.count() == before + 1, "more than one row changed")
    check(library.rows("id = ?", (holders[0]["id"],))[0]["hotkey"] == "",
          "the built-in sound kept the moved hotkey")
    # The new sound is the last of its category.
    check([r["id"] for r in library.category(1)] == [r["id"] for r in first_category]
          + [row["id"]], "the new sound is not last in its category")
    settle()
    app.screenshot("edit-mode-added")

    # Its tile is on screen where the page puts it: its play icon plays it.
    position = len(first_category)
    mark = len(app.output())
    app.click(wid, *icon(position, "play"))
    line = app.wait_line("^音乐路径1: ", start=mark)
    check(app.output()[line] == "音乐路径1: " + chime, app.output()[line])
    app.click(wid, *icon(position, "play"))
    line = app.wait_line("^停止播放: ", start=mark)
    check(app.output()[line] == "停止播放: " + TITLE, app.output()[line])

    # Escape cancels: the sheet closes and nothing is saved.
    changes_screen(app, lambda: app.click(wid, *ADD_ITEM), "the editor opens again")
    app.type_text("Nope")
    changes_screen(app, lambda: app.key("Escape"), "Escape closes the editor")
    check(library.count() == before + 1, "a cancelled sheet saved something")
    check(not library.rows("title = 'Nope'"), "a cancelled sheet saved its title")
    return row


def cut_and_paste(app, library, added):
    wid = app.window()
    category = library.category(1)
    position = [r["id"] for r in category].index(added["id"])
    target = category[0]

    mark = len(app.output())
    app.click(wid, *icon(position, "cut"))
    app.wait_line("^Success Toast 消失$", start=mark)

    mark = len(app.output())
    app.click(wid, *icon(0, "paste"))
    # The table changes at once, the page when the notice has gone.
    library.wait(lambda: library.rows("id = ?", (added["id"],))[0]["index"] == target["index"],
                 "the paste did not reach the table")
    check(library.rows("id = ?", (target["id"],))[0]["index"] == added["index"],
          "the pasted-on sound did not take the cut one's position")
    settle(0.2)
    app.screenshot("paste-notice")
    app.wait_line("^Success Toast 消失$", start=mark)
    settle()
    app.screenshot("after-paste")

    # A built-in sound cannot be deleted: an error notice, nothing asked.
    mark = len(app.output())
    count = library.count()
    app.click(wid, *icon(1, "delete"))
    app.wait_line("^Error Toast 消失$", start=mark)
    check(library.count() == count, "a built-in sound was deleted")


def after_restart(app, library, added, chime):
    app.restart_app()
    app.wait_line("^数据库路径: ")
    check(not any(l.startswith("数据库不存在") for l in app.output()),
          "the restart copied the seed again")
    wid = app.window()
    app.focus(wid)
    settle(1.0)
    category = library.category(1)
    check(category[0]["id"] == added["id"], "after a restart the pasted sound is not first")
    check(category[0]["title"] == TITLE and category[0]["src"] == chime, category[0])

    # Outside edit mode: its tile, now first in category 1, plays on a click,
    # and its hotkey plays it too (the key was moved to it from a built-in
    # sound).
    changes_screen(app, lambda: app.click(wid, *sidebar_row(1)), "category 1")
    app.screenshot("restarted")
    mark = len(app.output())
    app.click(wid, *tile_centre(0, columns=4))
    line = app.wait_line("^音乐路径1: ", start=mark)
    check(app.output()[line] == "音乐路径1: " + chime, app.output()[line])
    mark = len(app.output())
    app.key(HOTKEY.lower(), wid)
    line = app.wait_line("^音乐路径1: ", start=mark)
    check(app.output()[line] == "音乐路径1: " + chime, app.output()[line])
    app.key("space", wid)


def edit_the_added_sound(app, library, added):
    """The tile's edit icon opens the sheet on the record; a new title typed
    over the old one is saved with Enter."""
    wid = app.window()
    changes_screen(app, lambda: app.click(wid, *EDIT_SWITCH), "edit mode")
    changes_screen(app, lambda: app.click(wid, *icon(0, "edit")), "the editor opens")
    app.screenshot("editor-edit")
    app.key("ctrl+a")
    app.type_text(NEW_TITLE)
    app.key("Return")
    library.wait(lambda: library.rows("id = ?", (added["id"],))[0]["title"] == NEW_TITLE,
                 "the edited title was not saved")
    row = library.rows("id = ?", (added["id"],))[0]
    # The paste moved it; the edit changes the title and nothing else.
    unchanged = [k for k in added if k not in ("title", "index")]
    check({k: row[k] for k in unchanged} == {k: added[k] for k in unchanged},
          f"the edit changed more than the title: {row}")


def delete_the_added_sound(app, library, added):
    wid = app.window()
    count = library.count()
    changes_screen(app, lambda: app.click(wid, *icon(0, "delete")), "the confirmation opens")
    app.screenshot("delete-confirmation")
    check(library.count() == count, "deleted before it was confirmed")
    # The confirmation opens on "取消"; Tab moves to "删除", Enter presses it.
    app.key("Tab")
    app.key("Return")
    library.wait(lambda: not library.rows("id = ?", (added["id"],)), "the sound was not deleted")
    check(library.count() == count - 1, "more than one sound was deleted")
    settle()
    app.screenshot("after-delete")


# Other tests take the window's layout from here.
if __name__ == "__main__":
    main(run)
