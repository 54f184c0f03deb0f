"""One board per session, and the command line, on a private session bus
(ctest runs this script inside dbus-run-session): a second `vornelle` opens a
second window in the first process; `play`, `stop` and `list` reach the
running board and exit 0, 1 (no match) or 2 (bad usage); with no board
running, a command starts one."""
import json
import os
import signal
import sqlite3
import subprocess
import time

from harness import check, main


def run_cli(app, *args, timeout=30):
    return subprocess.run([app.binary, *args], env=app.env(), capture_output=True, text=True,
                          timeout=timeout)


def board_pid(app):
    r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                        "string:org.vornelle.Vornelle"], env=app.env(), capture_output=True,
                       text=True)
    words = r.stdout.split()
    return int(words[-1]) if r.returncode == 0 and words else None


def run(app):
    check(os.environ.get("DBUS_SESSION_BUS_ADDRESS"), "run inside dbus-run-session")
    app.wait_line("^数据库路径: ")
    app.window()
    check(board_pid(app) == app.proc.pid, "the first vornelle does not own the board's name")

    # A second start: a new window in the running board, exit 0 at once.
    second = run_cli(app)
    check(second.returncode == 0, f"second start exited {second.returncode}: {second.stderr}")
    check("数据库路径" not in second.stdout, "the second start opened the library itself")
    # A window being mapped may show up in one search and not the next: wait
    # until a search finds exactly two, and judge by that one answer.
    deadline = time.time() + 15
    windows = app.windows()
    while len(windows) != 2 and time.time() < deadline:
        time.sleep(0.1)
        windows = app.windows()
    check(len(windows) == 2, f"expected two windows, found {windows}")
    pids = {app.xprop(w, "_NET_WM_PID").split("=")[-1].strip() for w in windows}
    check(pids == {str(app.proc.pid)}, f"windows belong to {pids}, not {app.proc.pid}")
    check(sum(1 for l in app.output() if l.startswith("数据库路径: ")) == 1,
          "the library was opened twice")

    db_path = os.path.join(app.data_home, "Vornelle", "Vornelle.db")
    with sqlite3.connect(db_path) as db:
        rows = db.execute("select id, title, hotkey, src from tb_music "
                          "order by type, [index]").fetchall()

    # list: one line per sound in library order; --json for scripts.
    listed = run_cli(app, "list")
    check(listed.returncode == 0, listed.stderr)
    lines = listed.stdout.splitlines()
    check(len(lines) == len(rows), f"{len(lines)} lines for {len(rows)} sounds")
    check([l.split("\t")[3] for l in lines] == [r[0] for r in rows], "list is not in library order")
    as_json = run_cli(app, "list", "--json")
    check(as_json.returncode == 0, as_json.stderr)
    entries = json.loads(as_json.stdout)
    # Each sound's options too, beside the fields List gives (a sound nobody
    # shaped plays as it is).
    plain = {"gainDb": 0, "startMs": 0, "endMs": None, "loop": False, "fadeInMs": 0,
             "fadeOutMs": 0, "pressAgainStops": False}
    check(entries[0] == {"category": lines[0].split("\t")[0], "title": rows[0][1],
                         "hotkey": rows[0][2], "id": rows[0][0], "options": plain},
          str(entries[0]))

    # play by key name, by id and by title: what the board prints shows which.
    letter = next(r for r in rows if r[2] and len(r[2]) == 1 and "A" <= r[2] <= "Z")
    by_key = next(r for r in rows if r[2] == letter[2])
    other = rows[-1]
    for what, expected in ((letter[2], by_key), (other[0], other), (other[1],
                           next(r for r in rows if r[1] == other[1]))):
        mark = len(app.output())
        played = run_cli(app, "play", what)
        check(played.returncode == 0, f"play {what!r}: {played.returncode} {played.stderr}")
        i = app.wait_line("^音乐路径1: ", start=mark)
        check(app.output()[i] == "音乐路径1: " + expected[3], f"play {what!r}: {app.output()[i]}")

    mark = len(app.output())
    stopped = run_cli(app, "stop")
    check(stopped.returncode == 0, stopped.stderr)
    app.wait_line("^停止播放: ", start=mark)

    missing = run_cli(app, "play", "没有这个音效")
    check(missing.returncode == 1, f"no match exited {missing.returncode}")
    check("没有这个音效" in missing.stderr, missing.stderr)
    for bad in (["play"], ["jump"], ["stop", "now"], ["list", "--yaml"]):
        r = run_cli(app, *bad)
        check(r.returncode == 2, f"{bad} exited {r.returncode}")
    check(run_cli(app, "--help").returncode == 0, "--help")
    check(run_cli(app, "--version").stdout.startswith("vornelle "), "--version")

    # The interface can be introspected.
    intro = subprocess.run(["dbus-send", "--session", "--print-reply",
                            "--dest=org.vornelle.Vornelle", "/org/vornelle/Vornelle",
                            "org.freedesktop.DBus.Introspectable.Introspect"],
                           env=app.env(), capture_output=True, text=True)
    for method in ('name="Play"', 'name="Stop"', 'name="List"'):
        check(method in intro.stdout, f"{method} missing from the introspection")

    # No board running: a command starts one and is answered by it.
    app.stop_app()
    deadline = time.time() + 10
    while board_pid(app) and time.time() < deadline:
        time.sleep(0.1)
    started = run_cli(app, "list")
    check(started.returncode == 0, f"list with no board: {started.returncode} {started.stderr}")
    check(len(started.stdout.splitlines()) == len(rows), "the started board listed other sounds")
    pid = board_pid(app)
    check(pid, "no board owns the name after the command")
    os.kill(pid, signal.SIGTERM)
    deadline = time.time() + 10
    while board_pid(app) and time.time() < deadline:
        time.sleep(0.1)

    # Two starts at the same moment: one board on the library, the other
    # opens its window there and leaves.
    racers = [subprocess.Popen([app.binary], env=app.env(), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL) for _ in range(2)]
    try:
        deadline = time.time() + 30
        while all(r.poll() is None for r in racers) and time.time() < deadline:
            time.sleep(0.05)
        left = [r for r in racers if r.poll() is not None]
        check(len(left) == 1 and left[0].returncode == 0,
              f"exits: {[r.poll() for r in racers]}")
        board = next(r for r in racers if r.poll() is None)
        check(board_pid(app) == board.pid, "the board left running does not own the name")
        deadline = time.time() + 15
        while len(app.windows()) < 2 and time.time() < deadline:
            time.sleep(0.1)
        pids = {app.xprop(w, "_NET_WM_PID").split("=")[-1].strip() for w in app.windows()}
        check(len(app.windows()) == 2 and pids == {str(board.pid)},
              f"windows {app.windows()} of {pids}")
    finally:
        for r in racers:
            if r.poll() is None:
                r.terminate()
                r.wait(10)


main(run)
