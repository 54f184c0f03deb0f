"""Tests that the checker catches what it is there to catch.

    python3 -m unittest discover -s tools/sounds
"""

import dataclasses
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__ folders
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalogue  # noqa: E402
import check  # noqa: E402
import seed  # noqa: E402


def synth(folder, name, *effects):
    """A small Ogg file made by sox from a synth description."""
    path = os.path.join(folder, name)
    subprocess.run(["sox", "-V1", "-n", "-r", "44100", "-c", "1", path, *effects], check=True)
    return name


class CheckSoundsTest(unittest.TestCase):
    CASES = [
        # (name, sox synth arguments, expected problem or None)
        ("fine", ("synth", "1", "sine", "440", "vol", "0.5"), None),
        ("silent", ("trim", "0", "1"), "nearly silent"),
        ("whisper", ("synth", "1", "sine", "440", "vol", "0.005"), "nearly silent"),
        ("long", ("synth", "6.5", "sine", "440", "vol", "0.5"), "longer than"),
        ("clipping", ("synth", "1", "square", "440", "gain", "3"), "clips"),
    ]

    def test_each_file_is_measured(self):
        for name, effects, expected in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                file = synth(folder, name + ".ogg", *effects)
                problems = check.check_sounds([file], folder)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(expected in p for p in problems), problems)

    def test_folder_matches_the_library(self):
        with tempfile.TemporaryDirectory() as folder:
            listed = synth(folder, "listed.ogg", "synth", "1", "sine", "440", "vol", "0.5")
            synth(folder, "stray.ogg", "synth", "1", "sine", "440", "vol", "0.5")
            problems = check.check_sounds([listed, "gone.ogg"], folder)
        self.assertTrue(any("stray.ogg" in p and "not in the library" in p for p in problems))
        self.assertTrue(any("gone.ogg: missing" in p for p in problems))


class CheckLibraryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = seed.rows(catalogue.load())
        cls.files = {r.src for r in cls.rows}

    def problems(self, rows):
        return check.check_library(seed.sql(rows), self.files)

    def changed(self, position, **fields):
        rows = list(self.rows)
        rows[position] = dataclasses.replace(rows[position], **fields)
        return rows

    def test_generated_library_passes(self):
        self.assertEqual(self.problems(self.rows), [])

    def test_faulty_rows_are_reported(self):
        first_key = next(r.hotkey for r in self.rows if r.hotkey)
        unkeyed = next(i for i, r in enumerate(self.rows) if not r.hotkey)
        keyed = next(i for i, r in enumerate(self.rows) if r.hotkey)
        cases = [
            ("duplicate hotkey", self.changed(unkeyed, hotkey=first_key), "used 2 times"),
            ("lower-case hotkey", self.changed(0, hotkey="a"), "not a key name"),
            ("Space stops playback", self.changed(0, hotkey="Space"), "not a key name"),
            ("unreadable colours", self.changed(0, backcolor="#777777", forecolor="#888888"),
             "hard to read"),
            ("lower-case colour", self.changed(0, backcolor="#ffffff"), "not #RRGGBB"),
            # Readable as a title (4.5:1), not as the quieter corner label.
            ("faint hotkey", self.changed(keyed, backcolor="#AF0517", forecolor="#1EDFF5"),
             "hard to read on the normal tile"),
            ("long title", self.changed(0, title="一二三四五六七"), "2 to 6 characters"),
            ("lower-case id", self.changed(0, id=self.rows[0].id.lower()), "upper-case UUID"),
            ("path as src", self.changed(0, src="/tmp/" + self.rows[0].src), "not one of"),
            ("gap in positions", self.changed(len(self.rows) - 1, index=len(self.rows) + 5),
             "without gaps"),
            ("user sound", self.changed(0, user=1), "user 0"),
            ("quote in title", self.changed(0, title="it's"), None),
            ("thin category", self.rows[:-2], "fewer than"),
        ]
        for name, rows, expected in cases:
            with self.subTest(name):
                problems = self.problems(rows)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(expected in p for p in problems), problems)


class HotkeyLabelTest(unittest.TestCase):
    def test_label_contrast_in_both_states(self):
        cases = [
            # back, fore, normal, playing (contrast ratios)
            ("#FFFFFF", "#000000", 12.63, 13.08),
            ("#767676", "#FFFFFF", 3.57, 3.15),
            ("#AF0517", "#1EDFF5", 2.97, 4.71),
        ]
        for back, fore, normal, playing in cases:
            with self.subTest(back=back, fore=fore):
                ratios = check.hotkey_contrasts(back, fore)
                self.assertAlmostEqual(ratios["normal"], normal, places=2)
                self.assertAlmostEqual(ratios["playing"], playing, places=2)


class SeedTest(unittest.TestCase):
    def test_every_category_colour_is_readable(self):
        for category in range(1, len(catalogue.CATEGORY_NAMES) + 1):
            for rank in range(8):
                with self.subTest(category=category, rank=rank):
                    back, fore = seed.tile_colours(category, rank)
                    self.assertGreaterEqual(seed.contrast(back, fore), seed.MIN_CONTRAST)

    def test_quotes_are_doubled(self):
        self.assertEqual(seed.quote("it's"), "'it''s'")

    def test_ids_are_stable(self):
        self.assertEqual(seed.sound_id("a.ogg"), seed.sound_id("a.ogg"))
        self.assertNotEqual(seed.sound_id("a.ogg"), seed.sound_id("b.ogg"))


if __name__ == "__main__":
    unittest.main()
