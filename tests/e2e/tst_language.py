"""Everything a reader reads in four locales, from the real binaries: the
window's title, the virtual microphone's name at the audio server, the
command's help, list and errors; and the console lines, which never change.
Run inside dbus-run-session (the command talks to the board), with a
PulseAudio server of the test's own (the board makes its devices there)."""
import os
import shutil
import subprocess
import sys
import time
import traceback

from harness import App, check, pactl, private_pulseaudio, wait_until

LAUGH = "哈哈大笑"  # built in, on the key A, in the Laughter category

# locale: what it reads there.
EXPECTED = {
    "en_US.UTF-8": "en",
    "zh_CN.UTF-8": "zh",
    "C.UTF-8": "en",
    "de_DE.UTF-8": "en",
}
TEXTS = {
    "en": {
        "window": "Vornelle — Sound Effects",
        "microphone": "Vornelle Microphone",
        "help": "Usage: vornelle [options]",
        "no match": "vornelle: No such sound: xylophone",
        "category": "Laughter",
    },
    "zh": {
        "window": "Quedra音效大全",
        "microphone": "Vornelle 麦克风",
        "help": "用法：vornelle [选项]",
        "no match": "vornelle: 没有找到音效：xylophone",
        "category": "笑声音效",
    },
}


def run_cli(app, *args):
    return subprocess.run([app.binary, *args], env=app.env(), capture_output=True, text=True,
                          timeout=30)


def has_han(text):
    return any("\u3400" <= c <= "\u9fff" for c in text)


def read_everything(binary, artifacts, server, locale):
    texts = TEXTS[EXPECTED[locale]]
    app = App(binary, artifacts, extra_env={
        "PULSE_SERVER": server, "LANG": locale, "LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": ""})
    try:
        app.start_display()
        config = os.path.join(app._own_tmp, "config", "Vornelle")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "Vornelle.conf"), "w") as f:
            f.write("[call]\nvirtualMic=true\n")
        app.start_app()
        # The console lines are the program's log: the same in every locale.
        app.wait_line("^数据库路径: ")
        wid = app.window("Vornelle|Quedra")
        title = app.x("xdotool", "getwindowname", wid).stdout.strip()
        check(title == texts["window"], f"{locale}: the window is called {title!r}")

        time.sleep(0.5)
        mark = len(app.output())
        app.key("a", wid)
        app.wait_line("^音乐路径1: laugh_big.ogg$", start=mark)
        app.key("space", wid)
        app.wait_line("^停止播放: " + LAUGH + "$", start=mark)

        # The board's devices carry names in the board's language.
        check(wait_until(lambda: "Description: " + texts["microphone"] in
                         pactl(server, "list", "sources"), timeout=15),
              f"{locale}: no device called {texts['microphone']!r}: "
              + pactl(server, "list", "sources"))
        check("Name: vornelle_call_mic" in pactl(server, "list", "sources"),
              f"{locale}: the microphone's stable name changed")

        # The command: help, an error of play, and list.
        helped = run_cli(app, "--help")
        check(helped.returncode == 0 and helped.stdout.startswith(texts["help"]),
              f"{locale}: --help says {helped.stdout!r}")
        missing = run_cli(app, "play", "xylophone")
        check(missing.returncode == 1 and missing.stderr.splitlines()[:1] == [texts["no match"]],
              f"{locale}: play of nothing says {missing.stderr!r}")
        listed = run_cli(app, "list")
        first = listed.stdout.splitlines()[0].split("\t")
        check(first[:2] == [texts["category"], LAUGH], f"{locale}: list starts {first!r}")
        if EXPECTED[locale] == "en":
            said = helped.stdout + missing.stderr.splitlines()[0]
            check(not has_han(said), f"{locale}: Chinese left in {said!r}")
        if locale == "en_US.UTF-8":
            app.screenshot("language-english")
    finally:
        app.stop_app()
        app.stop_display()
        shutil.rmtree(app._own_tmp, ignore_errors=True)
    # The board's devices go with it, before the next board makes its own.
    check(wait_until(lambda: "vornelle_call_" not in pactl(server, "list", "short", "modules"),
                     timeout=10), f"{locale}: the board's devices were left behind")


def main():
    check(os.environ.get("DBUS_SESSION_BUS_ADDRESS"), "run inside dbus-run-session")
    binary = sys.argv[1]
    artifacts = sys.argv[2] if len(sys.argv) > 2 else None
    try:
        with private_pulseaudio() as (server, _):
            for locale in EXPECTED:
                read_everything(binary, artifacts, server, locale)
    except Exception:
        traceback.print_exc()
        sys.exit(1)
    print("PASS")


main()
