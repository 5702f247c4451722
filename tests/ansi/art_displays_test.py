#!/usr/bin/env python3
"""ANSI art on the displays: the pages quarven-trace shows of the judge's
files (first page, three Downs, a PgDn, End) are the cells tmux shows of
the terminal display after the same keys, glyphs and colours (24-bit and
256 colours, iCE backgrounds too), and the dots of the window's picture
(the trace's --png) are the dots of --png's whole-file picture at the
page's offset."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "terminal"))
import test_main  # noqa: E402
import ansilove_judge_test as judge  # noqa: E402
import differential_test as differential  # noqa: E402

BIN = judge.BIN
SHOWN = ["every rendition", "iCE colours", "BinaryText 160 wide", "logo page", "iCE page"]


def fixture(name):
    return next((data, file_name) for n, data, file_name in judge.FIXTURES if n == name)


class ArtDisplays(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-art-displays-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_tmux_shows_the_cells_of_the_trace(self):
        if not shutil.which("tmux"):
            self.skipTest("tmux is not installed")
        steps = [("keys", [key]) for key in judge.KEYS]
        sessions = [differential.Session(name, fixture(name)[0], steps, (80, 25), true_colour,
                                         "xterm-256color")
                    for name in SHOWN for true_colour in (True, False)]
        for session in sessions:
            session.prepare(self.folder)
        failures = [line for session in sessions for line in session.run_tmux()]
        self.assertEqual(failures, [])

    def test_the_window_picture_and_png_have_the_same_dots(self):
        for name in SHOWN:
            with self.subTest(name):
                data, file_name = fixture(name)
                folder = tempfile.mkdtemp(dir=self.folder)
                with open(os.path.join(folder, file_name), "wb") as f:
                    f.write(data)
                whole = os.path.join(folder, "whole.png")
                subprocess.run([judge.QUARVEN, "--png", whole, file_name], cwd=folder,
                               check=True, capture_output=True, timeout=60)
                pictures = os.path.join(folder, "pages")
                subprocess.run([judge.TRACE, "--png", pictures, "--file", file_name, *judge.KEYS,
                                "Esc"], cwd=folder, check=True, capture_output=True, timeout=120)
                _, height, dots = judge.read_png(whole)
                total = height // judge.CELL_HEIGHT
                files = sorted(os.listdir(pictures))
                top = 1
                for index, key in enumerate([None] + judge.KEYS):
                    last = max(1, total - (judge.PAGE_ROWS - 1))
                    top = {None: top, "Down": top + 1, "PgDn": top + judge.PAGE_ROWS,
                           "End": last}[key]
                    top = max(1, min(top, last))
                    if index not in judge.CHECKED:
                        continue
                    _, _, page = judge.read_png(os.path.join(pictures, files[index]))
                    for r in range(min(judge.PAGE_ROWS, total - top + 1)):
                        for y in range(judge.CELL_HEIGHT):
                            got = page[(r + 1) * judge.CELL_HEIGHT + y]
                            want = dots[(top - 1 + r) * judge.CELL_HEIGHT + y]
                            self.assertEqual(got, want, "after %d keys, page row %d, line %d" % (
                                index, r + 1, y))


if __name__ == "__main__":
    test_main.main()
