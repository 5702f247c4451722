#!/usr/bin/env python3
"""quarven --pixels in a pseudo-terminal that answers as a sixel terminal:
the screen its sixel images make, decoded by libsixel's sixel2png, against
the pictures quarven-trace --png draws of the same states (every pixel
within 3 per channel, the rounding of sixel's percentages); a larger
terminal and a resize; a break; the squash of quarven-effects --pixels;
terminals that lack something get the text display and a note why."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import test_main  # noqa: E402
from sixel_pty import Answers, Screen, SixelPty, png_rgb, tools_missing  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build")))
SOURCE = os.environ.get("QUARVEN_SOURCE", os.path.join(HERE, "../.."))
SAMPLE = os.path.join(SOURCE, "samples", "QUARVEN.NFO")
CELL = (9, 16)


def set_size(pty, columns, rows):
    import fcntl
    import struct
    fcntl.ioctl(pty.master, termios.TIOCSWINSZ,
                struct.pack("HHHH", rows, columns, columns * CELL[0], rows * CELL[1]))
    pty.columns, pty.rows = columns, rows
    os.killpg(pty.process.pid, signal.SIGWINCH)


class PixelsRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="quarven-pixels-")
        shutil.copy(SAMPLE, os.path.join(cls.folder, "QUARVEN.NFO"))
        cls.trace = os.path.join(cls.folder, "trace")
        for name, keys in [("", ["End", "PgUp", "Esc"]), ("break", ["Break"]),
                           ("end-break", ["End", "Break"])]:
            subprocess.run([os.path.join(BIN, "quarven-trace"), "--png",
                            os.path.join(cls.trace, name), *keys], cwd=cls.folder,
                           stdout=subprocess.DEVNULL, timeout=60)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        missing = tools_missing()
        if missing:
            self.skipTest("not installed: " + ", ".join(missing))
        self.ptys = []

    def tearDown(self):
        for pty in self.ptys:
            pty.close()

    def start(self, program="quarven", columns=80, rows=25, answers=None, bytes_per_second=None,
              arguments=()):
        pty = SixelPty([os.path.join(BIN, program), "--pixels", *arguments], self.folder, columns,
                       rows, answers, bytes_per_second)
        self.ptys.append(pty)
        return pty

    def picture(self, name):
        return png_rgb(os.path.join(self.trace, name))

    def assert_reaches(self, pty, screen, name, left=0, top=0, scale=1):
        wrong = pty.wait_picture(screen, self.picture(name), left, top, scale)
        self.assertEqual(wrong, 0, "pixels differ from the trace's picture %s" % name)

    def test_every_state_equals_the_trace_picture(self):
        pty = self.start()
        found = termios.tcgetattr(pty.master)
        screen = Screen(720, 400)
        self.assert_reaches(pty, screen, "0001-key.png")
        # A key that changes nothing sends nothing.
        before = pty.output()
        pty.send("Up")
        self.assertEqual(pty.wait_quiet(0.5), before)
        for key, name in [("End", "0002-key.png"), ("PgUp", "0003-key.png")]:
            pty.send(key)
            self.assert_reaches(pty, screen, name)
        quiet = pty.output()
        pty.send("Esc")
        self.assertEqual(pty.wait_exit(), 0)
        output = pty.output()
        self.assertTrue(output.endswith(b"\x1b[2J\x1b[?25h\x1b[?80l"), output[-40:])
        self.assertEqual(output.count(b"\x1bP"), output.count(b"\x1b\\"), "an image left open")
        self.assertGreater(len(output), len(quiet))
        self.assertEqual(termios.tcgetattr(pty.master), found, "terminal modes changed")
        self.assertEqual(pty.error_text(), "")

    def test_larger_terminal_centres_the_picture_at_scale_two_and_a_resize_redraws(self):
        pty = self.start()
        self.assert_reaches(pty, Screen(720, 400), "0001-key.png")
        set_size(pty, 170, 54)  # 1530x864 pixels: scale 2 at (45, 32)
        screen = Screen(1530, 864)
        screen.seen = len(pty.output())  # the old picture is gone
        self.assert_reaches(pty, screen, "0001-key.png", 45, 32, 2)
        pty.send("End")
        self.assert_reaches(pty, screen, "0002-key.png", 45, 32, 2)
        pty.send("Esc")
        self.assertEqual(pty.wait_exit(), 0)

    def test_without_the_cell_size_the_window_size_places_the_picture(self):
        pty = self.start(answers=Answers(cell=None, window=(900, 480)))
        self.assert_reaches(pty, Screen(900, 480), "0001-key.png", 90, 40)
        pty.send("Esc")
        self.assertEqual(pty.wait_exit(), 0)

    def test_a_break_leaves_the_last_picture_whole_even_on_a_slow_terminal(self):
        for rate in (None, 64 * 1024):
            with self.subTest(bytes_per_second=rate):
                pty = self.start(bytes_per_second=rate)
                screen = Screen(720, 400)
                self.assert_reaches(pty, screen, "0001-key.png")
                pty.send("End")
                time.sleep(0.02)  # the signal comes while the new picture goes out, or before
                os.killpg(pty.process.pid, signal.SIGTERM)
                self.assertEqual(pty.wait_exit(), 255)
                output = pty.output()
                self.assertEqual(output.count(b"\x1bP"), output.count(b"\x1b\\"),
                                 "an image left open")
                screen.update(output)
                self.assertTrue(screen.shows(self.picture("end-break/0003-exit.png")) or
                                screen.shows(self.picture("break/0002-exit.png")),
                                "not the picture the break left")

    def test_a_squash_shows_the_top_two_lines_of_each_row_then_the_page_again(self):
        pty = self.start("quarven-effects", arguments=("--first", "6"))
        pty.wait_for(b"\x1bP")
        screen = Screen(720, 400)

        taken = [0]

        def next_still_picture():
            # Each step of the demo ends in a pause of at least 50 frames.
            pty.wait_for(b"\x1bP", start=taken[0])
            output = pty.wait_quiet(0.4)
            taken[0] = len(output)
            return screen.update(output).pixels

        page = next_still_picture()
        line = 3 * 720
        # Cells two lines high: text row r on lines 2r and 2r+1, from its
        # glyphs' first two lines; the rows below the page are blank.
        squashed = b"".join(page[line * (16 * (y // 2) + y % 2):][:line] for y in range(50))
        squashed += bytes(line * 350)
        self.assertNotEqual(squashed, page)
        self.assertEqual(next_still_picture(), squashed, "not the squashed page")
        self.assertEqual(next_still_picture(), page, "the page did not come back")
        pty.send("Esc")
        self.assertEqual(pty.wait_exit(), 0)

    def test_terminals_lacking_something_get_the_text_display_and_a_note(self):
        cases = [
            ("no sixel", Answers(sixel=False), "lack 4"),
            ("no display mode", Answers(display_mode=0), "display mode"),
            ("few colour registers", Answers(registers=8), "has 8 sixel colour registers"),
            ("no sizes", Answers(cell=None), "size in pixels"),
        ]
        for name, answers, reason in cases:
            with self.subTest(name):
                pty = self.start(answers=answers)
                pty.wait_for(b"QUARVEN NFO FILE VIEWER")
                self.assertNotIn(b"\x1bP", pty.output())
                pty.send("Esc")
                self.assertEqual(pty.wait_exit(), 0)
                note = pty.error_text()
                self.assertIn(reason, note)
                self.assertTrue(note.startswith("quarven: ") and note.endswith(
                    "; showed text instead\n"), note)

    def test_too_small_a_terminal_says_so(self):
        pty = self.start(columns=79)
        output = pty.wait_quiet()
        self.assertIn(b"Make the terminal at least 720x400 pixels", output)
        self.assertNotIn(b"\x1bP", output)
        pty.send("Esc")
        self.assertEqual(pty.wait_exit(), 0)


if __name__ == "__main__":
    test_main.main()
