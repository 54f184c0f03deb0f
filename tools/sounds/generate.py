#!/usr/bin/env python3
"""Synthesises the built-in sound library.

Writes resources/Sound/*.ogg and resources/library.sql, then checks them.
The results are committed; the build only compiles the SQL and copies the
sounds, so this runs only when a sound or the seed changes.

    tools/sounds/generate.py               regenerate everything, then check
    tools/sounds/generate.py --only bell   regenerate the sounds whose file name contains "bell"
    tools/sounds/generate.py --check       check the committed files without regenerating
    tools/sounds/generate.py --wav DIR     also keep the unencoded WAV files in DIR

Needs python3, sox (with libsox-fmt-base), espeak-ng and ffmpeg. Output is
deterministic: every sound draws its randomness from a generator seeded with
its file name.
"""

import argparse
import collections
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__ folders
sys.path.insert(0, HERE)

import catalogue  # noqa: E402
import check  # noqa: E402
import dsp  # noqa: E402
import seed  # noqa: E402

RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
SOUND_FOLDER = os.path.join(RESOURCES, "Sound")
SQL_PATH = os.path.join(RESOURCES, "library.sql")

VORBIS_QUALITY = "3"
LONGEST = 5.9            # seconds; leaves the checker's 6 s bound some room
PEAK_LEVEL = 0.89        # -1 dBFS, so lossy encoding cannot push samples past full scale
LOUDNESS_CAP = 0.18      # RMS ceiling: a steady siren must not drown out a gunshot


def master(signal, name):
    """Final touches every sound gets: no DC, no clicks at the ends, even level."""
    if dsp.duration(signal) > LONGEST:
        raise ValueError(f"{name}: {dsp.duration(signal):.2f} s is too long (at most {LONGEST} s)")
    signal = dsp.highpass(signal, 20.0)
    signal = dsp.fade(signal, fade_in=0.001, fade_out=0.01)
    top, loudness = dsp.peak(signal), dsp.rms(signal)
    if top == 0.0:
        raise ValueError(f"{name}: the recipe produced silence")
    return dsp.gain(signal, min(PEAK_LEVEL / top, LOUDNESS_CAP / loudness))


def encode(wav_path, ogg_path):
    # bitexact keeps the Ogg stream serial and encoder tag fixed, so an
    # unchanged sound regenerates byte for byte.
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wav_path,
                    "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:a", "+bitexact",
                    "-c:a", "libvorbis", "-q:a", VORBIS_QUALITY, ogg_path], check=True)


def render(sound, wav_folder=None):
    rng = random.Random(sound.file)
    signal = master(sound.make(rng), sound.file)
    ogg_path = os.path.join(SOUND_FOLDER, sound.file)
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(wav_folder or tmp, os.path.splitext(sound.file)[0] + ".wav")
        dsp.write_wav(wav_path, signal)
        encode(wav_path, ogg_path)
    return dsp.duration(signal)


def report(sounds, rows):
    per_category = collections.Counter(s.category for s in sounds)
    for number, name in enumerate(catalogue.CATEGORY_NAMES, start=1):
        print(f"  {number:2d} {name}: {per_category[number]} sounds")
    total = sum(os.path.getsize(os.path.join(SOUND_FOLDER, s.file)) for s in sounds
                if os.path.exists(os.path.join(SOUND_FOLDER, s.file)))
    with_keys = sum(1 for r in rows if r.hotkey)
    favourites = sum(r.favorite for r in rows)
    print(f"{len(sounds)} sounds, {total / 1024 / 1024:.2f} MB, "
          f"{with_keys} with a hotkey ({100 * with_keys / len(rows):.0f}%), "
          f"{favourites} favourites")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", help="regenerate only sounds whose file name contains this")
    parser.add_argument("--check", action="store_true", help="check without regenerating")
    parser.add_argument("--wav", help="keep the WAV files in this folder")
    args = parser.parse_args()

    sounds = catalogue.load()
    files = [s.file for s in sounds]
    duplicates = {f for f in files if files.count(f) > 1}
    if duplicates:
        sys.exit(f"the same file name is used twice: {sorted(duplicates)}")
    rows = seed.rows(sounds)

    if not args.check:
        os.makedirs(SOUND_FOLDER, exist_ok=True)
        if args.wav:
            os.makedirs(args.wav, exist_ok=True)
        for sound in sounds:
            if args.only and args.only not in sound.file:
                continue
            seconds = render(sound, args.wav)
            print(f"{sound.file:28s} {seconds:4.2f} s  {sound.title}", flush=True)
        if not args.only:
            # Sounds dropped from the catalogue must not linger in the build.
            for name in sorted(set(os.listdir(SOUND_FOLDER)) - set(files)):
                os.remove(os.path.join(SOUND_FOLDER, name))
        with open(SQL_PATH, "w", encoding="utf-8", newline="\n") as out:
            out.write(seed.sql(rows))

    with open(SQL_PATH, encoding="utf-8") as sql_file:
        sql_text = sql_file.read()
    problems = []
    if sql_text != seed.sql(rows):
        problems.append("resources/library.sql is out of date: run the generator")
    problems += check.check_library(sql_text, set(files))
    problems += check.check_sounds(files, SOUND_FOLDER)
    report(sounds, rows)
    if problems:
        print("\n".join(["Problems:"] + problems), file=sys.stderr)
        sys.exit(1)
    print("All checks passed.")


if __name__ == "__main__":
    main()
