"""Global hotkeys under Xvfb: with the switch on in the settings file, another
X client (xev) has the focus; Ctrl+Alt plus a sound's hotkey plays it (SDL's
disk driver shows the sound) and xev never receives the key. A combination
another client grabbed first is reported by name, and the others still work."""
import array
import os
import sqlite3
import subprocess
import sys
import time

from harness import App, E2EFailure, check, wait_until

# Set-1 scan codes of the letter keys (evdev = set-1; X keycode = evdev + 8).
ROWS = {"QWERTYUIOP": 0x10, "ASDFGHJKL": 0x1E, "ZXCVBNM": 0x2C}


def x_keycode(letter):
    for row, first in ROWS.items():
        if letter in row:
            return first + row.index(letter) + 8
    raise E2EFailure("not a letter: " + letter)


HOLDER = r"""
import ctypes, sys, time
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong,
                       ctypes.c_int, ctypes.c_int, ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
x.XGrabKey(d, int(sys.argv[1]), 4 | 8, x.XDefaultRootWindow(d), 1, 1, 1)  # Control|Mod1
x.XSync(d, 0)
print("held", flush=True)
time.sleep(600)
"""


def loud(data):
    samples = array.array("f")
    samples.frombytes(data[: len(data) // 4 * 4])
    return any(abs(s) > 1e-3 for s in samples)


def run():
    binary, artifacts = sys.argv[1], (sys.argv[2] if len(sys.argv) > 2 else None)
    app = App(binary, artifacts)
    holder = xev = None
    try:
        app.start_display()
        # The built-in library, read from the seed the board copies on first start.
        seed = os.path.normpath(os.path.join(os.path.dirname(app.binary), "..", "share",
                                             "vornelle", "Vornelle.db"))
        with sqlite3.connect(seed) as db:
            rows = db.execute("select title, hotkey, src from tb_music "
                              "order by type, [index]").fetchall()
        letters = []
        for _, hotkey, _ in rows:
            if hotkey and len(hotkey) == 1 and "A" <= hotkey <= "Z" and hotkey not in letters:
                letters.append(hotkey)
        check(len(letters) >= 2, "the seed library needs two letter hotkeys")
        played, taken = letters[0], letters[1]
        src = next(s for (_, h, s) in rows if h == played)

        config = os.path.join(app.env()["XDG_CONFIG_HOME"], "Vornelle")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "Vornelle.conf"), "w") as f:
            f.write("[hotkeys]\nglobal=true\nmodifiers=CtrlAlt\n")

        holder = subprocess.Popen([sys.executable, "-c", HOLDER, str(x_keycode(taken))],
                                  env=app.env(), stdout=subprocess.PIPE, text=True)
        check(holder.stdout.readline().strip() == "held", "the other client did not grab")

        app.start_app()
        app.wait_line("^数据库路径: ")
        app.window()
        app.wait_line(f"^Ctrl\\+Alt\\+{taken} 已被其他程序占用$")

        xev = subprocess.Popen(["xev", "-name", "focusholder", "-event", "keyboard"],
                               env=app.env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
        wid = app.window("focusholder")
        app.focus(wid)

        def focused():
            return (app.x("xdotool", "getactivewindow").stdout.strip(),
                    app.x("xdotool", "getwindowfocus").stdout.strip())

        wait_until(lambda: wid in focused())
        active, focus = focused()
        check(wid in (active, focus), f"xev does not have the focus ({active}, {focus})")

        before = len(app.audio_bytes())
        mark = len(app.output())
        app.x("xdotool", "key", "ctrl+alt+" + played.lower())
        i = app.wait_line("^音乐路径1: ", start=mark)
        check(app.output()[i] == "音乐路径1: " + src, app.output()[i])
        check(wait_until(lambda: loud(app.audio_bytes()[before:])), "no sound reached the device")

        # Space with the modifiers stops.
        mark = len(app.output())
        app.x("xdotool", "key", "ctrl+alt+space")
        app.wait_line("^停止播放: ", start=mark)

        # The focused client saw the modifiers at most, never the letter or Space.
        time.sleep(0.3)
        xev.terminate()
        seen = xev.communicate(timeout=5)[0]
        check("KeyPress" in seen, "xev saw no key at all; was it focused?")
        for keysym in (played.lower(), "space"):
            check(f", {keysym})" not in seen, f"the focused client received {keysym}:\n{seen}")
        app.screenshot("global-hotkeys")
    finally:
        for proc in (xev, holder):
            if proc and proc.poll() is None:
                proc.kill()
        app.stop_app()
        app.stop_display()


try:
    run()
except Exception:
    import traceback
    traceback.print_exc()
    sys.exit(1)
print("PASS")
