"""A sound on a share that stopped answering (every read waits for good, as
on a network file system whose server went away): pressing its key holds a
thread of the board in a system call. The board still plays another sound,
and quits on SIGTERM at once rather than waiting for that thread. Where this
machine lets the test mount no file system of its own, it says so and
passes."""
import os
import signal
import sqlite3
import subprocess
import sys
import time

from harness import check, first_sound, floats, main, wait_until

SHARE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stuck_share.py")


def run(app):
    app.wait_line("^数据库路径: ")
    app.window()
    app.stop_app()

    mount_point = os.path.join(app._own_tmp, "share")
    os.makedirs(mount_point)
    share = subprocess.Popen([sys.executable, SHARE, mount_point], stdout=subprocess.PIPE, text=True)
    said = share.stdout.readline().strip()
    if said != "mounted":
        share.wait(10)
        print(f"no share of the test's own can be mounted here ({said}): nothing tested")
        return
    try:
        stuck = os.path.join(mount_point, "stuck.wav")
        db_path = os.path.join(app.data_home, "Vornelle", "Vornelle.db")
        with sqlite3.connect(db_path) as db:
            db.execute("update tb_music set src = ? where hotkey = 'A'", (stuck,))
            ping = db.execute("select src from tb_music where hotkey = 'Z'").fetchone()[0]

        app.start_app()
        app.wait_line("^数据库路径: ")
        wid = app.window()
        mark = len(app.output())
        app.key("a", wid)
        app.wait_line("^音乐路径1: " + stuck + "$", start=mark)
        time.sleep(1)  # the opening thread is in read() by now
        mark = len(app.output())
        heard = len(app.audio_bytes())
        app.key("z", wid)
        app.wait_line("^音乐路径1: " + ping + "$", start=mark)
        check(wait_until(lambda: first_sound(floats(app.audio_bytes()[heard // 8 * 8:]))
                         is not None, timeout=10),
              "a good sound did not play while the other one was stuck")

        began = time.time()
        app.proc.send_signal(signal.SIGTERM)
        try:
            app.proc.wait(10)
        except subprocess.TimeoutExpired:
            check(False, "SIGTERM did not end the board: it waits for the stuck thread")
        print(f"quit {time.time() - began:.2f} s after SIGTERM", flush=True)
    finally:
        share.terminate()
        share.wait(10)


main(run)
