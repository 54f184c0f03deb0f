"""Runs the real vornelle binary under its own Xvfb display for end-to-end tests.

Usage from a test script:

    from harness import App, main
    def run(app):
        app.wait_line("数据库路径: ")
        wid = app.window()
        app.key("a")
        ...
    main(run)            # parses argv: <path to vornelle> [<artifacts dir>]

Each App gets a fresh XDG_DATA_HOME (so the first-run copy happens), SDL's
disk audio driver writing to app.audio_path, and stdout lines collected live.
"""

import array
import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback


class E2EFailure(AssertionError):
    pass


def wait_until(condition, timeout=10, interval=0.05):
    """Polls condition() until it holds or timeout seconds pass; returns its last answer.

    For what a loaded machine may take longer to show (a sound in the device's
    output, a line on the console) than a fixed sleep allows."""
    deadline = time.time() + timeout
    while True:
        answer = condition()
        if answer or time.time() > deadline:
            return answer
        time.sleep(interval)


def check(condition, message):
    if not condition:
        raise E2EFailure(message)


@contextlib.contextmanager
def private_pulseaudio(with_sink=True):
    """A PulseAudio server of the test's own, for as long as the block runs;
    yields (server address, its runtime folder). Without a sink it holds no
    device at all, as a machine whose only output is unplugged."""
    runtime = tempfile.mkdtemp(prefix="vornelle-pulse-")
    socket = os.path.join(runtime, "native")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, PULSE_RUNTIME_PATH=runtime, HOME=runtime)
    modules = ["-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1"]
    if with_sink:
        modules += ["-L", "module-null-sink sink_name=speakers rate=48000"]
    daemon = subprocess.Popen(
        ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
         *modules],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        check(wait_until(lambda: os.path.exists(socket), timeout=10), "pulseaudio did not start")
        yield "unix:" + socket, runtime
    finally:
        daemon.terminate()
        daemon.wait(10)
        shutil.rmtree(runtime, ignore_errors=True)


def pactl(server, *args):
    """What pactl answers from that server (empty when it cannot reach it)."""
    return subprocess.run(["pactl", "--server", server, *args], capture_output=True,
                          text=True, timeout=10).stdout


def modules_of_ours(server):
    """The modules the board loaded for the virtual microphone."""
    return [line for line in pactl(server, "list", "short", "modules").splitlines()
            if "vornelle_call_" in line]


def _free_display():
    for n in range(90, 190):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise E2EFailure("no free X display number")


class App:
    def __init__(self, binary, artifacts=None, data_home=None, extra_env=None,
                 screen="1280x800x24"):
        self.binary = os.path.abspath(binary)
        self.artifacts = artifacts
        self._own_tmp = tempfile.mkdtemp(prefix="vornelle-e2e-")
        self.data_home = data_home or os.path.join(self._own_tmp, "data")
        self.audio_path = os.path.join(self._own_tmp, "audio.raw")
        self.extra_env = extra_env or {}
        self.screen = screen
        self.lines = []
        self._lines_lock = threading.Lock()
        self.xvfb = None
        self.proc = None
        self.display = None

    # -- lifecycle ---------------------------------------------------------
    def __enter__(self):
        self.start_display()
        self.start_app()
        return self

    def __exit__(self, *exc):
        self.stop_app()
        self.stop_display()
        shutil.rmtree(self._own_tmp, ignore_errors=True)
        return False

    def start_display(self):
        n = _free_display()
        self.display = f":{n}"
        self.xvfb = subprocess.Popen(
            ["Xvfb", self.display, "-noreset", "-screen", "0", self.screen, "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 15
        while not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            check(time.time() < deadline, "Xvfb did not start")
            check(self.xvfb.poll() is None, "Xvfb exited")
            time.sleep(0.05)

    def stop_display(self):
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()

    def env(self):
        env = dict(os.environ)
        runtime = os.path.join(self._own_tmp, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env.update({
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_DATA_HOME": self.data_home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self._own_tmp, "config"),
            "XDG_CACHE_HOME": os.path.join(self._own_tmp, "cache"),
            "SDL_AUDIODRIVER": "disk",
            "SDL_DISKAUDIOFILE": self.audio_path,
            "QT_ACCESSIBILITY": "0",
            # The window as written (Chinese), whatever the machine's locale;
            # a test may ask for another language through extra_env. The
            # language comes from LANGUAGE, so the C library's locale can be
            # one every machine has (a fresh one has no zh_CN).
            "LANG": "C.UTF-8",
            "LANGUAGE": "zh_CN",
            "LC_ALL": "",
            "LC_MESSAGES": "",
        })
        # Each board owns the session's name; tests that are not about that
        # run without a session bus, so that boards of tests running side by
        # side (or the developer's own board) never meet. A test about it
        # runs inside its own dbus-run-session and sets VORNELLE_E2E_SESSION_BUS.
        if not os.environ.get("VORNELLE_E2E_SESSION_BUS"):
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.update(self.extra_env)
        return env

    def start_app(self, args=()):
        self.lines = []
        self.proc = subprocess.Popen(
            [self.binary, *args], env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        threading.Thread(target=self._read_stdout, daemon=True).start()

    def _read_stdout(self):
        for raw in iter(self.proc.stdout.readline, b""):
            line = raw.decode("utf-8", "replace").rstrip("\n")
            with self._lines_lock:
                self.lines.append(line)

    def stop_app(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)

    def restart_app(self):
        """Stops the app and starts it again on the same data folder."""
        self.stop_app()
        self.start_app()

    # -- console -----------------------------------------------------------
    def output(self):
        with self._lines_lock:
            return list(self.lines)

    def wait_line(self, pattern, timeout=15, start=0):
        """Waits for a line (from index `start`) matching the regex; returns its index."""
        rx = re.compile(pattern)
        deadline = time.time() + timeout
        while True:
            lines = self.output()
            for i in range(start, len(lines)):
                if rx.search(lines[i]):
                    return i
            if time.time() > deadline:
                raise E2EFailure(f"no line matching {pattern!r} within {timeout}s; output:\n"
                                 + "\n".join(lines[-40:]))
            check(self.proc.poll() is None or time.time() < deadline,
                  f"app exited with {self.proc.returncode}")
            time.sleep(0.05)

    # -- X11 ---------------------------------------------------------------
    def x(self, *args, timeout=15):
        return subprocess.run(list(args), env=self.env(), capture_output=True, text=True,
                              timeout=timeout)

    def window(self, name="Quedra", timeout=20):
        """The id of the first visible window whose title contains `name`."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            r = self.x("xdotool", "search", "--onlyvisible", "--name", name)
            ids = r.stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.1)
        raise E2EFailure(f"no window named {name!r}; output:\n" + "\n".join(self.output()[-20:]))

    def windows(self, name="Quedra"):
        return self.x("xdotool", "search", "--onlyvisible", "--name", name).stdout.split()

    def focus(self, wid):
        self.x("xdotool", "windowfocus", "--sync", wid)

    def key(self, keysym, wid=None):
        """Presses and releases one key (an X keysym such as 'a', 'space', 'KP_2')."""
        if wid:
            self.focus(wid)
        self.x("xdotool", "key", "--clearmodifiers", keysym)

    def type_text(self, text, wid=None):
        if wid:
            self.focus(wid)
        self.x("xdotool", "type", "--delay", "20", text)

    def click(self, wid, x, y, button=1):
        """Clicks at window-relative coordinates."""
        self.x("xdotool", "mousemove", "--window", wid, str(int(x)), str(int(y)))
        time.sleep(0.05)
        self.x("xdotool", "click", str(button))

    def geometry(self, wid):
        """(x, y, width, height) of the window."""
        out = self.x("xdotool", "getwindowgeometry", "--shell", wid).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return (int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]))

    def resize(self, wid, width, height):
        self.x("xdotool", "windowsize", "--sync", wid, str(width), str(height))

    def xprop(self, wid, *props):
        return self.x("xprop", "-id", wid, *props).stdout

    def screenshot(self, name):
        """Saves a PNG of the whole screen under the artifacts folder; returns its path."""
        folder = self.artifacts or self._own_tmp
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name if name.endswith(".png") else name + ".png")
        subprocess.run(["timeout", "20", "import", "-window", "root", path], env=self.env(),
                       capture_output=True)
        return path

    # -- audio -------------------------------------------------------------
    def audio_bytes(self):
        try:
            with open(self.audio_path, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""


# -- comparing what the device played ----------------------------------------
def floats(data):
    samples = array.array("f")
    samples.frombytes(data[: len(data) // 8 * 8])
    return samples


def wait_for_sound_of(app, start, path, seconds=0.5, timeout=10):
    """Polls the device's output from byte `start` until it holds the sound of
    the file at `path` (the server hands audio on a period at a time, so the
    tail may arrive after the end line); returns holds_sound's last answer."""
    expected = reference(path)
    answer = [(False, "nothing was checked")]

    def holds():
        answer[0] = holds_sound(floats(app.audio_bytes()[start:]), expected, seconds)
        return answer[0][0]

    wait_until(holds, timeout, interval=0.2)
    return answer[0]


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


def holds_sound(played, expected, seconds=0.5):
    """Whether the left channel of the device output holds the expected sound,
    sample for sample within rounding, from its first audible sample on (its
    first `seconds`, or all of it with None)."""
    left = played[0::2]
    start_played = first_sound(left)
    start_expected = first_sound(expected)
    if start_played is None or start_expected is None:
        return False, "no sound in the output"
    length = len(expected) - start_expected
    if seconds is not None:
        length = min(length, int(seconds * 48000))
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



def main(run):
    """Entry for a test script: argv = <vornelle binary> [<artifacts dir>]."""
    if len(sys.argv) < 2:
        print("usage: <test>.py <path to vornelle> [artifacts dir]")
        sys.exit(2)
    binary = sys.argv[1]
    artifacts = sys.argv[2] if len(sys.argv) > 2 else None
    try:
        with App(binary, artifacts) as app:
            run(app)
    except Exception:  # report any failure with the app's output
        traceback.print_exc()
        sys.exit(1)
    print("PASS")
