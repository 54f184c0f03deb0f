"""Hotkeys in the real window: xdotool presses the key of a built-in sound and
SDL's disk driver shows that sound came out of the device; Space stops it."""
import os
import sqlite3
import time

from harness import check, first_sound, floats, main, wait_for_sound_of


def run(app):
    app.wait_line("^数据库路径: ")
    wid = app.window()
    resources = os.path.normpath(os.path.join(os.path.dirname(app.binary), "..", "share",
                                              "vornelle"))
    db_path = os.path.join(app.data_home, "Vornelle", "Vornelle.db")
    with sqlite3.connect(db_path) as db:
        rows = db.execute("select title, hotkey, src from tb_music order by type, [index]").fetchall()
    # The first sound bound to a letter is the one that letter plays.
    bound = [(t, h, s) for (t, h, s) in rows
             if h and len(h) == 1 and "A" <= h <= "Z"
             and os.path.isfile(os.path.join(resources, "Sound", s))]
    check(bound, "the seed library has no letter hotkey with its sound file")
    title, hotkey, src = bound[0]
    path = os.path.join(resources, "Sound", src)

    # Let the window settle so the device output has a quiet stretch first.
    time.sleep(0.5)
    before = len(app.audio_bytes())
    mark = len(app.output())
    app.key(hotkey.lower(), wid)
    first = app.wait_line("^音乐路径1: ", start=mark)
    lines = app.output()
    check(lines[first] == "音乐路径1: " + src, lines[first])
    check(lines[first + 1] == "音乐路径2: " + resources + "/Sound/" + src, lines[first + 1])
    app.wait_line("^播放结束: ", start=first, timeout=30)
    check(app.output()[first + 2] == "播放结束: " + title, app.output()[first + 2:])

    ok, why = wait_for_sound_of(app, before, path)
    check(ok, "the device did not play the sound: " + why)
    app.screenshot("hotkey-played")

    # Space stops a playing sound and clears its mark.
    mark = len(app.output())
    app.key(hotkey.lower(), wid)
    app.wait_line("^音乐路径2: ", start=mark)
    app.key("space", wid)
    stop = app.wait_line("^停止播放: ", start=mark)
    check(app.output()[stop] == "停止播放: " + title, app.output()[stop])
    time.sleep(0.3)
    after_stop = len(app.audio_bytes())
    time.sleep(0.3)
    quiet = floats(app.audio_bytes()[after_stop:])
    check(len(quiet) > 0 and first_sound(quiet) is None, "sound went on after Space")
    check(not any(l.startswith("播放结束: ") for l in app.output()[stop:]),
          "a stopped sound reported its end")


main(run)
