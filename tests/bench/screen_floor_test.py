#!/usr/bin/env python3
"""bench/screen_floor.py on small screens worked by hand: each case's bytes
are spelled out beside it, so that a change to the estimate that counts
something no terminal does (or misses a shorter way) shows."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import test_main  # noqa: E402
import screen_floor  # noqa: E402

CASES = [
    # (what, before, after, bytes)
    ("nothing changed", ["ab", "cd"], ["ab", "cd"], 0),
    # CSI ;3H (5), x
    ("one cell on the first row", ["abcd"], ["abxd"], 6),
    # CSI 2;2H (6), EL (3); five spaces would be 6 + 5
    ("a row's end cleared", ["ab", "abcdef"], ["ab", "a"], 9),
    # CSI H (3), x, CSI 9b (4)
    ("a run of one character", ["", ""], ["xxxxxxxxxx", ""], 8),
    # CSI H (3), c, CR LF, d
    ("the next row's start by CR LF", ["a", "b"], ["c", "d"], 7),
    # CSI S (3), CSI 4H (4), e; redrawn it would be 3 + 1 + 3 * (2 + 1)
    ("the whole screen scrolled", ["a", "b", "c", "d"], ["b", "c", "d", "e"], 8),
    # The region without the last row scrolled: CSI S (3), CSI 3H (4),
    # mnopqr, then CSI 4H (4) and 2, as a line feed on the region's last
    # row would scroll it again rather than reach the row below.
    ("a region's last row left by a move", ["t", "abcdef", "ghijkl", "1tat"],
     ["t", "ghijkl", "mnopqr", "2tat"], 18),
]


class ScreenFloor(unittest.TestCase):
    def test_hand_worked_screens(self):
        for what, before, after, want in CASES:
            with self.subTest(what):
                self.assertEqual(screen_floor.floor_bytes(before, after), want)


if __name__ == "__main__":
    test_main.main()
