"""Hotkeys in the real window: xdotool presses the key of a built-in sound and
SDL's disk driver shows that sound came out of the device; Space stops it."""
import array
import os
import sqlite3
import subprocess
import time

from harness import check, main


def floats(data):
    samples = array.array("f")
    samples.frombytes(data[: len(data) // 8 * 8])
    return samples


def first_sound(samples, start=0, level=1e-4):
    for i in range(start, len(samples)):
        if abs(samples[i]) > level:
            return i
    return None


def reference(path):
    """The sound as ffmpeg decodes it, one channel at the device's 48 kHz."""
    raw = subprocess.run(["ffmpeg", "-loglevel", "error", "-nostdin", "-i", path, "-ac", "1",
                          "-ar", "48000", "-f", "f32le", "-"], capture_output=True, check=True)
    return floats(raw.stdout)


def holds_sound(played, expected):
    """Whether the left channel of the device output holds the expected sound,
    sample for sample within rounding, from its first audible sample on."""
    left = played[0::2]
    start_played = first_sound(left)
    start_expected = first_sound(expected)
    if start_played is None or start_expected is None:
        return False, "no sound in the output"
    length = min(len(expected) - start_expected, 24000)
    best = None
    for shift in range(-4, 5):
        offset = start_played - start_expected + shift
        if offset < 0 or offset + start_expected + length > len(left):
            continue
        worst = max(abs(left[offset + i] - expected[i])
                    for i in range(start_expected, start_expected + length))
        best = worst if best is None else min(best, worst)
    if best is None:
        return False, "the output is shorter than the sound"
    return best < 2e-3, f"largest difference {best}"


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
    time.sleep(0.2)

    ok, why = holds_sound(floats(app.audio_bytes()[before:]), reference(path))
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
