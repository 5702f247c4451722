#!/usr/bin/env python3
"""The page's icons, drawn from the built-in font: its glyph Q as the title
bar shows it (black on the VGA's red), the 8x16 cell centred in a square of
16x16 dots. Writes icon.svg (the page's own icon) and icon-192.png and
icon-512.png (the installed app's) into OUT.

Run: make_icons.py FONT_DIR OUT"""

import os
import re
import struct
import sys
import zlib

GLYPH = 0x51  # Q
GLYPH_FILE = "glyphs_40_5f.inc"
SIDE = 16  # dots a side: the glyph's 16 rows, its 8 columns centred
INK, PAPER = (0x00, 0x00, 0x00), (0xAA, 0x00, 0x00)
PNG_SIDES = (192, 512)


def glyph_rows(font_dir):
    """The glyph's 16 rows of '.' and 'X' from the font's pixel art."""
    with open(os.path.join(font_dir, GLYPH_FILE)) as f:
        art = f.read()
    found = re.search(r"\{0x%02X,\s*\{((?:\s*\"[.X]{8}\",?){16})\s*\}\}" % GLYPH, art, re.I)
    if not found:
        raise SystemExit("make_icons: no glyph %02Xh in %s" % (GLYPH, GLYPH_FILE))
    return re.findall(r"[.X]{8}", found.group(1))


def dots(rows):
    """SIDE x SIDE booleans, ink True."""
    margin = (SIDE - 8) // 2
    return [[margin <= x < margin + 8 and row[x - margin] == "X" for x in range(SIDE)]
            for row in rows]


def svg(grid):
    ink = "".join('<rect x="%d" y="%d" width="1" height="1"/>' % (x, y)
                  for y, line in enumerate(grid) for x, on in enumerate(line) if on)
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d" shape-rendering="crispEdges">'
            '<rect width="%d" height="%d" fill="#%02x%02x%02x"/><g fill="#%02x%02x%02x">%s</g></svg>\n'
            % (SIDE, SIDE, SIDE, SIDE, *PAPER, *INK, ink))


def png(grid, side):
    scale = side // SIDE
    raw = bytearray()
    for line in grid:
        row = b"".join(bytes(INK if on else PAPER) * scale for on in line)
        raw += (b"\0" + row) * scale

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    font_dir, out = sys.argv[1:3]
    grid = dots(glyph_rows(font_dir))
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "icon.svg"), "w") as f:
        f.write(svg(grid))
    for side in PNG_SIDES:
        with open(os.path.join(out, "icon-%d.png" % side), "wb") as f:
            f.write(png(grid, side))


if __name__ == "__main__":
    main()
