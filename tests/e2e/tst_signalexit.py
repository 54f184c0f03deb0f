"""Ended by a signal (logout, a task manager, Ctrl+C in a terminal), the
board quits as on closing its window: the devices it made at the audio server
for the virtual microphone go with it, on a PulseAudio server of the test's
own."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

from harness import App, check


def pactl(server, *args):
    return subprocess.run(["pactl", "--server", server, *args], capture_output=True,
                          text=True, timeout=10).stdout


def modules_of_ours(server):
    return [line for line in pactl(server, "list", "short", "modules").splitlines()
            if "vornelle_call_" in line]


def wait_for(condition, timeout, message):
    deadline = time.time() + timeout
    while not condition():
        check(time.time() < deadline, message)
        time.sleep(0.1)


def run(binary, artifacts, server, runtime, signal_number):
    app = App(binary, artifacts, extra_env={"PULSE_SERVER": server})
    try:
        app.start_display()
        config = os.path.join(app._own_tmp, "config", "Vornelle")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "Vornelle.conf"), "w") as f:
            f.write("[call]\nvirtualMic=true\n")
        app.start_app()
        app.window()
        wait_for(lambda: len(modules_of_ours(server)) == 2, 15,
                 f"the virtual microphone was not made: {pactl(server, 'list', 'short', 'modules')}")
        app.proc.send_signal(signal_number)
        try:
            code = app.proc.wait(10)
        except subprocess.TimeoutExpired:
            check(False, f"{signal.Signals(signal_number).name} did not end the board")
        check(code == 0, f"ended with {code} on {signal.Signals(signal_number).name}")
        check(modules_of_ours(server) == [],
              f"left behind after {signal.Signals(signal_number).name}: {modules_of_ours(server)}")
    finally:
        app.stop_app()
        app.stop_display()
        shutil.rmtree(app._own_tmp, ignore_errors=True)


def main():
    binary = sys.argv[1]
    artifacts = sys.argv[2] if len(sys.argv) > 2 else None
    runtime = tempfile.mkdtemp(prefix="vornelle-pulse-")
    socket = os.path.join(runtime, "native")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, PULSE_RUNTIME_PATH=runtime, HOME=runtime)
    daemon = subprocess.Popen(
        ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
         "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1",
         "-L", "module-null-sink sink_name=speakers rate=48000"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server = "unix:" + socket
    try:
        wait_for(lambda: os.path.exists(socket), 10, "pulseaudio did not start")
        for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            run(binary, artifacts, server, runtime, signal_number)
    except Exception:
        traceback.print_exc()
        sys.exit(1)
    finally:
        daemon.terminate()
        daemon.wait(10)
        shutil.rmtree(runtime, ignore_errors=True)
    print("PASS")


main()
