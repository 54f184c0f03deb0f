"""Checks the generated sounds and seed SQL: by measurement, not by ear.

Every problem is returned as a line of text; an empty list means all is well.
"""

import collections
import os
import re
import sqlite3
import subprocess

from catalogue import CATEGORY_NAMES
from seed import HOTKEY_NAMES, MIN_CONTRAST, contrast

MAX_SECONDS = 6.0
MAX_TOTAL_BYTES = 8 * 1024 * 1024
MIN_PER_CATEGORY = 4
MIN_RMS = 0.01         # about -40 dBFS: anything quieter is as good as silent
MIN_PEAK = 0.1
MAX_PEAK = 0.999       # a decoded sample at full scale means the file clips
UUID_FORM = re.compile(r"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
COLOUR_FORM = re.compile(r"^#[0-9A-F]{6}$")
# The board draws a tile's hotkey in its corner in the tile's ink at this
# opacity over the fill (fill and ink swap while the sound plays), and only
# where that reads at MIN_HOTKEY_CONTRAST does it keep that quieter look.
HOTKEY_OPACITY = 0.8
MIN_HOTKEY_CONTRAST = 3.0


def over(ink, fill, opacity):
    """The "#RRGGBB" the screen shows for ink drawn at that opacity over fill."""
    mixed = (round(opacity * int(ink[i:i + 2], 16) + (1 - opacity) * int(fill[i:i + 2], 16))
             for i in (1, 3, 5))
    return "#" + "".join(f"{c:02X}" for c in mixed)


def hotkey_contrasts(back, fore):
    """Contrast of the hotkey label against its tile, normally and while playing."""
    return {state: contrast(over(ink, fill, HOTKEY_OPACITY), fill)
            for state, fill, ink in (("normal", back, fore), ("playing", fore, back))}


def measure(path):
    """sox's statistics of a sound file as a dict of floats."""
    result = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{path}: sox could not read it: {result.stderr.strip()}")
    stats = {}
    for line in result.stderr.splitlines():
        name, _, value = line.partition(":")
        try:
            stats[name.strip()] = float(value)
        except ValueError:
            pass
    return stats


def check_sounds(files, folder):
    problems = []
    present = {f for f in os.listdir(folder) if not f.startswith(".")}
    for extra in sorted(present - set(files)):
        problems.append(f"{extra}: in the sound folder but not in the library")
    total = 0
    for name in files:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            problems.append(f"{name}: missing")
            continue
        total += os.path.getsize(path)
        stats = measure(path)
        length = stats.get("Length (seconds)", 0.0)
        top = max(abs(stats.get("Maximum amplitude", 0.0)),
                  abs(stats.get("Minimum amplitude", 0.0)))
        loudness = stats.get("RMS     amplitude", 0.0)
        if length > MAX_SECONDS:
            problems.append(f"{name}: {length:.2f} s is longer than {MAX_SECONDS} s")
        if loudness < MIN_RMS or top < MIN_PEAK:
            problems.append(f"{name}: nearly silent (RMS {loudness:.4f}, peak {top:.3f})")
        if top >= MAX_PEAK:
            problems.append(f"{name}: clips (peak {top:.4f})")
    for extra in sorted(present - set(files)):
        total += os.path.getsize(os.path.join(folder, extra))
    if total > MAX_TOTAL_BYTES:
        problems.append(f"the sounds take {total} bytes, more than {MAX_TOTAL_BYTES}")
    return problems


def check_library(sql_text, files):
    """Loads the SQL into a scratch database and checks every row."""
    problems = []
    db = sqlite3.connect(":memory:")
    try:
        db.executescript(sql_text)
    except sqlite3.Error as error:
        return [f"the SQL does not load: {error}"]
    columns = [row[1] for row in db.execute("pragma table_info(tb_music)")]
    expected = ["type", "id", "index", "title", "hotkey", "src", "backcolor", "forecolor",
                "favorite", "user"]
    if columns != expected:
        problems.append(f"tb_music has columns {columns}, expected {expected}")
        return problems
    rows = db.execute("select type, id, [index], title, hotkey, src, backcolor, forecolor, "
                      "favorite, user from tb_music order by [index]").fetchall()
    per_category = collections.Counter()
    hotkeys = collections.Counter()
    for position, (type_, id_, index, title, hotkey, src, back, fore, favorite, user) in \
            enumerate(rows, start=1):
        where = f"row {index} ({src})"
        per_category[type_] += 1
        if not isinstance(type_, int) or not 1 <= type_ <= len(CATEGORY_NAMES):
            problems.append(f"{where}: type {type_!r} is not a category")
        if index != position:
            problems.append(f"{where}: positions must run 1, 2, 3, ... without gaps")
        if not UUID_FORM.match(id_ or ""):
            problems.append(f"{where}: id {id_!r} is not an upper-case UUID")
        if not 2 <= len(title or "") <= 6:
            problems.append(f"{where}: title {title!r} should have 2 to 6 characters")
        if hotkey:
            hotkeys[hotkey] += 1
            if hotkey not in HOTKEY_NAMES:
                problems.append(f"{where}: hotkey {hotkey!r} is not a key name")
        if src not in files or "/" in src:
            problems.append(f"{where}: src {src!r} is not one of the sound files")
        if not (COLOUR_FORM.match(back or "") and COLOUR_FORM.match(fore or "")):
            problems.append(f"{where}: colours {back!r}, {fore!r} are not #RRGGBB")
        elif contrast(back, fore) < MIN_CONTRAST:
            problems.append(f"{where}: {fore} on {back} is hard to read "
                            f"(contrast {contrast(back, fore):.2f})")
        elif hotkey:
            for state, ratio in hotkey_contrasts(back, fore).items():
                if ratio < MIN_HOTKEY_CONTRAST:
                    problems.append(f"{where}: hotkey {hotkey} is hard to read on the {state} "
                                    f"tile (contrast {ratio:.2f})")
        if favorite not in (0, 1) or user != 0:
            problems.append(f"{where}: favorite must be 0 or 1 and user 0")
    if [r[0] for r in rows] != sorted(r[0] for r in rows):
        problems.append("positions must follow category order")
    for category in range(1, len(CATEGORY_NAMES) + 1):
        if per_category[category] < MIN_PER_CATEGORY:
            problems.append(f"category {category} ({CATEGORY_NAMES[category - 1]}) has "
                            f"{per_category[category]} sounds, fewer than {MIN_PER_CATEGORY}")
    for key, count in hotkeys.items():
        if count > 1:
            problems.append(f"hotkey {key!r} is used {count} times")
    if not any(r[8] == 1 for r in rows):
        problems.append("no sound starts in the favourites")
    return problems
