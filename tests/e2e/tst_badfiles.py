"""Files that are not sound, played from the real window: each press gives its
error line, and the window answers the next key at once while the file is
being dealt with (the window's thread never opens a file)."""
import os
import re
import sqlite3
import struct
import subprocess
import tempfile
import time

from harness import check, main


def forged_wav(rate, channels=1, frames=32):
    data = b"\x10\x00" * frames * channels
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * 2, channels * 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def make_corpus(folder):
    """(name, path, the reason the console gives) for each bad file."""
    pipe = os.path.join(folder, "pipe.wav")
    os.mkfifo(pipe)
    fast = os.path.join(folder, "fast.wav")
    with open(fast, "wb") as f:
        f.write(forged_wav(604023876))
    frame = os.path.join(folder, "frame.mp3")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                    "sine=f=440:r=44100:d=0.02", "-c:a", "libmp3lame", "-write_xing", "0", frame],
                   check=True)
    hole = os.path.join(folder, "hole.mp3")
    with open(frame, "rb") as src, open(hole, "wb") as dst:
        dst.write(src.read())
        dst.truncate(1 << 30)  # a gigabyte of nothing, taking no disk
    return [
        ("pipe", pipe, "Not a regular file"),
        ("device", "/dev/zero", "Not a regular file"),
        ("forged rate", fast, "Sample rate out of range (1000–384000 Hz)"),
        ("hole", hole, "No audio found in the first 16 MB"),
    ]


def run(app):
    app.wait_line("^数据库路径: ")
    app.stop_app()
    folder = tempfile.mkdtemp(prefix="vornelle-bad-")
    corpus = make_corpus(folder)
    db_path = os.path.join(app.data_home, "Vornelle", "Vornelle.db")
    keys = ["A", "B", "C", "D"]
    with sqlite3.connect(db_path) as db:
        for key, (_, path, _) in zip(keys, corpus):
            db.execute("update tb_music set src = ? where hotkey = ?", (path, key))
        # A sound that plays, for the window's answer.
        ping = db.execute("select src from tb_music where hotkey = 'Z'").fetchone()[0]
    app.start_app()
    app.wait_line("^数据库路径: ")
    wid = app.window()
    time.sleep(0.5)

    for key, (name, path, reason) in zip(keys, corpus):
        mark = len(app.output())
        pressed = time.time()
        app.key(key.lower(), wid)
        app.wait_line("^音乐路径1: " + re.escape(path) + "$", start=mark)
        # The window answers the next key while that file is dealt with.
        app.key("z", wid)
        app.wait_line("^音乐路径1: " + re.escape(ping) + "$", start=mark, timeout=5)
        failed = app.wait_line("^play\\(\\) 错误: ", start=mark, timeout=10)
        took = time.time() - pressed
        line = app.output()[failed]
        check(line == "play() 错误: " + reason, f"{name}: {line}")
        print(f"{name}: error line {took * 1000:.0f} ms after the press", flush=True)
        app.key("space", wid)

    check(app.proc.poll() is None, "the board exited")
    app.screenshot("bad-files")


main(run)
