"""Names the board reads and writes, holding what another program put there
instead of a file: its settings, the renderer's answer and every kept sound
become a symlink to a file of the test's (elsewhere), a named pipe, a folder,
a symlink to a device the test made; sounds of the library are a pipe, a
folder, a device link, a sparse file of gigabytes and a link to that file
elsewhere. Each time the board starts, plays a good sound, quits on SIGTERM,
and the file elsewhere keeps its bytes."""
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import time

from harness import check, first_sound, floats, main, wait_until

OUTSIDE_BYTES = b"the user's own file, elsewhere\n"


def kept_folder(app):
    return os.path.join(app._own_tmp, "cache", "Vornelle", "sounds")


def kept_files(app):
    folder = kept_folder(app)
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


def remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.unlink(path)


def plant(kind, path, outside, device):
    remove(path)
    if kind == "link to a file elsewhere":
        os.symlink(outside, path)
    elif kind == "named pipe":
        os.mkfifo(path)
    elif kind == "folder":
        os.makedirs(path)
    else:
        os.symlink(device, path)


def make_device(folder):
    """A device node of the test's own (the same as /dev/null), or None."""
    node = os.path.join(folder, "null")
    try:
        os.mknod(node, 0o600 | 0o020000, os.makedev(1, 3))
        return node
    except OSError:
        return None


def make_sounds(folder, outside, device):
    """(hotkey, path) of the sounds that are no sound file."""
    pipe = os.path.join(folder, "pipe.wav")
    os.mkfifo(pipe)
    directory = os.path.join(folder, "folder.wav")
    os.makedirs(directory)
    frame = os.path.join(folder, "frame.mp3")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                    "sine=f=440:r=44100:d=0.02", "-c:a", "libmp3lame", "-write_xing", "0", frame],
                   check=True)
    hole = os.path.join(folder, "hole.mp3")
    with open(frame, "rb") as src, open(hole, "wb") as dst:
        dst.write(src.read())
        dst.truncate(3 << 30)  # three gigabytes of nothing, taking no disk
    link = os.path.join(folder, "elsewhere.wav")
    os.symlink(outside, link)
    sounds = [("A", pipe), ("B", directory), ("C", hole), ("D", link)]
    if device:
        device_link = os.path.join(folder, "device.wav")
        os.symlink(device, device_link)
        sounds.append(("E", device_link))
    return sounds


def quits_on_sigterm(app, what):
    app.proc.send_signal(signal.SIGTERM)
    try:
        app.proc.wait(10)
    except subprocess.TimeoutExpired:
        check(False, f"{what}: SIGTERM did not end the board")


def run(app):
    app.wait_line("^数据库路径: ")
    app.window()
    kept = wait_until_settled(app)
    quits_on_sigterm(app, "first start")

    theirs = os.path.join(app._own_tmp, "theirs")
    os.makedirs(theirs)
    outside = os.path.join(theirs, "outside.txt")
    with open(outside, "wb") as f:
        f.write(OUTSIDE_BYTES)
    device = make_device(theirs)
    if not device:
        print("no device node can be made here: the device rows are left out", flush=True)
    sounds = make_sounds(theirs, outside, device)
    db_path = os.path.join(app.data_home, "Vornelle", "Vornelle.db")
    with sqlite3.connect(db_path) as db:
        for key, path in sounds:
            db.execute("update tb_music set src = ? where hotkey = ?", (path, key))
        ping = db.execute("select src from tb_music where hotkey = 'Z'").fetchone()[0]

    config = os.path.join(app._own_tmp, "config", "Vornelle")
    os.makedirs(config, exist_ok=True)
    settings = os.path.join(config, "Vornelle.conf")
    renderer = os.path.join(app._own_tmp, "cache", "Vornelle", "gl-renderer")
    kinds = ["link to a file elsewhere", "named pipe", "folder"]
    if device:
        kinds.append("link to a device")
    for kind in kinds:
        for name in os.listdir(config):
            remove(os.path.join(config, name))
        names = [settings, renderer] + [os.path.join(kept_folder(app), n) for n in kept]
        for name in names:
            plant(kind, name, outside, device)

        app.start_app()
        app.wait_line("^数据库路径: ", timeout=20)
        wid = app.window()
        time.sleep(1)
        for key, path in sounds:
            mark = len(app.output())
            app.key(key.lower(), wid)
            app.wait_line("^音乐路径1: " + re.escape(path) + "$", start=mark)
            app.wait_line("^play\\(\\) 错误: ", start=mark, timeout=15)
        # A good sound still plays.
        mark = len(app.output())
        heard = len(app.audio_bytes())
        app.key("z", wid)
        app.wait_line("^音乐路径1: " + re.escape(ping) + "$", start=mark)
        check(wait_until(lambda: first_sound(floats(app.audio_bytes()[heard // 8 * 8:]))
                         is not None, timeout=10),
              f"{kind}: a good sound did not play after the others")
        time.sleep(2)  # warm-up reads and writes the kept sounds meanwhile
        check(app.proc.poll() is None, f"{kind}: the board exited")
        quits_on_sigterm(app, kind)

        with open(outside, "rb") as f:
            check(f.read() == OUTSIDE_BYTES, f"{kind}: the file elsewhere was changed")
        check(not os.path.islink(settings), f"{kind}: the settings are still a link")
        check(os.path.lexists(settings + ".not-a-file"),
              f"{kind}: the settings were not set aside: {os.listdir(config)}")
        if device:
            check(os.path.exists(device) and not os.path.isfile(device),
                  f"{kind}: the device node was replaced")
        print(f"{kind}: started, played, quit on SIGTERM", flush=True)


main(run)
