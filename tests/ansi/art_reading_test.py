#!/usr/bin/env python3
"""The look at an art file reads it in pieces, holding only its end (for
the SAUCE record) and what drawing needs: each file gives the very picture,
notes and exit status that the same bytes give read whole, as a stream."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")


def sauce(data_type, file_type, width=0, size=0, comments=(), flags=0):
    """A comment block (when given) and a SAUCE record for a file whose text
    is size bytes."""
    block = b"COMNT" + b"".join(line.ljust(64) for line in comments) if comments else b""
    count = len(comments)
    record = (b"SAUCE00" + b"A TITLE".ljust(35) + b"AN AUTHOR".ljust(20) + b"A GROUP".ljust(20)
              + b"19960704" + struct.pack("<IBBHHHHBB", size, data_type, file_type, width, 0, 0, 0,
                                          count, flags) + bytes(22))
    return block + record


def ansi_rows(count, end=b"\r\n", text=b"ROW %05d \xdb\xb2\xb1\xb0 ART"):
    return b"".join(b"\x1b[%d;%dm" % (30 + n % 8, 40 + n // 8 % 8) + text % n + end
                    for n in range(count))


UTF8_ROWS = "".join(f"\x1b[{31 + n % 7}mROW {n:05d} █▓▒░ ╔═╗\n" for n in range(3000)).encode()
BIN_ROWS = bytes((n * 7 + i) % 256 for n in range(10050) for i in range(160))

# what, the file's name, its bytes (how pieces draw is the unit tests')
CASES = [
    ("CP437 art with a record and comments", "a.ans",
     ansi_rows(4000) + sauce(1, 1, 80, 0, [b"ONE", b"TWO", b"THREE"])),
    ("UTF-8 art, read once to look, twice more to draw", "u.ans", UTF8_ROWS),
    ("BinaryText by its name, past the rows the viewer holds", "cells.bin", BIN_ROWS),
    ("a control sequence only past the lines the loader holds: text read from its start",
     "late.nfo", b"PLAIN LINE\r\n" * 10001 + b"\x1b[1mLATE\r\n"),
]


class ArtReadingTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-art-reading-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def picture(self, name, stream):
        """The exit status, the notes (the name as FILE) and the picture of
        the file, or of its bytes through a FIFO of a name with the same
        ending (a .bin is BinaryText by its name)."""
        out = os.path.join(self.folder, "out.png")
        shown = "fifo-" + name if stream else name
        if stream:
            os.mkfifo(os.path.join(self.folder, shown))
            command = f"cat {name} > {shown} & {QUARVEN} --png out.png {shown}; wait"
        else:
            command = f"{QUARVEN} --png out.png {name}"
        done = subprocess.run(["bash", "-c", command], cwd=self.folder, capture_output=True,
                              timeout=60)
        if stream:
            os.remove(os.path.join(self.folder, shown))
        with open(out, "rb") as f:
            picture = f.read()
        os.remove(out)
        return done.returncode, done.stderr.decode().replace(shown, "FILE"), picture

    def assertSameAsStream(self, name):
        from_file, from_stream = self.picture(name, False), self.picture(name, True)
        self.assertEqual(from_file[:2], from_stream[:2])
        self.assertTrue(from_file[2] == from_stream[2], "the pictures differ")
        return from_file

    def test_a_file_looked_at_in_pieces_is_drawn_as_the_same_bytes_read_whole(self):
        for what, name, data in CASES:
            with self.subTest(what):
                with open(os.path.join(self.folder, name), "wb") as f:
                    f.write(data)
                self.assertSameAsStream(name)

    def test_a_file_longer_than_is_read(self):
        name = "long.ans"
        with open(os.path.join(self.folder, name), "wb") as f:
            rows = ansi_rows(1000)
            for _ in range((65 << 20) // len(rows) + 1):
                f.write(rows)
        self.assertIn("only its first 64 MiB were read", self.assertSameAsStream(name)[1])


if __name__ == "__main__":
    test_main.main()
