#!/bin/sh
# Rebuilds resources/fonts/VornelleSymbols.ttf from the full Material Icons
# font: only the glyphs src/views/icons.cpp maps a symbol to, under a family
# name of its own. The whole font is 340 KB and Qt keeps two copies of a
# bundled font in memory; the board draws 18 of its 2,000 glyphs. The name
# keeps a Material Icons installed on the system (Debian ships one as WOFF2)
# from answering for the bundled font. Run it after adding a symbol
# (tst_icons fails until the font has its glyph).
#
# Needs python3-fonttools and, unless another source font is given,
# fonts-material-design-icons-iconfont (the system's python3, where Debian puts fontTools).
set -eu
cd "$(dirname "$0")/.."
source_font=${1:-/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf}
target=resources/fonts/VornelleSymbols.ttf
unicodes=$(sed -n 's/.*{"[^"]*", *0x\([0-9a-fA-F]\{4\}\).*/U+\1/p' src/views/icons.cpp | sort -u | paste -sd, -)
[ -n "$unicodes" ] || { echo "no code points found in src/views/icons.cpp" >&2; exit 1; }
# No layout tables: the board asks for glyphs by code point, never by the
# ligature names the full font also answers to.
/usr/bin/python3 -m fontTools.subset "$source_font" --unicodes="$unicodes" --layout-features= \
    --output-file="$target"
/usr/bin/python3 - "$target" <<'PY'
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
names = font["name"]
renamed = {1: "Vornelle Symbols", 3: "Vornelle Symbols Regular", 4: "Vornelle Symbols",
           6: "VornelleSymbols-Regular", 16: "Vornelle Symbols"}
for record in names.names:
    if record.nameID in renamed:
        record.string = renamed[record.nameID]
font.save(sys.argv[1])
PY
echo "kept $(echo "$unicodes" | tr ',' '\n' | wc -l) glyphs: $unicodes"
