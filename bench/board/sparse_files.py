"""The board's memory and processor time with sparse files of gigabytes in its
library: a real MP3 frame, then a hole of 3 GB that takes no disk. Files
checks, loudness measuring and warm-up each read the first 16 MB of every such
file before giving up on it, and every press reads them again.

Usage: python3 bench/board/sparse_files.py <build>/bin/vornelle [files] [presses]

Prints the board's resident memory once it has settled after its start, and
after the presses, and the processor time each press took. Measures only;
asserts nothing."""
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
from harness import App  # noqa: E402

KEYS = "ABCDEFGHIJKLMNOPQRSTUVWXY"


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def stop(app):
    """Ends the board, patiently: a loaded machine may take a while."""
    app.proc.terminate()
    try:
        app.proc.wait(60)
    except subprocess.TimeoutExpired:
        app.proc.kill()
        app.proc.wait(60)


def settle(pid, quiet=3.0, timeout=120):
    """Waits until the board has used no processor time for `quiet` seconds."""
    deadline = time.time() + timeout
    last = cpu_seconds(pid)
    since = time.time()
    while time.time() < deadline:
        time.sleep(0.5)
        now = cpu_seconds(pid)
        if now - last > 0.02:
            last, since = now, time.time()
        elif time.time() - since > quiet:
            return


def main():
    binary = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    presses = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    folder = tempfile.mkdtemp(prefix="vornelle-sparse-")
    frame = os.path.join(folder, "frame.mp3")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                    "sine=f=440:r=44100:d=0.02", "-c:a", "libmp3lame", "-write_xing", "0", frame],
                   check=True)
    with open(frame, "rb") as f:
        head = f.read()
    holes = []
    for i in range(count):
        hole = os.path.join(folder, f"hole{i}.mp3")
        with open(hole, "wb") as f:
            f.write(head)
            f.truncate((3 << 30) + i * (256 << 20))
        holes.append(hole)

    with App(binary) as app:
        app.wait_line("^数据库路径: ")
        app.window()
        settle(app.proc.pid)
        plain = rss_mb(app.proc.pid)
        stop(app)
        db_path = os.path.join(app.data_home, "Vornelle", "Vornelle.db")
        with sqlite3.connect(db_path) as db:
            for key, hole in zip(KEYS, holes):
                db.execute("update tb_music set src = ? where hotkey = ?", (hole, key))
        app.start_app()
        app.wait_line("^数据库路径: ")
        wid = app.window()
        settle(app.proc.pid)
        started = rss_mb(app.proc.pid)
        app.focus(wid)
        before = cpu_seconds(app.proc.pid)
        for press in range(presses):
            app.x("xdotool", "key", "--clearmodifiers", KEYS[press % count].lower())
            time.sleep(0.2)
        settle(app.proc.pid)
        spent = cpu_seconds(app.proc.pid) - before
        pressed = rss_mb(app.proc.pid)
        stop(app)
    print(f"resident memory, built-in library only, settled: {plain:.0f} MB")
    print(f"resident memory with {count} sparse files, settled after start: {started:.0f} MB")
    print(f"resident memory after {presses} presses of them, settled: {pressed:.0f} MB")
    print(f"processor time per press: {spent / presses * 1000:.0f} ms")


main()
