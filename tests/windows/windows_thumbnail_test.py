#!/usr/bin/env python3
"""quarven-thumbnails.dll under wine, as Explorer uses it (com/thumbnail_probe.cpp,
built for Windows apart from the unit tests):
created through COM, given each file as a stream and asked for 256 pixels,
it gives a 32-bit bitmap with the pixels of quarven --thumbnail 256 on Linux.
A stream it cannot read, or an XML document, gives E_FAIL and no bitmap; a
stream without end is read only as far as its cap; one that stalls gives
E_FAIL at the time limit, and the next call works. No call leaves the host's
timer period raised."""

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
# The handler's limit on reading and drawing, and what a loaded machine adds.
LIMIT_MS, SLACK_MS = 5000, 1500
S_OK, E_FAIL = 0, 0x80004005
WTSAT_RGB = 1


def sauce(width, rows, data_type=1, file_type=1, flags=0):
    """A SAUCE record (ANSI art of width x rows unless told), after its end mark."""
    record = (b"SAUCE00" + b"Title".ljust(35) + b"Author".ljust(20) + b"Group".ljust(20) +
              b"20270103" + b"\0\0\0\0" + bytes([data_type, file_type]) +
              width.to_bytes(2, "little") + rows.to_bytes(2, "little") + b"\0" * 4 + b"\0" +
              bytes([flags]) + b"\0" * 22)
    assert len(record) == 128
    return b"\x1a" + record


ANSI = b"".join(b"\x1b[1;%dm\xdb\xdb ROW %02d \x1b[0;44m blue \x1b[0m\r\n" % (31 + n % 7, n)
                for n in range(30))

# Past the 8 MiB the handler reads of a file's start: what SAUCE says of
# them (BinaryText 160 wide; ANSI art 40 wide in iCE colours) is read from
# the end.
BIG = 9 << 20
BIG_CELLS = 160 * 64  # 64 rows of 160 characters and attributes
BIG_BINARY = (bytes((65 + i % 26 if i % 2 == 0 else i % 256) for i in range(2 * BIG_CELLS)) *
              (BIG // (2 * BIG_CELLS)))
BIG_ANSI = (b"".join(b"\x1b[5;%dm\xdb ROW %05d \x1b[0m\r\n" % (31 + n % 7, n)
                     for n in range(1000)) * (BIG // 20000))[:BIG]

# name, contents: the sample; a line; no bytes; LF-only lines; UTF-8 and
# UTF-16 as saved by an editor; tabs; a line longer than the loader keeps;
# many pages; ANSI art with and without SAUCE; big files with SAUCE.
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
    ("bigbinary.nfo", BIG_BINARY + sauce(0, 0, data_type=5, file_type=80, flags=1)),
    ("bigart.nfo", BIG_ANSI + sauce(40, 0, flags=1)),
]

# source, what the handler gives: streams that fail to read (at once, and
# after some text), an XML document (Explorer shows its own icon).
FAILING = [
    ("fail:0", E_FAIL),
    ("fail:5000", E_FAIL),
    ("file:xml.nfo", E_FAIL),
]


class Answer:
    """One probe's answer: the HRESULT, the bitmap's size, alpha type and RGB
    bytes, how long the call took, and the timer periods left raised."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        header, _, pixels = data.partition(b"\n")
        fields = [int(field, 0) for field in header.split()]
        self.result, self.width, self.height, self.alpha, self.ms, self.periods = fields
        rgb = bytearray()
        for i in range(0, len(pixels), 4):
            blue, green, red = pixels[i:i + 3]
            rgb += bytes((red, green, blue))
        self.rgb = bytes(rgb)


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
        wine.write_files(self.folder, FILES, SAMPLE)
        with open(os.path.join(self.folder, "xml.nfo"), "wb") as f:
            f.write(b'<?xml version="1.0"?>\r\n<nfo><title>x</title></nfo>\r\n')
        os.mkdir(os.path.join(self.folder, "out"))

    def run_probe(self, *sources):
        result = self.prefix.run(self.probe, "Z:" + DLL, str(SIZE), "out", *sources, cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        return [Answer(os.path.join(self.folder, "out", "%d.out" % i))
                for i in range(len(sources))]

    def linux(self, name):
        out = os.path.join(self.folder, name + ".png")
        subprocess.run([QUARVEN, "--thumbnail", str(SIZE), name, out], cwd=self.folder,
                       check=True, capture_output=True, timeout=120)
        return window_support.read_png(out)

    def test_bitmaps_equal_linux_thumbnails_pixel_for_pixel(self):
        answers = self.run_probe(*["file:" + name for name, _ in FILES])
        for (name, _), answer in zip(FILES, answers):
            with self.subTest(name):
                self.assertEqual((answer.result, answer.alpha), (S_OK, WTSAT_RGB))
                png = self.linux(name)
                self.assertEqual((answer.width, answer.height), (png.width, png.height))
                self.assertTrue(answer.rgb == png.rgb,
                                "the pixels differ from quarven --thumbnail")
                self.assertEqual(answer.periods, 0, "the host's timer period was left raised")

    def test_unreadable_streams_give_e_fail_and_no_bitmap(self):
        answers = self.run_probe(*[source for source, _ in FAILING])
        for (source, expected), answer in zip(FAILING, answers):
            with self.subTest(source):
                self.assertEqual((answer.result, answer.width, answer.height), (expected, 0, 0))

    def test_a_stream_without_end_is_read_to_its_cap(self):
        # The first page of text that never ends is the first page of a
        # long file of it.
        [answer] = self.run_probe("endless")
        self.assertEqual(answer.result, S_OK)
        with open(os.path.join(self.folder, "endless.nfo"), "wb") as f:
            f.write(b"LINE OF TEXT\r\n" * 1000)
        self.assertTrue(answer.rgb == self.linux("endless.nfo").rgb)

    def test_a_stalled_stream_ends_at_the_time_limit_and_the_next_call_works(self):
        # slow: each read takes 0.5 s, read on the caller's thread; stall: a
        # read that blocks until the probe ends, from a stream that any
        # thread may call; late: 8 MiB of art read at once but for its end,
        # 10 ms before the limit, with less time left than the drawing takes,
        # which the watchdog stops. All end at the 5 s limit, not before.
        slow, stall, late, after = self.run_probe("slow", "stall", "late", "file:small.nfo")
        for name, answer, most_ms in (("slow", slow, LIMIT_MS + 500), ("stall", stall, LIMIT_MS),
                                      ("late", late, LIMIT_MS)):
            with self.subTest(name):
                self.assertEqual((answer.result, answer.width), (E_FAIL, 0))
                self.assertGreaterEqual(answer.ms, LIMIT_MS - 100)
                self.assertLessEqual(answer.ms, most_ms + SLACK_MS)
        self.assertEqual(after.result, S_OK)
        self.assertTrue(after.rgb == self.linux("small.nfo").rgb)


if __name__ == "__main__":
    test_main.main()
