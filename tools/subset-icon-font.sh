#!/bin/sh
# Rebuilds resources/fonts/MaterialIcons-Regular.ttf from the full Material
# Icons font, keeping only the glyphs src/views/icons.cpp maps a symbol to.
# The whole font is 340 KB and Qt keeps two copies of a bundled font in
# memory; the board draws 18 of its 2,000 glyphs. Run it after adding a
# symbol (tst_icons fails until the font has its glyph).
#
# Needs python3-fonttools and, unless another source font is
# given, fonts-material-design-icons-iconfont.
set -eu
cd "$(dirname "$0")/.."
source_font=${1:-/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf}
unicodes=$(sed -n 's/.*{"[^"]*", *0x\([0-9a-fA-F]\{4\}\).*/U+\1/p' src/views/icons.cpp | sort -u | paste -sd, -)
[ -n "$unicodes" ] || { echo "no code points found in src/views/icons.cpp" >&2; exit 1; }
# No layout tables: the board asks for glyphs by code point, never by the
# ligature names the full font also answers to.
python3 -m fontTools.subset "$source_font" --unicodes="$unicodes" --layout-features= \
    --output-file=resources/fonts/MaterialIcons-Regular.ttf
echo "kept $(echo "$unicodes" | tr ',' '\n' | wc -l) glyphs: $unicodes"
