#!/usr/bin/env python3
"""quarven.exe --png under wine writes the picture quarven --png writes on
Linux: the same pixels and palette, and the same bytes (its PNG writer over
zlib makes libpng's choices). Refusals and notes say what Linux says, with
the same exit codes."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402
import wine_support as wine  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")
SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", "."))
SAMPLE = os.path.join(SOURCE, "samples", "QUARVEN.NFO")

# name, contents: the sample, a picture small enough for a smaller deflate
# window, no lines at all, LF-only lines (a note after the run), and lines
# enough for many IDAT chunks.
FILES = [
    ("sample.nfo", None),
    ("small.nfo", b"HI\r\n"),
    ("empty.nfo", b""),
    ("unix.nfo", b"one\ntwo\n"),
    ("long.nfo", b"".join(b"LINE %05d \xdb\xb1\xc4\r\n" % n for n in range(3000))),
]


def pixels(path):
    """The header, palette and unfiltered rows of a PNG file: what it shows."""
    with open(path, "rb") as f:
        data = f.read()
    chunks, pos, idat = {}, 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IDAT":
            idat += body
        else:
            chunks[kind] = body
    return chunks.get(b"IHDR"), chunks.get(b"PLTE"), zlib.decompress(idat)


class WindowsPictureTest(wine.WineTestCase):
    def setUp(self):
        if not os.path.exists(QUARVEN):
            self.skipTest("needs build/quarven")
        self.folder = tempfile.mkdtemp(prefix="quarven-winpng-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        wine.write_files(self.folder, FILES, SAMPLE)
        os.mkdir(os.path.join(self.folder, "folder"))

    def both(self, *args):
        """quarven on Linux and quarven.exe under wine, in the same folder."""
        linux = subprocess.run([QUARVEN, *args], cwd=self.folder, capture_output=True,
                               timeout=120)
        windows = self.prefix.run(wine.CONSOLE, *args, cwd=self.folder)
        return linux, windows

    def test_pictures_equal_linux_pixel_for_pixel_and_byte_for_byte(self):
        for name, _ in FILES:
            with self.subTest(name):
                linux, windows = self.both("--png", f"{name}.png", name)
                self.assertEqual(linux.returncode, 0, linux.stderr)
                os.rename(os.path.join(self.folder, f"{name}.png"),
                          os.path.join(self.folder, f"{name}.linux.png"))
                windows = self.prefix.run(wine.CONSOLE, "--png", f"{name}.png", name,
                                          cwd=self.folder)
                self.assertEqual(windows.returncode, 0, windows.stderr)
                self.assertEqual(windows.stderr, linux.stderr)
                ours = os.path.join(self.folder, f"{name}.png")
                theirs = os.path.join(self.folder, f"{name}.linux.png")
                self.assertEqual(pixels(ours), pixels(theirs))
                with open(ours, "rb") as a, open(theirs, "rb") as b:
                    self.assertEqual(a.read(), b.read())

    def test_refusals_say_what_linux_says(self):
        open(os.path.join(self.folder, "old.png"), "wb").close()
        # what, arguments, the lines of standard error compared (the usage
        # differs: the console has no --pixels)
        cases = [
            ("no such file", ("--png", "x.png", "absent.nfo"), None),
            ("a folder", ("--png", "x.png", "folder"), None),
            ("the picture is the file", ("--png", "small.nfo", "small.nfo"), None),
            ("an unknown option", ("--frobnicate",), 1),
            ("two files", ("a.nfo", "b.nfo"), 1),
            ("the version", ("--version",), None),
        ]
        for what, args, lines in cases:
            with self.subTest(what):
                linux, windows = self.both(*args)
                self.assertEqual(windows.returncode, linux.returncode)
                self.assertEqual(windows.stdout, linux.stdout)
                self.assertEqual(windows.stderr.splitlines()[:lines],
                                 linux.stderr.splitlines()[:lines])
        self.assertFalse(os.path.exists(os.path.join(self.folder, "x.png")))

    def test_devices_and_pipes_are_refused(self):
        for device in ("NUL", "CON"):
            with self.subTest(device):
                result = self.prefix.run(wine.CONSOLE, "--png", "x.png", device,
                                         cwd=self.folder, stdin=subprocess.DEVNULL)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"a device, not a regular file", result.stderr)


if __name__ == "__main__":
    test_main.main()
