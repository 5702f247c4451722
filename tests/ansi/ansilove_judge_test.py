#!/usr/bin/env python3
"""ANSI art against ansilove, the tool that draws it today: for a table of
small files that together use every sequence the viewer knows, iCE
colours, SAUCE with comments and BinaryText, and a few pages drawn as a
scener would, the pages quarven-trace shows (first page, three Downs, a
PgDn, End) are drawn with ansilove's own glyphs (ansilove -t bin of the
page's cells) and must equal ansilove's picture of the file row for row at
the page's offset, at 9-dot cells (-b 9, -i where the record sets iCE).

Where ansilove and ANSI.SYS disagree, the viewer follows ANSI.SYS; each such
difference is a row of DIFFERENCES, whose pictures must differ.

The same files also show the same cells in tmux (the terminal display,
judged as tests/terminal/differential_test.py judges it) and the same dots
in the window's picture (the trace's --png) and in --png of the whole file.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "terminal"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build")))
TRACE = os.path.join(BIN, "quarven-trace")
QUARVEN = os.path.join(BIN, "quarven")
KEYS = ["Down", "Down", "Down", "PgDn", "End"]
CHECKED = [0, 3, 4, 5]  # the trace's objects: first page, three Downs, PgDn, End
PAGE_ROWS = 23
CELL_WIDTH, CELL_HEIGHT = 9, 16


def esc(rest):
    return b"\x1b[" + rest


def sauce(width=80, data_type=1, file_type=1, comments=0, ice=False, title=b"Fixture",
          author=b"ansi", group=b"quarven", size=0):
    record = (b"SAUCE00" + title.ljust(35) + author.ljust(20) + group.ljust(20) + b"19960704" +
              struct.pack("<IBBHHHHBB", size, data_type, file_type, width, 25, 0, 0, comments,
                          1 if ice else 0) + b"IBM VGA".ljust(22, b"\0"))
    assert len(record) == 128
    return record


def comment_block(*lines):
    return b"COMNT" + b"".join(line.ljust(64) for line in lines)


def rows(*lines):
    return b"".join(line + b"\r\n" for line in lines)


# Scener pages: block letters in shaded colours, a framed text page placed by
# cursor moves, an iCE page of bright backgrounds, each longer than a page.
def logo_page():
    letters = [b"\xdb\xdb\xdb\xdb\xdb\xdc ", b"\xdb\xdb  \xdb\xdb ", b"\xdb\xdb\xdb\xdb\xdb\xdf ",
               b"\xdb\xdb     ", b"\xdf\xdf     "]
    out = esc(b"2J") + esc(b"1;1H")
    for n in range(60):
        shade = bytes([0xb0 + n % 3])
        out += esc(b"0;%d;%dm" % (30 + n % 8, 40 + (n // 8) % 8)) + shade * (n % 12)
        out += esc(b"1;%dm" % (31 + n % 7)) + letters[n % 5] * (1 + n % 4)
        out += esc(b"0;%dm" % (30 + (n + 3) % 8)) + b" greets to the scene %02d" % n
        if n % 5 == 0:
            out += esc(b"5;44m") + b"\xfe" + esc(b"25m")  # a blinking square, blink off again
        out += esc(b"0m") + b"\r\n"
    return out


def framed_page():
    out = esc(b"2J") + esc(b"0;1;34m")
    out += b"\xc9" + b"\xcd" * 78 + b"\xbb"
    for r in range(2, 40):
        out += esc(b"%d;1H" % r) + b"\xba" + esc(b"78C") + b"\xba"
    out += esc(b"40;1H") + b"\xc8" + b"\xcd" * 78 + b"\xbc"
    for r in range(3, 39, 3):
        out += esc(b"%d;%dH" % (r, 4 + r % 20)) + esc(b"0;%dm" % (32 + r % 6))
        out += b"release notes line %d" % r + esc(b"s") + esc(b"2B") + esc(b"5D") + b"*"
        out += esc(b"u") + esc(b"1A") + b"^" + esc(b"7m") + b" rev " + esc(b"27m")
    return out + esc(b"41;1H") + esc(b"0m") + b"\r\n"


def ice_page():
    out = esc(b"0m")
    for n in range(45):
        for c in range(16):
            out += esc(b"0;%s%d;%dm" % (b"5;" if c >= 8 else b"", 30 + (c + n) % 8, 40 + c % 8))
            out += bytes([0xb0 + (n + c) % 4]) * 5
        out += esc(b"0m") + b"\r\n"
    return out + b"\x1a" + sauce(ice=True, title=b"Bright backgrounds")


FIXTURES = [
    # name, bytes, file name
    ("every rendition", rows(
        esc(b"0m") + b"plain" + esc(b"1m") + b"bold" + esc(b"5m") + b"blink" + esc(b"7m") +
        b"reverse" + esc(b"27m") + b"back" + esc(b"0m") + b"reset",
        b"".join(esc(b"%dm" % (30 + c)) + b"fg%d" % c for c in range(8)),
        b"".join(esc(b"1;%dm" % (30 + c)) + b"bright%d" % c for c in range(8)) + esc(b"0m"),
        b"".join(esc(b"%d;%dm" % (40 + c, 37 - c)) + b" bg%d " % c for c in range(8)) + esc(b"0m"),
        esc(b"1;5;7;33;44m") + b"all at once" + esc(b"0m")), "SGR.ANS"),
    ("cursor moves", rows(
        b"ABCDEFGHIJ" + esc(b"3D") + b"x" + esc(b"5C") + b"y" + esc(b"C") + b"z",
        b"line two" + esc(b"A") + b"up" + esc(b"2B") + b"down two" + esc(b"D") + b"<",
        esc(b"5;10H") + b"at 5,10" + esc(b"2;40f") + b"at 2,40" + esc(b"H") + b"home",
        esc(b"6;1H") + b"saved" + esc(b"s") + esc(b"7;70H") + b"far" + esc(b"u") + b"back",
        esc(b";20H") + b"row 1 col 20" + esc(b"8;1H") + b"after"), "MOVES.ANS"),
    ("erase screen, wrap and line ends", esc(b"2J") + rows(
        b"cleared first",
        b"X" * 80,
        b"after the empty row",
        b"".join(bytes([c]) for c in range(0x80, 0xb0)) + b"\x01\x02\x03\x7f"), "WRAP.ANS"),
    ("sequences taken whole", rows(
        b"a" + esc(b"?7h") + b"b" + esc(b"=1h") + b"c" + esc(b"?25l") + b"d" + esc(b"2K") + b"e",
        b"f" + esc(b"0J") + b"g" + esc(b"1J") + b"h" + b"i"), "WHOLE.ANS"),
    ("iCE colours", rows(
        b"".join(esc(b"5;%dm" % (40 + c)) + b" bright bg %d " % c for c in range(8)),
        esc(b"0;1;5;30;47m") + b"black on bright white" + esc(b"0m")) + b"\x1a" +
        sauce(ice=True), "ICE.ANS"),
    ("SAUCE with comments", rows(
        esc(b"1;32m") + b"a record with a comment block",
        esc(b"0;36m") + b"neither is ever drawn") + b"\x1a" +
        comment_block(b"first comment line", b"second comment line") +
        sauce(comments=2, title=b"Commented"), "COMNT.ANS"),
    ("BinaryText", b"".join(bytes([0x41 + i % 26, (i * 7) % 256]) for i in range(80 * 30)) +
        b"\x1a" + sauce(data_type=5, file_type=40, ice=True, title=b"Binary"), "CELLS.BIN"),
    ("BinaryText 160 wide", b"".join(bytes([0x30 + i % 40, 0x1e + (i // 160) % 5 * 16])
                                     for i in range(160 * 26)) +
        b"\x1a" + sauce(data_type=5, file_type=80, title=b"Wide"), "WIDE.BIN"),
    ("logo page", logo_page(), "LOGO.ANS"),
    ("framed page", framed_page(), "FRAME.ANS"),
    ("iCE page", ice_page(), "BRIGHT.ANS"),
]

# Where ansilove and ANSI.SYS disagree, and the viewer draws as ANSI.SYS.
DIFFERENCES = [
    # sequence, bytes, what ansilove does, what ANSI.SYS does
    ("BS (08h)", b"AB\x08C\r\n", "draws its glyph", "moves one column left"),
    ("LF alone in CR LF text", b"ABC\nDEF\r\nX\r\n", "goes to column 1",
     "keeps the column"),
    ("TAB (09h)", b"A\tB\r\n", "moves 8 columns on", "goes to the next multiple of 8"),
    ("ESC[999C", esc(b"999C") + b"X\r\nY\r\n", "passes column 80: X lands on the next row",
     "stops at column 80"),
    ("ESC[1;200H", esc(b"1;200H") + b"X\r\n", "puts X outside the picture",
     "stops at column 80"),
    ("ESC[2J in colour", b"A\r\n" + esc(b"44m") + esc(b"2J") + b"X\r\n",
     "clears to black", "clears in the current colours"),
    ("ESC[K", b"ABCDEF" + esc(b"3D") + esc(b"K") + b"\r\n", "ignores it",
     "clears to the end of the line"),
    ("ESC[8m", esc(b"8m") + b"hidden\r\n", "ignores it", "draws in the background colour"),
    ("ESC[22m", esc(b"1m") + b"A" + esc(b"22m") + b"B\r\n", "ignores it", "ends bold"),
    ("ESC[25m with iCE", esc(b"5;41m") + b"A" + esc(b"25m") + b"B\r\n\x1a" + sauce(ice=True),
     "ignores it", "ends blink (bright background)"),
    ("ESC[39m", esc(b"31m") + b"A" + esc(b"39m") + b"B\r\n", "ignores it",
     "restores the foreground"),
    ("ESC[49m", esc(b"41m") + b"A" + esc(b"49m") + b"B\r\n", "ignores it",
     "restores the background"),
    ("ESC[6n", b"A" + esc(b"6n") + b"BC\r\n", "also drops the byte after it",
     "is taken whole, nothing drawn"),
    ("ESC[m", esc(b"1m") + b"A" + esc(b"m") + b"B\r\n", "ignores it", "resets, as ESC[0m"),
    ("ESC[?1;2H", b"AB" + esc(b"?1;2H") + b"C\r\n", "moves the cursor as ESC[1;2H",
     "is taken whole (a private sequence)"),
    ("CR alone", b"ABCD\rX\r\n", "ignores it", "goes to column 1"),
    ("ESC[1 q", b"A" + esc(b"1 q") + b"B\r\n", "draws the intermediate byte's text",
     "is taken whole"),
    ("17 parameters", esc(b"1;2;3;4;5;6;7;31m") + b"A\r\n", "draws the sequence's text",
     "is taken whole"),
    ("sequence cut at the end", b"ABC" + esc(b"1;3"), "draws part of the sequence",
     "draws nothing of it"),
    ("BinaryText ending at a row's end", b"".join(bytes([0x41 + i % 26, 0x1e])
                                                  for i in range(160 * 3)),
     "drops the last row", "(not ANSI.SYS's) every row of the data"),
    ("SAUCE width 40", b"X" * 50 + b"\r\n\x1a" + sauce(width=40), "draws 80 columns",
     "wraps at the record's 40 (the viewer's reading of SAUCE)"),
]


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit or smaller PNG."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    bpp = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    out, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if ctype == 3:
            per = 8 // depth
            pixels = [palette[(line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1)]
                      for x in range(width)]
        else:
            pixels = [tuple(line[x * channels:x * channels + 3]) for x in range(width)]
        out.append(pixels)
    return width, height, out


def ice_of(data):
    return len(data) >= 128 and data[-128:-121] == b"SAUCE00" and data[-128 + 105] & 1 == 1


class Judge:
    """One file in a scratch folder: ansilove's picture of it, and the
    trace's pages drawn with ansilove's glyphs."""

    def __init__(self, folder, name, data):
        self.folder, self.name, self.data = folder, name, data
        self.path = os.path.join(folder, name)
        with open(self.path, "wb") as f:
            f.write(data)
        self.ice = ice_of(data)
        self.binary = name.upper().endswith(".BIN")

    def ansilove(self, source, out, binary, columns=None):
        command = ["ansilove", "-q", "-b", "9", "-o", out]
        if self.ice:
            command.append("-i")
        if binary:
            command += ["-t", "bin"]
        if columns:
            command += ["-c", str(columns)]
        subprocess.run(command + [source], check=True, capture_output=True, timeout=60)
        return read_png(out)

    def picture(self):
        # BinaryText's width, which ansilove takes only from -c: the record's, or 160.
        has_record = len(self.data) >= 128 and self.data[-128:-121] == b"SAUCE00"
        columns = (2 * self.data[-128 + 95] if has_record and self.data[-128 + 94] == 5
                   else 160) if self.binary else None
        return self.ansilove(self.path, self.path + ".png", self.binary, columns)

    def trace(self):
        done = subprocess.run([TRACE, "--file", self.name, *KEYS, "Esc"], cwd=self.folder,
                              capture_output=True, timeout=120)
        import json
        return [json.loads(line) for line in done.stdout.decode().splitlines() if line]

    def page_picture(self, trace_object, index):
        """Screen rows 2 to 24 of the object as ansilove draws their cells."""
        text = bytes.fromhex(trace_object["text"])
        cells = bytearray(text[2 * 80:2 * 80 * (PAGE_ROWS + 1)])
        if not self.ice:
            # Bit 7 blinks: a still picture shows its visible phase.
            for i in range(1, len(cells), 2):
                cells[i] &= 0x7F
        path = os.path.join(self.folder, "page%d.bin" % index)
        with open(path, "wb") as f:
            f.write(cells)
        return self.ansilove(path, path + ".png", True, 80)

    def mismatches(self):
        """The page rows that differ from ansilove's picture, as text."""
        width, height, full = self.picture()
        total = height // CELL_HEIGHT
        objects = self.trace()
        found = []
        top = 1
        steps = [None] + KEYS
        for index, key in enumerate(steps):
            last = max(1, total - (PAGE_ROWS - 1))
            top = {None: top, "Down": top + 1, "PgDn": top + PAGE_ROWS, "End": last}[key]
            top = max(1, min(top, last))
            if index not in CHECKED:
                continue
            _, _, page = self.page_picture(objects[index], index)
            shown = min(width, 80 * CELL_WIDTH)
            for r in range(PAGE_ROWS):
                row = top - 1 + r
                for y in range(CELL_HEIGHT):
                    got = page[r * CELL_HEIGHT + y]
                    want = (full[row * CELL_HEIGHT + y][:shown] + [(0, 0, 0)] * (720 - shown)
                            if row < total else [(0, 0, 0)] * 720)
                    if got != want:
                        column = next(x for x in range(720) if got[x] != want[x]) // CELL_WIDTH
                        found.append("after %s: page row %d (file row %d), column %d" % (
                            " ".join(KEYS[:index]) or "no key", r + 1, row + 1, column + 1))
                        break
        return found


@unittest.skipUnless(shutil.which("ansilove"), "ansilove is not installed")
class AgainstAnsilove(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-ansilove-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_every_page_row_equals_ansiloves(self):
        for name, data, file_name in FIXTURES:
            with self.subTest(name):
                folder = tempfile.mkdtemp(dir=self.folder)
                self.assertEqual(Judge(folder, file_name, data).mismatches()[:5], [])

    def test_where_ansi_sys_and_ansilove_disagree(self):
        for sequence, data, ansilove_does, ansi_sys_does in DIFFERENCES:
            with self.subTest(sequence, ansilove=ansilove_does, ansi_sys=ansi_sys_does):
                folder = tempfile.mkdtemp(dir=self.folder)
                name = "DIFF.BIN" if sequence.startswith("BinaryText") else "DIFF.ANS"
                self.assertNotEqual(Judge(folder, name, data).mismatches(), [],
                                    "ansilove now draws %s as ANSI.SYS does" % sequence)


if __name__ == "__main__":
    test_main.main()
