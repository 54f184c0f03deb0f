"""A sound trimmed in the real editor: its start and end typed into the
editor's fields and saved, the hotkey pressed, and SDL's disk driver shows
the device played the file's samples from the start point to the end point,
and nothing of the file outside them."""
import os
import shutil
import sqlite3
import subprocess
import tempfile
import time

from harness import check, first_sound, floats, main, reference, wait_until
from tst_edit import EDIT_SWITCH, Library, changes_screen, icon, settle, sidebar_row

HOTKEY = "Z"
TITLE = "E2E Noise"
START_MS, END_MS = 1000, 2500
RATE = 48000
# From the title field (where the sheet opens) to the start field: the file,
# its chooser button, the hotkey and its clear button (the sound has a
# hotkey), the two colours, the volume, the two handles.
TABS_TO_START_FIELD = 10


def write_noise(path):
    """Four seconds of seeded noise, mono at the device's rate: any stretch of
    it is found in the output at exactly one place."""
    subprocess.run(["ffmpeg", "-loglevel", "error", "-nostdin", "-f", "lavfi", "-i",
                    "anoisesrc=d=4:r=48000:a=0.3:seed=7", "-c:a", "pcm_s16le", "-y", path],
                   check=True)


def add_the_sound(app, library, noise):
    """The sound joins category 1 with the hotkey, taken from the built-in
    sound that had it; the board reads the library again on its restart."""
    app.wait_line("^数据库路径: ")
    app.stop_app()
    with sqlite3.connect(library.path) as db:
        db.execute("update tb_music set hotkey = '' where hotkey = ?", (HOTKEY,))
        db.execute("insert into tb_music values (1, 'E2E-SHAPE', (select max([index]) + 1 from "
                   "tb_music), ?, ?, ?, '#336699', '#FFFFFF', 1, 1)", (TITLE, HOTKEY, noise))
    app.start_app()
    app.wait_line("^数据库路径: ")


def trim_in_the_editor(app, library):
    wid = app.window()
    app.focus(wid)
    settle(1.0)
    position = [r["id"] for r in library.category(1)].index("E2E-SHAPE")
    changes_screen(app, lambda: app.click(wid, *sidebar_row(1)), "category 1")
    changes_screen(app, lambda: app.click(wid, *EDIT_SWITCH), "edit mode")
    changes_screen(app, lambda: app.click(wid, *icon(position, "edit")), "the editor opens")
    # The waveform (and with it the file's length) comes from the background.
    settle(1.0)
    for _ in range(TABS_TO_START_FIELD):
        app.key("Tab")
    app.key("ctrl+a")
    app.type_text("0:01.000")
    app.key("Tab")
    app.key("ctrl+a")
    app.type_text("0:02.5")
    app.screenshot("editor-trimmed")
    # Enter in the field counts the time and saves.
    app.key("Return")

    def stored():
        with sqlite3.connect(library.path) as db:
            return db.execute("select start_ms, end_ms from tb_sound_options where id = ?",
                              ("E2E-SHAPE",)).fetchall()
    check(wait_until(lambda: stored() == [(START_MS, END_MS)], timeout=10),
          f"the options stored: {stored()}")
    settle()
    changes_screen(app, lambda: app.click(wid, *EDIT_SWITCH), "edit mode ends")
    return wid


def played_stretch(app, wid, before):
    """The left channel of what the device played for one press of the key."""
    mark = len(app.output())
    app.key(HOTKEY.lower(), wid)
    app.wait_line("^音乐路径1: ", start=mark)
    app.wait_line("^播放结束: ", start=mark, timeout=30)
    # The server hands audio on a period at a time: let the tail arrive.
    time.sleep(0.5)
    return floats(app.audio_bytes()[before:])[0::2]


def compare(left, expected):
    """Where the trimmed stretch starts in the output, and how far it is from
    the file's samples there (after the one gain levelling may apply)."""
    segment = expected[START_MS * RATE // 1000:END_MS * RATE // 1000]
    begin = first_sound(left)
    check(begin is not None, "no sound in the output")
    best = None
    # The first audible sample is the first of the stretch, give or take the
    # few that are quieter than the threshold.
    for shift in range(-8, 9):
        at = begin + shift
        if at < 0 or at + len(segment) > len(left):
            continue
        played = left[at:at + len(segment)]
        gain = (sum(p * e for p, e in zip(played, segment))
                / max(sum(e * e for e in segment), 1e-12))
        worst = max(abs(p - gain * e) for p, e in zip(played, segment))
        if best is None or worst < best[1]:
            best = (at, worst, gain)
    check(best is not None, "the output is shorter than the trimmed sound")
    return best


def run(app):
    library = Library(os.path.join(app.data_home, "Vornelle", "Vornelle.db"))
    folder = tempfile.mkdtemp(prefix="vornelle-e2e-shape-")
    try:
        noise = os.path.join(folder, "noise.wav")
        write_noise(noise)
        add_the_sound(app, library, noise)
        wid = trim_in_the_editor(app, library)
        plays_the_trimmed_stretch(app, wid, noise)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def plays_the_trimmed_stretch(app, wid, noise):
    time.sleep(0.5)
    before = len(app.audio_bytes())
    left = played_stretch(app, wid, before)
    expected = reference(noise)
    at, worst, gain = compare(left, expected)
    check(worst < 2e-3 and 0.05 < gain < 20,
          f"the output differs from the file between the two points: {worst} (gain {gain})")
    # Nothing of the file after the end point: silence follows the stretch.
    length = (END_MS - START_MS) * RATE // 1000
    after = left[at + length:]
    check(len(after) > RATE // 10, "the output ends with the stretch")
    check(first_sound(after, level=1e-3) is None,
          "the sound went on past its end point")
    # Nor before its start point: the output's first sound is the start point's.
    check(first_sound(left[:at], level=1e-3) is None, "something played before the start point")


main(run)
