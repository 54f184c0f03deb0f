"""Ended by a signal (logout, a task manager, Ctrl+C in a terminal), the
board quits as on closing its window: the devices it made at the audio server
for the virtual microphone go with it, on a PulseAudio server of the test's
own."""
import os
import shutil
import signal
import subprocess
import sys
import time
import traceback

from harness import App, check, modules_of_ours, pactl, private_pulseaudio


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
    try:
        with private_pulseaudio() as (server, runtime):
            for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                run(binary, artifacts, server, runtime, signal_number)
    except Exception:
        traceback.print_exc()
        sys.exit(1)
    print("PASS")


main()
