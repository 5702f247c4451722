#!/usr/bin/env python3
"""What quarven sends its terminal, byte for byte, on a pseudo-terminal of its
own: fit for the locale's character set (outside UTF-8 only 7-bit bytes, the
sample's box art through the line-drawing set the terminal announces, as
xterm.js shows it), and nothing at all to a terminal that cannot place the
cursor."""

import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402
from pty_run import PtyRun  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build"))
QUARVEN = os.path.abspath(os.path.join(BIN, "quarven"))
SAMPLES = os.path.abspath(os.path.join(HERE, "..", "..", "samples"))
RENDER = os.path.join(HERE, "..", "support", "xterm_render.js")
XTERM = os.path.join(HERE, "..", "node_modules", "@xterm", "headless")
TIMEOUT = 15.0
END_KEY = b"\x1b[F"
ESC_KEY = b"\x1b"
# Double lines drawn with the single ones of the VT100 line-drawing set.
SINGLE = str.maketrans("═║╔╗╚╝╠╣╦╩╬╡╞╟╢╤╧", "─│┌┐└┘├┤┬┴┼┤├├┤┬┴")


def environment(lang, term):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
    env.update({"LANG": lang, "TERM": term, "COLORTERM": ""})
    return env


def render(data):
    out = subprocess.run(["node", RENDER, "80", "25"], input=data, capture_output=True,
                         check=True, timeout=TIMEOUT).stdout
    return json.loads(out)


def last_page(lang, term):
    """The bytes of a run on the sample up to its last page, and the whole run's."""
    run = PtyRun([QUARVEN], SAMPLES, environment(lang, term))
    try:
        assert run.wait_for(b"KELMOR", TIMEOUT), run.bytes()
        run.send(END_KEY)
        assert run.wait_for(b"GREETINGS", TIMEOUT), run.bytes()
        page = run.bytes()
        run.send(ESC_KEY)
        status, error = run.finish(TIMEOUT)
    except BaseException:
        run.process.kill()
        raise
    return page, run.bytes(), status, error


def greetings_row(screen):
    return next(row for row in screen if "GREETINGS" in row)


class TerminalOutput(unittest.TestCase):
    def setUp(self):
        if not os.path.exists(QUARVEN):
            self.skipTest("quarven is not built")

    def test_outside_utf8_only_seven_bit_bytes_go_out(self):
        if not shutil.which("node") or not os.path.isdir(XTERM):
            self.skipTest("node and @xterm/headless (npm ci --prefix tests) are needed")
        terms = ["xterm", "vt100", "ansi"]
        with concurrent.futures.ThreadPoolExecutor(len(terms) + 1) as pool:
            utf8_run = pool.submit(last_page, "C.UTF-8", "xterm")
            runs = {term: pool.submit(last_page, "C", term) for term in terms}
        page, _, status, _ = utf8_run.result()
        self.assertEqual(status, 0)
        utf8 = greetings_row(render(page))
        self.assertIn("╡ GREETINGS ╞", utf8)
        cases = [
            # (TERM, the row of box art as the terminal shows it)
            ("xterm", utf8.translate(SINGLE)),        # ESC ( 0 switches
            ("vt100", utf8.translate(SINGLE)),        # SO and SI, G1 set up by enacs
            ("ansi", None),                           # its drawings are 8-bit: ASCII instead
        ]
        for term, expected in cases:
            with self.subTest(TERM=term):
                page, whole, status, error = runs[term].result()
                self.assertEqual(status, 0, error)
                self.assertEqual([b for b in set(whole) if b >= 0x80], [])
                row = greetings_row(render(page))
                if expected:
                    self.assertEqual(row, expected)
                else:
                    self.assertTrue(row.isascii() and "GREETINGS" in row, row)

    def test_a_terminal_that_cannot_place_the_cursor_is_refused_untouched(self):
        for term, says in (("dumb", "'dumb' (TERM) cannot place the cursor"),
                           ("no-such-terminal", "not in the terminfo database")):
            with self.subTest(TERM=term):
                run = PtyRun([QUARVEN], SAMPLES, environment("C.UTF-8", term))
                status, error = run.finish(TIMEOUT)
                self.assertEqual(status, 1)
                self.assertEqual(run.bytes(), b"")
                lines = error.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(says, lines[0])
                self.assertIn("such as xterm", lines[0])


if __name__ == "__main__":
    test_main.main()
