#!/usr/bin/env python3
"""quarven-thumbnails.dll under wine, as Explorer uses it (com/thumbnail_probe.cpp,
built for Windows apart from the unit tests):
created through COM, given each file as a stream and asked for 256 pixels,
it gives a 32-bit bitmap with the pixels of quarven --thumbnail 256 on Linux.
A stream it cannot read, or an XML document, gives E_FAIL and no bitmap; a
stream without end is read only as far as its cap."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "window"))
import test_main  # noqa: E402
import window_support  # noqa: E402
import wine_support as wine  # noqa: E402

COMPILER = "x86_64-w64-mingw32-g++-posix"
BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")
SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", "."))
SAMPLE = os.path.join(SOURCE, "samples", "QUARVEN.NFO")
DLL = os.path.join(wine.WINDOWS_BIN, "quarven-thumbnails.dll")
SIZE = 256
S_OK, E_FAIL = 0, 0x80004005
WTSAT_RGB = 1


def sauce(width, rows):
    """A SAUCE record for ANSI art of width x rows, after its end mark."""
    record = (b"SAUCE00" + b"Title".ljust(35) + b"Author".ljust(20) + b"Group".ljust(20) +
              b"20270103" + b"\0\0\0\0" + bytes([1, 1]) + width.to_bytes(2, "little") +
              rows.to_bytes(2, "little") + b"\0" * 4 + b"\0" + b"\0" + b"\0" * 22)
    assert len(record) == 128
    return b"\x1a" + record


ANSI = b"".join(b"\x1b[1;%dm\xdb\xdb ROW %02d \x1b[0;44m blue \x1b[0m\r\n" % (31 + n % 7, n)
                for n in range(30))

# name, contents: the sample; a line; no bytes; LF-only lines; UTF-8 and
# UTF-16 as saved by an editor; tabs; a line longer than the loader keeps;
# many pages; ANSI art with and without SAUCE.
FILES = [
    ("sample.nfo", None),
    ("small.nfo", b"HI\r\n"),
    ("empty.nfo", b""),
    ("unix.diz", b"one\ntwo\n"),
    ("utf8.nfo", "\ufeff\u2591\u2592\u2593 caf\u00e9 \u2500\u2500\r\n".encode("utf-8")),
    ("utf16.nfo", "\ufeffwide \u2588\u2588 text\r\nline two\r\n".encode("utf-16-le")),
    ("tabs.nfo", b"a\tb\tc\r\n\t\tindented\r\n"),
    ("longline.nfo", b"X" * 200000 + b"\r\nafter\r\n"),
    ("pages.nfo", b"".join(b"LINE %05d \xdb\xb1\xc4\r\n" % n for n in range(3000))),
    ("art.ans", ANSI),
    ("sauce.ans", ANSI + sauce(80, 30)),
]

# source, what the handler gives: streams that fail to read (at once, and
# after some text), an XML document (Explorer shows its own icon).
FAILING = [
    ("fail:0", E_FAIL),
    ("fail:5000", E_FAIL),
    ("file:xml.nfo", E_FAIL),
]


def read_probe(path):
    """HRESULT, width, height, alpha type and RGB bytes of one probe's answer."""
    with open(path, "rb") as f:
        data = f.read()
    header, _, pixels = data.partition(b"\n")
    result, width, height, alpha = header.split()
    rgb = bytearray()
    for i in range(0, len(pixels), 4):
        blue, green, red = pixels[i:i + 3]
        rgb += bytes((red, green, blue))
    return int(result, 16), int(width), int(height), int(alpha), bytes(rgb)


class WindowsThumbnailTest(wine.WineTestCase):
    NEEDS = (DLL,)

    @classmethod
    def setUpClass(cls):
        if not shutil.which(COMPILER):
            raise unittest.SkipTest("needs " + COMPILER)
        if not os.path.exists(QUARVEN):
            raise unittest.SkipTest("needs build/quarven")
        super().setUpClass()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-winthumb-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.probe = os.path.join(self.folder, "thumbnail_probe.exe")
        subprocess.run([COMPILER, "-O2", "-static", "-o", self.probe,
                        os.path.join(HERE, "com", "thumbnail_probe.cpp"), "-lole32", "-luuid",
                        "-lshlwapi", "-lgdi32", "-luser32"], check=True)
        for name, contents in FILES:
            path = os.path.join(self.folder, name)
            if contents is None:
                shutil.copy(SAMPLE, path)
            else:
                with open(path, "wb") as f:
                    f.write(contents)
        with open(os.path.join(self.folder, "xml.nfo"), "wb") as f:
            f.write(b'<?xml version="1.0"?>\r\n<nfo><title>x</title></nfo>\r\n')
        os.mkdir(os.path.join(self.folder, "out"))

    def run_probe(self, *sources):
        result = self.prefix.run(self.probe, "Z:" + DLL, str(SIZE), "out", *sources, cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        return [read_probe(os.path.join(self.folder, "out", "%d.out" % i))
                for i in range(len(sources))]

    def linux(self, name):
        out = os.path.join(self.folder, name + ".png")
        subprocess.run([QUARVEN, "--thumbnail", str(SIZE), name, out], cwd=self.folder,
                       check=True, capture_output=True, timeout=120)
        return window_support.read_png(out)

    def test_bitmaps_equal_linux_thumbnails_pixel_for_pixel(self):
        answers = self.run_probe(*["file:" + name for name, _ in FILES])
        for (name, _), (result, width, height, alpha, rgb) in zip(FILES, answers):
            with self.subTest(name):
                self.assertEqual((result, alpha), (S_OK, WTSAT_RGB))
                png = self.linux(name)
                self.assertEqual((width, height), (png.width, png.height))
                self.assertTrue(rgb == png.rgb, "the pixels differ from quarven --thumbnail")

    def test_unreadable_streams_give_e_fail_and_no_bitmap(self):
        answers = self.run_probe(*[source for source, _ in FAILING])
        for (source, expected), (result, width, height, _, _) in zip(FAILING, answers):
            with self.subTest(source):
                self.assertEqual((result, width, height), (expected, 0, 0))

    def test_a_stream_without_end_is_read_to_its_cap(self):
        # The first page of text that never ends is the first page of a
        # long file of it.
        [(result, _, _, _, rgb)] = self.run_probe("endless")
        self.assertEqual(result, S_OK)
        with open(os.path.join(self.folder, "endless.nfo"), "wb") as f:
            f.write(b"LINE OF TEXT\r\n" * 1000)
        self.assertTrue(rgb == self.linux("endless.nfo").rgb)


if __name__ == "__main__":
    test_main.main()
