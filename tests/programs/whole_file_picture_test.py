#!/usr/bin/env python3
"""quarven --png: the whole file as one picture, one 16-dot text row per
line, each as the page shows it. Its first 23 rows must equal rows 2 to 24
of the viewer's first page as quarven-trace --png draws it, dot for dot,
lines with BEL, BS and LF among them; past the first page the control
characters the console carries out act as on the page, and the others are
drawn as their glyphs of the built-in font. The picture is decoded by
ImageMagick."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
import test_main  # noqa: E402
from magick import decode  # noqa: E402
import window_support as ws  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")
TRACE = os.path.join(BIN, "quarven-trace")
WIDTH, ROW = 720, 16
PAGE_ROWS = 23

# Line graphics (whose ninth dot joins), shades, blocks, small capitals,
# an 80-character line, a short one and an empty one on the first page,
# and the control characters the console carries out: BEL, BS, LF (in the
# middle and first), an LF after a full row.
FIRST_PAGE = [
    b"\xc9" + b"\xcd" * 78 + b"\xbb",
    b"\xba LINE GRAPHICS \xc4\xc4\xc2\xc4\xc4 \xb3 \xda\xbf \xc0\xd9 \xba",
    b"\xb0\xb1\xb2\xdb\xdc\xdd\xde\xdf" * 10,
    b"small capitals and digits 0123456789 ~!@#$%^&*()_+{}|:<>?",
    b"",
    b"\x80\x81\x82\xe0\xe1\xe2\xf0\xf1\xfe\xff END",
    b"BELL\x07 RINGS, BACK\x08\x08\x08SPACED\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08 OVER",
    b"ABOVE\nBELOW THE ROW",
    b"\nONLY BELOW",
    b"\x08\x08AT THE LEFT EDGE",
    b"\xdb" * 79 + b"\n",
] + [b"ROW %02d " % n + b"\xdb" * n for n in range(12, 24)]
# Every code 00h-1Fh but CR (a line end) and Ctrl+Z (the file's end),
# without those the console carries out: all of them glyphs.
GLYPH_CONTROLS = bytes(c for c in range(0x20) if c not in (0x0D, 0x1A, 0x07, 0x08, 0x0A))
# BEL rings and shows nothing, BS steps back, LF leaves the row.
ACTING = b"AB\x08C\x07D\nEF"
ACTING_SHOWN = b"ACD"
LATER = [b"SECOND PAGE", GLYPH_CONTROLS, ACTING, b"LAST"]


def png_header(path):
    with open(path, "rb") as f:
        data = f.read(33)
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    return width, height, depth, colour


class WholeFilePictureTest(unittest.TestCase):
    def setUp(self):
        if not shutil.which("convert") or not shutil.which("identify"):
            self.skipTest("ImageMagick (convert, identify) is not installed")
        self.folder = tempfile.mkdtemp(prefix="quarven-picture-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def write(self, name, lines):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(b"\r\n".join(lines) + b"\r\n")

    def picture(self, *args):
        # The lines hold control characters: read as DOS reads them.
        done = subprocess.run([QUARVEN, "--dos", "--png", "out.png", *args], cwd=self.folder,
                              capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        return os.path.join(self.folder, "out.png")

    def test_rows_equal_the_viewers_first_page_and_later_lines_act_alike(self):
        lines = FIRST_PAGE + LATER
        self.write("art.nfo", lines)
        out = self.picture("art.nfo")
        self.assertEqual(png_header(out), (WIDTH, ROW * len(lines), 1, 3))  # 1-bit indexed
        width, height, rgb = decode(out)
        self.assertEqual((width, height), (WIDTH, ROW * len(lines)))

        # The viewer's first page, through the trace, on the same file.
        self.write("QUARVEN.NFO", lines)
        pictures = os.path.join(self.folder, "trace")
        subprocess.run([TRACE, "--dos", "--png", pictures, "Esc"], cwd=self.folder, check=True,
                       capture_output=True, timeout=60)
        page = ws.read_png(os.path.join(pictures, "0001-key.png"))
        stride = 3 * WIDTH
        for line in range(PAGE_ROWS):
            for y in range(ROW):
                ours = rgb[(line * ROW + y) * stride:(line * ROW + y + 1) * stride]
                theirs = bytes(page.row((line + 1) * ROW + y))
                self.assertEqual(ours, theirs, "line %d, dot row %d" % (line + 1, y))

        # The double line of the first row joins across the cells' ninth dots:
        # its two strokes, dot rows 6 and 8, are unbroken from cell 2 to cell 79.
        grey = bytes([0x55] * 3)  # attribute 08h: DAC entry 38h, (21, 21, 21)
        for y in (6, 8):
            stroke = rgb[y * stride + 9 * 3:y * stride + 79 * 9 * 3]
            self.assertEqual(stroke, grey * (78 * 9), "double line, dot row %d" % y)

        # Past the first page: the other control characters as their glyphs,
        # in the page's grey on black, the ninth dot background; BEL, BS and
        # LF acting as on the page.
        font = bytes.fromhex(subprocess.run([TRACE, "--dump-font"], capture_output=True,
                                            text=True, check=True).stdout.strip())
        for line, shown in ((len(FIRST_PAGE) + 1, GLYPH_CONTROLS),
                            (len(FIRST_PAGE) + 2, ACTING_SHOWN)):
            for y in range(ROW):
                expected = bytearray()
                for x in range(80):
                    glyph_row = font[shown[x] * 16 + y] if x < len(shown) else 0
                    for bit in range(8):
                        expected += grey if glyph_row & (0x80 >> bit) else b"\0\0\0"
                    expected += b"\0\0\0"
                at = (line * ROW + y) * stride
                self.assertEqual(rgb[at:at + stride], bytes(expected),
                                 "line %d, dot row %d" % (line + 1, y))

    def test_height_follows_the_lines_the_viewer_holds(self):
        cases = [
            ("empty file: one blank row", [], 1),
            ("one line", [b"ONE"], 1),
            ("more than the table holds", [b"L"] * 10001, 10000),
        ]
        for what, lines, rows in cases:
            with self.subTest(what):
                with open(os.path.join(self.folder, "f.nfo"), "wb") as f:
                    f.write(b"".join(line + b"\r\n" for line in lines))
                done = subprocess.run([QUARVEN, "--png", "out.png", "f.nfo"], cwd=self.folder,
                                      capture_output=True, timeout=60)
                self.assertEqual(done.returncode, 0)
                out = os.path.join(self.folder, "out.png")
                self.assertEqual(png_header(out), (WIDTH, ROW * rows, 1, 3))
                if rows == 1:
                    _, _, rgb = decode(out)
                    self.assertEqual(set(rgb[:3 * WIDTH * ROW]) - {0}, set() if not lines
                                     else {0x55})


if __name__ == "__main__":
    test_main.main()
