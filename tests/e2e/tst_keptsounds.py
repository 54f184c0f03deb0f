"""A later start plays the built-in sounds from what the first start kept in
the user's cache folder: the decoding module is never loaded, and a longer
sound plays whole and exact, across the seam between the part kept in memory
and the rest read back from disk."""
import os
import sqlite3
import subprocess
import time

from harness import check, main, wait_for_sound_of

DECODING_MODULE = "libvornelleffmpeg"


def decoder_loaded(app):
    with open(f"/proc/{app.proc.pid}/maps") as maps:
        return DECODING_MODULE in maps.read()


def kept_files(app):
    folder = os.path.join(app._own_tmp, "cache", "Vornelle", "sounds")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def wait_until_settled(app, timeout=120):
    """Until warm-up has written every sound: the folder stops changing."""
    deadline = time.time() + timeout
    last, since = None, time.time()
    while True:
        now = kept_files(app)
        if now != last:
            last, since = now, time.time()
        elif now and time.time() - since > 3:
            return now
        check(time.time() < deadline, f"warm-up never settled ({len(now)} files)")
        time.sleep(0.3)


def seconds_of(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                          "csv=p=0", path], capture_output=True, text=True).stdout
    return float(out.strip() or 0)


def run(app):
    app.wait_line("^数据库路径: ")
    app.window()
    first = wait_until_settled(app)
    check(any(name.endswith(".rest") for name in first),
          f"no rest of a longer sound was kept: {first}")

    # The sound is compared with its file as decoded: played at its own
    # measured loudness it would differ by that gain.
    config = os.path.join(app._own_tmp, "config", "Vornelle")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Vornelle.conf"), "a") as settings:
        settings.write("\n[audio]\nleveling=false\n")
    app.restart_app()
    app.wait_line("^数据库路径: ")
    wid = app.window()
    # Warm-up starts a second after the first frame and reads back what
    # the first start kept; the files check of the library runs then too.
    time.sleep(5)
    check(kept_files(app) == first, "a later start did not keep the same sounds")
    check(not decoder_loaded(app), "a later start loaded the decoding module")

    resources = os.path.normpath(os.path.join(os.path.dirname(app.binary), "..", "share",
                                              "vornelle"))
    db_path = os.path.join(app.data_home, "Vornelle", "Vornelle.db")
    with sqlite3.connect(db_path) as db:
        rows = db.execute("select title, hotkey, src from tb_music where user = 0 "
                          "order by type, [index]").fetchall()
    # A sound bound to a letter and long enough that only its head is in memory.
    longer = [(title, hotkey, os.path.join(resources, "Sound", src))
              for (title, hotkey, src) in rows
              if hotkey and len(hotkey) == 1 and "A" <= hotkey <= "Z"
              and os.path.isfile(os.path.join(resources, "Sound", src))
              and 1.0 < seconds_of(os.path.join(resources, "Sound", src)) < 8]
    check(longer, "the seed library has no longer sound on a letter")
    title, hotkey, path = longer[0]

    before = len(app.audio_bytes())
    mark = len(app.output())
    app.key(hotkey.lower(), wid)
    end = app.wait_line("^播放结束: ", start=mark, timeout=30)
    check(app.output()[end] == "播放结束: " + title, app.output()[end])
    ok, why = wait_for_sound_of(app, before, path, seconds=None)
    check(ok, f"{title} did not play whole: {why}")
    check(not decoder_loaded(app), "playing a kept sound loaded the decoding module")


main(run)
