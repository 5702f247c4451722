#!/usr/bin/env python3
"""What the viewer reads of a regular file is bounded by what it can use,
and the bound never shows: a file whose long line runs through a hole (a
sparse file) gives the same --png and --thumbnail as the same bytes written
out, and the lines after that line are still read; a file past the loader's
10,000 lines gives the same picture and the same note as before; a
thumbnail's last line is read no further than the page shows it."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")
HOLE = 4 << 20

# what, the bytes before the hole, the bytes after it
CASES = [
    ("a long line through a hole, lines after it", b"FIRST LINE ", b"\r\nSECOND\r\nTHIRD\r\n"),
    ("a hole to the end", b"ONLY LINE\r\nAND A LONG ONE ", b""),
    ("a hole after a line end", b"ONE\r\n", b"TWO\r\n"),
    ("an end mark after the hole", b"CUT ", b"\x1aNOT SHOWN\r\n"),
    ("UTF-16 through a hole", "\ufeffWIDE ".encode("utf-16-le"),
     "\r\nNEXT\r\n".encode("utf-16-le")),
]


class BoundedReadsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-bounded-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def outputs(self, name):
        pictures = []
        for argv in (["--png", "-", name], ["--thumbnail", "128", name, "-"]):
            done = subprocess.run([QUARVEN, *argv], cwd=self.folder, capture_output=True,
                                  timeout=60)
            self.assertEqual(done.returncode, 0, done.stderr)
            pictures.append(done.stdout)
        return pictures

    def test_a_hole_reads_as_its_zeros(self):
        for what, before, after in CASES:
            with self.subTest(what):
                sparse = os.path.join(self.folder, "sparse.nfo")
                whole = os.path.join(self.folder, "whole.nfo")
                with open(sparse, "wb") as f:
                    f.write(before)
                    f.seek(len(before) + HOLE)
                    f.write(after)
                if after == b"":
                    os.truncate(sparse, len(before) + HOLE)
                with open(whole, "wb") as f:
                    f.write(before + bytes(HOLE) + after)
                self.assertEqual(self.outputs("sparse.nfo"), self.outputs("whole.nfo"))

    def test_a_thumbnails_last_line_is_read_as_far_as_it_shows(self):
        # The page's 23rd line runs on (dense): the thumbnail is that of the
        # line cut short, whatever follows it.
        page = b"".join(b"LINE %02d\r\n" % i for i in range(22)) + b"LAST "
        for name, data in (("long.nfo", page + b"x" * (8 << 20) + b"\r\nAFTER\r\n"),
                           ("cut.nfo", page + b"x" * 1100)):
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(data)
        thumbnails = []
        for name in ("long.nfo", "cut.nfo"):
            done = subprocess.run([QUARVEN, "--thumbnail", "256", name, "-"], cwd=self.folder,
                                  capture_output=True, timeout=60)
            self.assertEqual(done.returncode, 0, done.stderr)
            thumbnails.append(done.stdout)
        self.assertTrue(thumbnails[0] == thumbnails[1], "the thumbnails differ")

    def test_the_loaders_last_line(self):
        # lines in the file, whether the note says some were left
        for count, cut in ((10000, False), (10001, True), (10050, True)):
            with self.subTest(lines=count):
                with open(os.path.join(self.folder, "many.nfo"), "wb") as f:
                    f.write(b"".join(b"line %05d\r\n" % i for i in range(count)))
                done = subprocess.run([QUARVEN, "--png", "-", "many.nfo"], cwd=self.folder,
                                      capture_output=True, timeout=60)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(b"only the first 10000 lines were read" in done.stderr, cut,
                                 done.stderr)


if __name__ == "__main__":
    test_main.main()
