#!/usr/bin/python3
"""Writes the advance widths of the page's two fonts (Debian's fonts-inter and
fonts-bebas-neue, as web/stage_assets.py ships them) for the characters of
Latin text, so the game (labels that shrink to fit their room) and the native
tests measure text the way the page draws it. Run it again when a translation needs a character outside these
ranges or the fonts change:

    tools/fonts/font_metrics.py > content/font_metrics.json
"""
import json
import sys

from fontTools.ttLib import TTFont

FONTS = [
    ("Inter", "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf"),
    ("BebasNeue", "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf"),
]
# Basic Latin to Latin Extended-B, general punctuation, currency signs.
RANGES = [(0x20, 0x24F), (0x2000, 0x206F), (0x20A0, 0x20CF)]


def metrics(path):
    font = TTFont(path)
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    advances = {}
    for lo, hi in RANGES:
        for cp in range(lo, hi + 1):
            glyph = cmap.get(cp)
            if glyph is not None:
                advances[str(cp)] = hmtx[glyph][0]
    return {"units_per_em": font["head"].unitsPerEm, "advances": advances}


def main():
    out = {name: metrics(path) for name, path in FONTS}
    json.dump(out, sys.stdout, sort_keys=True, separators=(",", ":"))
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
