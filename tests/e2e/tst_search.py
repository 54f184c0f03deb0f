"""Search and the stop button in the real window: Ctrl+F, a title typed by
its pinyin initials (keys type and play nothing, not even the sound's own
hotkey), Enter plays the first match on the device, the toolbar's stop
button stops it, and Esc gives the keys back to the board."""
import array
import time

from harness import check, main, wait_until

# Layout of a fresh window (1000 x 680, no window manager, so at 0,0): outside
# edit mode the toolbar ends in the stop button, the pause button, the
# settings button and the edit-mode switch (32 wide each, 6 apart, the last 8
# from the edge).
WINDOW_WIDTH = 1000
TOOLBAR_HEIGHT = 52
STOP_BUTTON = (WINDOW_WIDTH - 8 - 32 - 6 - 32 - 6 - 32 - 6 - 16, TOOLBAR_HEIGHT // 2)

# 教堂钟声 (jiao tang zhong sheng), nearly six seconds long, on the key J.
TITLE = "教堂钟声"
SRC = "bell_church.ogg"
INITIALS = "jtzs"


def floats(data):
    samples = array.array("f")
    samples.frombytes(data[: len(data) // 8 * 8])
    return samples


def audible(data, level=1e-4):
    return any(abs(s) > level for s in floats(data))


def plays(app, start):
    return [l for l in app.output()[start:] if l.startswith("音乐路径1: ")]


def run(app):
    app.wait_line("^数据库路径: ")
    wid = app.window()
    time.sleep(0.5)

    mark = len(app.output())
    app.key("ctrl+f", wid)
    time.sleep(0.3)
    app.type_text(INITIALS)
    time.sleep(0.5)
    check(not plays(app, mark), "typing into the search field played a sound: "
          + repr(plays(app, mark)))

    # Enter plays the first match. The titles' pinyin is read in the
    # background after start-up; until then Enter finds nothing, so press it
    # again until the sound starts (given time to start after each press, or
    # a slow start would be pressed twice).
    before = len(app.audio_bytes())
    deadline = time.time() + 30
    while not plays(app, mark):
        check(time.time() < deadline, "Enter did not play the first match")
        app.key("Return")
        wait_until(lambda: plays(app, mark), timeout=2)
    first = app.wait_line("^音乐路径1: ", start=mark)
    check(app.output()[first] == "音乐路径1: " + SRC, app.output()[first])
    check(len(plays(app, mark)) == 1, "Enter played more than once: " + repr(app.output()[mark:]))
    app.screenshot("search-playing")
    check(wait_until(lambda: audible(app.audio_bytes()[before:])), "the device played nothing")

    # The stop button stops it, with the same line as Space.
    app.click(wid, *STOP_BUTTON)
    stop = app.wait_line("^停止播放: ", start=first)
    check(app.output()[stop] == "停止播放: " + TITLE, app.output()[stop])
    time.sleep(0.3)
    after_stop = len(app.audio_bytes())
    time.sleep(0.3)
    quiet = app.audio_bytes()[after_stop:]
    check(len(quiet) > 0 and not audible(quiet), "sound went on after the stop button")
    check(not any(l.startswith("播放结束: ") for l in app.output()[stop:]),
          "a stopped sound reported its end")

    # Esc empties the field and gives the keys back: J plays its sound.
    app.key("Escape", wid)
    time.sleep(0.3)
    mark = len(app.output())
    app.key("j", wid)
    line = app.wait_line("^音乐路径1: ", start=mark)
    check(app.output()[line] == "音乐路径1: " + SRC, app.output()[line])
    app.key("space", wid)
    app.wait_line("^停止播放: " + TITLE, start=line)


main(run)
