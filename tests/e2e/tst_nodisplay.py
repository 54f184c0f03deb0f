"""No graphical session (a terminal on a text console, ssh without X
forwarding): `vornelle` says so and exits 1 at once instead of aborting inside
Qt, and `vornelle play` with no board running says so too instead of waiting
for a board that cannot start. A platform named outright (offscreen) still
starts the board. ctest runs this inside dbus-run-session, so that no board
of the machine answers."""
import os
import signal
import subprocess
import sys
import time
import traceback

from harness import App, check


def board_pid(env):
    r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                        "string:org.vornelle.Vornelle"], env=env, capture_output=True, text=True)
    words = r.stdout.split()
    return int(words[-1]) if r.returncode == 0 and words else None


def run(app):
    check(os.environ.get("DBUS_SESSION_BUS_ADDRESS"), "run inside dbus-run-session")
    app.display = ""
    env = app.env()
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)

    # Timeouts well under the 20 s a command used to wait for the board; said
    # in the reader's language, by the board as by the command.
    for language, said in ({"LANGUAGE": "zh_CN"}, "找不到图形会话"), \
            ({"LANGUAGE": "", "LANG": "en_US.UTF-8"}, "No graphical session found"):
        for args in ([], ["--background"], ["play", "G"], ["list"]):
            r = subprocess.run([app.binary, *args], env=dict(env, **language),
                               capture_output=True, text=True, timeout=10)
            check(r.returncode == 1, f"{language} {args}: exited {r.returncode}: {r.stderr}")
            check(said in r.stderr, f"{language} {args}: said {r.stderr!r}")
            check("platform plugin" not in r.stderr, f"{args}: Qt's abort: {r.stderr!r}")
            check(board_pid(env) is None, f"{args}: a board took the name")

    # Named outright, a platform needs no display: the command starts a board.
    env["QT_QPA_PLATFORM"] = "offscreen"
    r = subprocess.run([app.binary, "list"], env=env, capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, f"list offscreen: exited {r.returncode}: {r.stderr}")
    check(r.stdout.strip(), "list offscreen: no sounds listed")
    pid = board_pid(env)
    check(pid, "no board owns the name after the offscreen command")
    os.kill(pid, signal.SIGTERM)
    deadline = time.time() + 10
    while board_pid(env) and time.time() < deadline:
        time.sleep(0.1)


def main():
    app = App(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
    try:
        run(app)
    except Exception:
        traceback.print_exc()
        sys.exit(1)
    finally:
        app.__exit__(None, None, None)
    print("PASS")


main()
