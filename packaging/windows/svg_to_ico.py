#!/usr/bin/env python3
"""The Windows icon (.ico) of the project's icon, desktop/quarven.svg, at
16, 24, 32, 48 and 256 pixels, each image a PNG as Windows Vista and later
read them. The SVG is flat art of filled rectangles (some with rounded
corners, rx), which this draws with 4x4 samples a pixel; anything else in it
is refused, so that a changed icon cannot come out silently wrong. The
output depends on the input alone (no time, no tool versions), so a release
builds it byte for byte again.

Usage: svg_to_ico.py ICON.svg OUT.ico"""

import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

SVG = "{http://www.w3.org/2000/svg}"
SIZES = (16, 24, 32, 48, 256)
SAMPLES = 4  # a side: 16 samples a pixel


def number(element, name, default=None):
    value = element.get(name)
    if value is None:
        if default is None:
            raise ValueError("a <rect> without %s" % name)
        return default
    return float(value)


def colour(text):
    if not (text.startswith("#") and len(text) == 7):
        raise ValueError("a fill that is not #rrggbb: %r" % text)
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def shapes(path):
    """The rectangles in drawing order: (x, y, width, height, rx, rgb)."""
    root = ElementTree.parse(path).getroot()
    if root.tag != SVG + "svg":
        raise ValueError("not an SVG file")
    view = [float(v) for v in root.get("viewBox", "").split()]
    if len(view) != 4 or view[:2] != [0, 0] or view[2] != view[3]:
        raise ValueError("the icon needs a square viewBox from 0 0")
    found = []

    def walk(element, fill):
        fill = element.get("fill", fill)
        for child in element:
            if child.tag == SVG + "g":
                walk(child, fill)
            elif child.tag == SVG + "rect":
                rgb = colour(child.get("fill", fill))
                found.append((number(child, "x", 0.0), number(child, "y", 0.0),
                              number(child, "width"), number(child, "height"),
                              number(child, "rx", 0.0), rgb))
            elif child.tag not in (SVG + "title", SVG + "desc"):
                raise ValueError("the icon holds a <%s>, which this does not draw"
                                 % child.tag.replace(SVG, ""))

    walk(root, None)
    return view[2], found


def inside(px, py, shape):
    x, y, w, h, rx, _ = shape
    if not (x <= px < x + w and y <= py < y + h):
        return False
    r = min(rx, w / 2, h / 2)
    if r <= 0:
        return True
    cx = min(max(px, x + r), x + w - r)
    cy = min(max(py, y + r), y + h - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def render(extent, found, size):
    """RGBA rows, top first."""
    scale = extent / size
    rows = []
    for row in range(size):
        line = bytearray()
        for column in range(size):
            red = green = blue = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = (column + (sx + 0.5) / SAMPLES) * scale
                    py = (row + (sy + 0.5) / SAMPLES) * scale
                    for shape in reversed(found):
                        if inside(px, py, shape):
                            r, g, b = shape[5]
                            red, green, blue, covered = red + r, green + g, blue + b, covered + 1
                            break
            if covered:
                pixel = (red // covered, green // covered, blue // covered,
                         covered * 255 // (SAMPLES * SAMPLES))
            else:
                pixel = (0, 0, 0, 0)
            line += bytes(pixel)
        rows.append(bytes(line))
    return rows


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        side = 0 if size == 256 else size  # 0 is 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        data += image
    return header + entries + data


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("Usage: ")[1])
    try:
        extent, found = shapes(sys.argv[1])
    except (ValueError, ElementTree.ParseError) as problem:
        sys.exit("%s: %s" % (sys.argv[1], problem))
    images = [(size, png(render(extent, found, size), size)) for size in SIZES]
    with open(sys.argv[2], "wb") as out:
        out.write(ico(images))


if __name__ == "__main__":
    main()
