#!/usr/bin/env python3
"""Finding a word in a real terminal (tmux): "/" opens a prompt over row 25
of an 80x25 pane, or on the row below the picture in a taller one, restored
once it closes; "/word" Enter moves the program with its own keys so that
the line holding the word is on the page, and the screen is then what
quarven-trace shows after those keys, the word highlighted. No match leaves
a word in the prompt and the page where it was; Esc leaves the prompt, not
the viewer; Ctrl+C is still the program's PgDn."""

import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import screen_expect  # noqa: E402
import test_main  # noqa: E402
from tmux_pane import Pane  # noqa: E402

BIN = os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build"))
QUARVEN = os.path.abspath(os.path.join(BIN, "quarven"))
TRACE = os.path.abspath(os.path.join(BIN, "quarven-trace"))
TIMEOUT = 15.0

LINES = [b"LINE %03d \xc4\xc4" % n for n in range(1, 101)]
LINES[59] = b"LINE 060 THE WORD IS HERE"
LINES[89] = b"LINE 090 another word"
# The program's keys that bring line 60 to the page's top from the first
# page (two pages and 13 lines), then line 90 onto the last page (18 lines).
TO_60 = ["PgDn", "PgDn"] + ["Down"] * 13
TO_90 = TO_60 + ["Down"] * 18


def rows_of(pane):
    """Every row of the pane (Pane.screen gives the first 25)."""
    return pane.tmux("capture-pane", "-p", "-t", "t").split("\n")


def wait_row(pane, row, text):
    pane.wait("row %d to read %r" % (row, text), lambda: rows_of(pane)[row - 1].rstrip() == text)


class FindInTerminal(unittest.TestCase):
    def setUp(self):
        missing = [tool for tool in ("tmux",) if not shutil.which(tool)]
        if missing or not os.path.exists(TRACE):
            self.skipTest("tmux and quarven-trace are needed")
        self.folder = tempfile.mkdtemp(prefix="quarven-find-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        with open(os.path.join(self.folder, "QUARVEN.NFO"), "wb") as f:
            f.write(b"".join(line + b"\r\n" for line in LINES))

    def pane(self, rows):
        pane = Pane(self.folder, QUARVEN, rows=rows, timeout=TIMEOUT)
        self.addCleanup(pane.close)
        top = (rows - 25) // 2
        wait_row(pane, top + 2, "LINE 001 ──")
        return pane, top

    def trace_rows(self, keys):
        last = screen_expect.trace_objects(TRACE, self.folder, keys)[-1]
        screen = screen_expect.expected_screen(last, 80, 25, False)
        return ["".join(row).rstrip() for row in screen.glyphs]

    def assert_page(self, pane, top, keys, rows=25):
        """The picture's first rows are the trace's after keys."""
        want = self.trace_rows(keys)[:rows]
        pane.wait("the page after %d keys" % len(keys),
                  lambda: [r.rstrip() for r in rows_of(pane)[top:top + rows]] == want)

    def test_a_word_found_brings_its_line_and_the_page_equals_the_traces(self):
        for rows, prompt_row in ((25, 25), (30, 28)):
            with self.subTest(rows=rows):
                pane, top = self.pane(rows)
                below = rows_of(pane)[prompt_row - 1]
                pane.keys("/")
                pane.keys("-l", "word")
                wait_row(pane, prompt_row, "/word")
                pane.keys("Enter")
                self.assert_page(pane, top, TO_60)
                self.assertEqual(rows_of(pane)[prompt_row - 1], below, "the row restored")
                # The word in black on yellow (tmux: the nearest of 256).
                self.assertIn("\x1b[38;5;16m\x1b[48;5;227mWORD", pane.coloured())
                pane.keys("n")
                self.assert_page(pane, top, TO_90)
                pane.keys("Escape")
                self.assertEqual(pane.wait_status(), 0)

    def test_no_match_esc_and_ctrl_c(self):
        pane, top = self.pane(25)
        pane.keys("/")
        pane.keys("-l", "nowhere")
        pane.keys("Enter")
        pane.wait_row(25, "/nowhere  (not found)")
        self.assert_page(pane, top, [], rows=24)
        pane.keys("Escape")  # the prompt only
        pane.wait_row(25, "")
        pane.keys("C-c")  # PgDn, as ever
        self.assert_page(pane, top, ["PgDn"])
        pane.keys("/")
        pane.wait_row(25, "/")
        pane.keys("C-c")  # leaves the prompt and pages down
        self.assert_page(pane, top, ["PgDn", "PgDn"])
        pane.keys("Escape")
        self.assertEqual(pane.wait_status(), 0)


if __name__ == "__main__":
    test_main.main()
