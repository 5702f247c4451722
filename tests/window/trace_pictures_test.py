#!/usr/bin/env python3
"""quarven-trace --png writes the screen of every trace object, numbered in
the objects' order, and --dump-font prints the built-in font."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402
import window_support as ws  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
TRACE = os.path.join(BIN, "quarven-trace")

GREY, BLACK = (0xAA, 0xAA, 0xAA), (0, 0, 0)


class TracePicturesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-pictures-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        with open(os.path.join(self.folder, "QUARVEN.NFO"), "wb") as f:
            f.write(b"".join(b"LINE %02d\r\n" % i for i in range(30)))
        self.pictures = os.path.join(self.folder, "pictures")

    def trace(self, *args):
        result = subprocess.run([TRACE, "--png", self.pictures, *args], cwd=self.folder,
                                capture_output=True, timeout=60)
        objects = [json.loads(line) for line in result.stdout.splitlines()]
        return result.returncode, objects, sorted(os.listdir(self.pictures))

    def test_one_picture_per_object_in_order(self):
        cases = [
            (("Down", "Esc"), 0, ["0001-key.png", "0002-key.png", "0003-exit.png"]),
            (("--hide", "1", "--show", "1"), 255,
             ["0001-key.png", "0002-hide.png", "0003-show.png", "0004-exit.png"]),
        ]
        for args, code, names in cases:
            with self.subTest(args=args):
                shutil.rmtree(self.pictures, True)
                returncode, objects, files = self.trace(*args)
                self.assertEqual(returncode, code)
                self.assertEqual(files, names)
                self.assertEqual([o["at"] for o in objects],
                                 [name[5:-4] for name in names])
                for name in names:
                    picture = ws.read_png(os.path.join(self.pictures, name))
                    self.assertEqual((picture.width, picture.height), (720, 400), name)

    def test_pictures_show_the_state_of_their_object(self):
        self.trace("Esc")
        page = ws.read_png(os.path.join(self.pictures, "0001-key.png"))
        # The title bar: red background over the whole first row.
        self.assertEqual(page.pixel(719, 15), (0xAA, 0, 0))
        self.assertEqual(page.pixel(0, 16), BLACK)
        # At the end: the standard mode's black screen, and the cursor shown
        # (its blink phase fixed to visible) as lines 13 and 14 of the top
        # left cell.
        end = ws.read_png(os.path.join(self.pictures, "0002-exit.png"))
        for y in range(16):
            for x in range(9):
                expected = GREY if y in (13, 14) and x < 8 else BLACK
                self.assertEqual(end.pixel(x, y), expected, (x, y))
        self.assertEqual(end.rgb.count(0xAA), 3 * 2 * 8)

    def test_folder_that_cannot_be_made_is_refused(self):
        blocker = os.path.join(self.folder, "file")
        open(blocker, "w").close()
        result = subprocess.run([TRACE, "--png", os.path.join(blocker, "sub"), "Esc"],
                                cwd=self.folder, capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 64)
        self.assertIn("cannot make the folder", result.stderr)

    def test_dump_font_prints_the_table_as_hex(self):
        result = subprocess.run([TRACE, "--dump-font"], capture_output=True, text=True,
                                timeout=60)
        self.assertEqual(result.returncode, 0)
        digits = result.stdout.strip()
        self.assertEqual(len(digits), 8192)
        table = bytes.fromhex(digits)
        self.assertEqual(table[0:16], bytes(16))
        self.assertEqual(table[0xDB * 16:0xDC * 16], b"\xff" * 16)
        self.assertEqual(table[0xDC * 16:0xDD * 16], bytes(8) + b"\xff" * 8)


if __name__ == "__main__":
    test_main.main()
