"""An audio server that holds no playback device (the only output unplugged,
a fresh virtual machine): the board starts, shows its window and says that it
plays silently, on a PulseAudio server of the test's own with no sink; once a
device is plugged in, it plays there."""
import sys
import time
import traceback

from harness import App, check, pactl, private_pulseaudio


def main():
    binary = sys.argv[1]
    artifacts = sys.argv[2] if len(sys.argv) > 2 else None
    # Only the protocol: no module that makes a sink or a source.
    with private_pulseaudio(with_sink=False) as (server, _):
        app = App(binary, artifacts, extra_env={"PULSE_SERVER": server,
                                                "SDL_AUDIODRIVER": "pulseaudio"})
        try:
            app.start_display()
            app.start_app()
            app.window()
            app.wait_line("^没有可用的音频设备, 改用静音输出: .*no playback device")
            # Still there a moment later: the output opens after the first frame.
            time.sleep(1)
            check(app.proc.poll() is None, f"the board ended with {app.proc.returncode}")
            # A device is plugged in: the output opens on it by itself.
            pactl(server, "load-module", "module-null-sink", "sink_name=speakers", "rate=48000")
            app.wait_line("reconnected", timeout=10)
            check(any("Vornelle" in line
                      for line in pactl(server, "list", "sink-inputs").splitlines()),
                  "the board plays nowhere on the device that came")
        except Exception:
            traceback.print_exc()
            print("\n".join(app.output()[-30:]))
            sys.exit(1)
        finally:
            app.__exit__(None, None, None)
    print("PASS")


main()
