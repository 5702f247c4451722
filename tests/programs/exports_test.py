#!/usr/bin/env python3
"""quarven --text and --html: the lines the viewer holds, as UTF-8 text and as
one web page.

--text must equal an independent conversion of the held lines: iconv's code
page 437, with the control characters (which iconv keeps as controls) as
the pictures the font draws for them, for every fixture, read with --dos
(the DOS program's line rules, modelled here) and, for the sample, which
is DOS text, as saved too. --html, opened in
headless Chromium at 720 CSS pixels and device scale 1, must equal --png dot
for dot, its font and all, fetching nothing. Both write through the
replacing file: an existing file is replaced only where it is such an
output, and - is standard output."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import test_main  # noqa: E402
from magick import decode  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", os.path.join(HERE, "..", "..")))
QUARVEN = os.path.join(BIN, "quarven")
SHOT = os.path.join(HERE, "html_shot.mjs")
PLAYWRIGHT = os.path.join(SOURCE, "tests", "node_modules", "playwright-core")
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
SAMPLE = os.path.join(SOURCE, "samples", "QUARVEN.NFO")

# What the font draws for the codes iconv keeps as controls (and FFh, which
# it makes a no-break space): the PC's pictures; 00h and FFh are blank.
PICTURES = dict(zip(
    list(range(0x20)) + [0x7F, 0xA0],
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼" + "⌂" + " "))

ALL_CODES = bytes(c for c in range(256) if c not in (0x0D, 0x1A))
FIXTURES = {
    "the sample": open(SAMPLE, "rb").read(),
    "every code but CR and Ctrl+Z, 80 a line": b"\r\n".join(
        ALL_CODES[i:i + 80] for i in range(0, len(ALL_CODES), 80)) + b"\r\n",
    "BEL, BS and LF in lines": b"BELL\x07 RINGS\r\nBACK\x08\x08SPACED\r\nABOVE\nBELOW\r\n\nFIRST\r\n",
    "long lines, empty ones, a lone CR": b"\xdb" * 300 + b"\r\n\r\n" + b"A" * 80 + b"\rB\r\r\n",
    "the end at Ctrl+Z": b"KEPT\r\nHALF\x1aGONE\r\n",
    "LF-only line ends, read as one line": b"ONE\nTWO\nTHREE\n",
    "empty": b"",
}


# ANSI art, shown from its canvas: its rows are the lines, in their colours
# (blink shown in its visible phase), the text without the sequences.
ART = (b"\x1b[1;31mRED\x1b[0m \x1b[44;33mYELLOW ON BLUE\x1b[0m  \xdb\xb2\xb1\r\n"
       b"\x1b[5;42mBLINK\x1b[0m \x1b[30;47m\xc9\xcd\xbb\x1b[0m   \r\n")
ART_LINES = [re.sub(rb"\x1b\[[0-9;]*m", b"", line).rstrip(b" ")
             for line in ART.split(b"\r\n")[:-1]]

# Fixtures read the same as saved (DOS text throughout).
DOS_TEXT = {"the sample", "empty"}


def held_lines(data):
    """The lines the loader keeps: ended by CR (an LF right after it belongs
    to the line end), the file ended by Ctrl+Z, each cut to 80."""
    data = data.split(b"\x1a", 1)[0]
    lines, at = [], 0
    while at < len(data):
        end = data.find(b"\r", at)
        if end < 0:
            lines.append(data[at:])
            break
        lines.append(data[at:end])
        at = end + 1
        if data[at:at + 1] == b"\n":
            at += 1
    return [line[:80] for line in lines]


def iconv_text(lines):
    converted = subprocess.run(["iconv", "-f", "CP437", "-t", "UTF-8"],
                               input=b"".join(line + b"\r" for line in lines),
                               capture_output=True, check=True).stdout.decode("utf-8")
    text = "".join(PICTURES.get(ord(c), c) if c != "\r" else "\n" for c in converted)
    return text.encode("utf-8")


class Exports(unittest.TestCase):
    def setUp(self):
        if not os.path.exists(QUARVEN):
            self.skipTest("quarven is not built")
        self.folder = tempfile.mkdtemp(prefix="quarven-exports-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def run_quarven(self, *args, stdin=subprocess.DEVNULL):
        return subprocess.run([QUARVEN, *args], cwd=self.folder, capture_output=True,
                              stdin=stdin, timeout=60)

    def fixture(self, data):
        with open(self.path("art.nfo"), "wb") as f:
            f.write(data)
        return "art.nfo"

    def test_text_is_the_held_lines_through_code_page_437(self):
        if not shutil.which("iconv"):
            self.skipTest("iconv is not installed")
        for what, data in FIXTURES.items():
            for reading in (["--dos"], []) if what in DOS_TEXT else (["--dos"],):
                with self.subTest(what, reading=reading):
                    expected = iconv_text(held_lines(data))
                    # Standard error may carry the run's notes (LF line ends).
                    done = self.run_quarven(*reading, "--text", "out.txt", self.fixture(data))
                    self.assertEqual(done.returncode, 0, done.stderr)
                    with open(self.path("out.txt"), "rb") as f:
                        self.assertEqual(f.read(), expected)
                    # The same on standard output, and from standard input.
                    with open(self.path("art.nfo"), "rb") as art:
                        piped = self.run_quarven(*reading, "--text", "-", stdin=art)
                    self.assertEqual((piped.returncode, piped.stdout), (0, expected))

    def test_art_text_is_its_rows_without_the_sequences(self):
        if not shutil.which("iconv"):
            self.skipTest("iconv is not installed")
        with open(self.path("art.ans"), "wb") as f:
            f.write(ART)
        done = self.run_quarven("--text", "-", "art.ans")
        self.assertEqual((done.returncode, done.stdout), (0, iconv_text(ART_LINES)), done.stderr)

    def test_an_existing_file_is_replaced_only_where_it_is_such_an_output(self):
        nfo = open(SAMPLE, "rb").read()
        cases = [
            ("--text", "old text", b"an old export\n", 0),
            ("--text", "an NFO file", nfo, 2),
            ("--text", "CR LF text", b"DOS\r\nTEXT\r\n", 2),
            # More than a signature's few bytes are looked at.
            ("--text", "an NFO file whose first line is letters",
             b"Release: Some.Group.Name\r\n" + nfo, 2),
            ("--text", "an old export cut inside a character at 4 KiB",
             "\u2554\u2550\u2557 box\n".encode() * 1000, 0),
            ("--html", "an old page", b"<!DOCTYPE html>\n<p>old</p>", 0),
            ("--html", "an NFO file", nfo, 2),
            ("--html", "a PNG picture", b"\x89PNG\r\n\x1a\n....", 2),
        ]
        self.fixture(b"NEW\r\n")
        for option, what, old, status in cases:
            with self.subTest(option + ": " + what):
                with open(self.path("out"), "wb") as f:
                    f.write(old)
                done = self.run_quarven(option, "out", "art.nfo")
                self.assertEqual(done.returncode, status, done.stderr)
                with open(self.path("out"), "rb") as f:
                    kept = f.read() == old
                self.assertEqual(kept, status != 0)
                if status:
                    self.assertIn(b"will not replace out", done.stderr)
        # A file named as text art is someone's, though it is UTF-8 of LF
        # lines as an export is; a new one of that name may be written.
        utf8_art = "\u2554\u2550\u2557 art\n".encode()
        for name, old, status in (("release.NFO", utf8_art, 2), ("file_id.diz", utf8_art, 2),
                                  ("new.nfo", None, 0)):
            with self.subTest("--text to " + name):
                if old is not None:
                    with open(self.path(name), "wb") as f:
                        f.write(old)
                done = self.run_quarven("--text", name, "art.nfo")
                self.assertEqual(done.returncode, status, done.stderr)
                if old is not None:
                    with open(self.path(name), "rb") as f:
                        self.assertEqual(f.read(), old)
                    self.assertIn(b"will not replace %s: its name says it is text art"
                                  % name.encode(), done.stderr)
        done = self.run_quarven("--text", "a.txt", "--html", "b.html", "art.nfo")
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"--text and --html: one output at a time", done.stderr)

    def test_html_is_the_png_dot_for_dot_in_chromium(self):
        missing = [name for name, there in (
            ("node", shutil.which("node")), ("chromium", CHROMIUM),
            ("playwright-core (npm ci --prefix tests)", os.path.isdir(PLAYWRIGHT)),
            ("ImageMagick", shutil.which("convert"))) if not there]
        if missing:
            self.skipTest("needs " + ", ".join(missing))
        cases = [(what, data, "art.nfo", ["--dos"], len(held_lines(data)))
                 for what, data in FIXTURES.items() if held_lines(data)]
        cases.append(("ANSI art", ART, "art.ans", [], len(ART_LINES)))
        for what, data, name, reading, lines in cases:
            with self.subTest(what):
                with open(self.path(name), "wb") as f:
                    f.write(data)
                for option, out in (("--png", "out.png"), ("--html", "out.html")):
                    done = self.run_quarven(*reading, option, out, name)
                    self.assertEqual(done.returncode, 0, done.stderr)
                shot = subprocess.run(
                    ["node", SHOT, PLAYWRIGHT, CHROMIUM, self.path("out.html"),
                     self.path("shot.png")], capture_output=True, text=True, timeout=120)
                self.assertEqual(shot.returncode, 0, shot.stderr[-2000:])
                page = json.loads(shot.stdout)
                self.assertEqual(page["errors"], [])
                self.assertTrue(page["fontLoaded"])
                self.assertEqual((page["width"], page["height"]), (720, 16 * lines))
                width, height, ours = decode(self.path("shot.png"))
                self.assertEqual((width, height), decode(self.path("out.png"))[:2])
                theirs = decode(self.path("out.png"))[2]
                for y in range(height):
                    row = slice(y * width * 3, (y + 1) * width * 3)
                    self.assertEqual(ours[row], theirs[row], "dot row %d" % y)

    def test_the_page_stands_alone_and_names_the_file(self):
        self.fixture(b"<B>&\r\n")
        done = self.run_quarven("--html", "-", "art.nfo")
        self.assertEqual(done.returncode, 0, done.stderr)
        page = done.stdout.decode("utf-8")
        self.assertIn("<title>art.nfo</title>", page)
        self.assertIn("<pre>\n&lt;B&gt;&amp;\n</pre>", page)
        self.assertNotIn("http", page)


if __name__ == "__main__":
    test_main.main()
