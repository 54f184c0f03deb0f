"""An audio server that holds no playback device (the only output unplugged,
a fresh virtual machine): the board starts, shows its window and says that it
plays silently, on a PulseAudio server of the test's own with no sink."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

from harness import App, check


def main():
    binary = sys.argv[1]
    artifacts = sys.argv[2] if len(sys.argv) > 2 else None
    runtime = tempfile.mkdtemp(prefix="vornelle-pulse-")
    socket = os.path.join(runtime, "native")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, PULSE_RUNTIME_PATH=runtime, HOME=runtime)
    # Only the protocol: no module that makes a sink or a source.
    daemon = subprocess.Popen(
        ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
         "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    app = App(binary, artifacts, extra_env={"PULSE_SERVER": "unix:" + socket,
                                            "SDL_AUDIODRIVER": "pulseaudio"})
    try:
        deadline = time.time() + 10
        while not os.path.exists(socket):
            check(time.time() < deadline, "pulseaudio did not start")
            time.sleep(0.05)
        app.start_display()
        app.start_app()
        app.window()
        app.wait_line("^没有可用的音频设备, 改用静音输出: .*no playback device")
        # Still there a moment later: the output opens after the first frame.
        time.sleep(1)
        check(app.proc.poll() is None, f"the board ended with {app.proc.returncode}")
    except Exception:
        traceback.print_exc()
        print("\n".join(app.output()[-30:]))
        sys.exit(1)
    finally:
        app.__exit__(None, None, None)
        daemon.terminate()
        daemon.wait(10)
        shutil.rmtree(runtime, ignore_errors=True)
    print("PASS")


main()
