#!/usr/bin/env python3
"""quarven --pixels at its edges, in a pseudo-terminal that answers as a
sixel terminal: a break on a fast and a slow terminal leaves a whole
picture; a slow terminal drops pictures of a fade; the squash of quarven-effects --pixels; terminals that lack
something get the text display and a note why; one too small for the picture
shows it averaged down, and a note says so."""

import os
import signal
import sys
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import test_main  # noqa: E402
from pixels_case import SCREEN_LEAVE, PixelsCase  # noqa: E402
from sixel_pty import Answers, Screen, area_average, images_ended, mean_error  # noqa: E402


class PixelsEnds(PixelsCase):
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
                self.assertEqual(output.count(b"\x1bP"), images_ended(output),
                                 "an image left open")
                screen.update(output)
                self.assertTrue(screen.shows(self.picture("end-break/0003-exit.png")) or
                                screen.shows(self.picture("break/0002-exit.png")),
                                "not the picture the break left")

    def test_a_crash_gives_back_the_terminal_and_its_sixel_mode(self):
        pty = self.start()
        self.assert_reaches(pty, Screen(720, 400), "0001-key.png")
        os.killpg(pty.process.pid, signal.SIGQUIT)
        self.assertEqual(pty.wait_exit(), -signal.SIGQUIT)
        output = pty.output()
        self.assertTrue(output.endswith(b"\r\n\x1b[?80l" + SCREEN_LEAVE), output[-40:])
        self.assertEqual(termios.tcgetattr(pty.master), pty.modes_before, "terminal modes changed")

    def test_a_slow_terminal_gets_fewer_fade_pictures_and_never_half_a_one(self):
        # The closing fade of the sample has 42 pictures that differ; at
        # 32 KB a second the terminal takes a few of them at most.
        pty = self.start(bytes_per_second=32 * 1024)
        self.assert_reaches(pty, Screen(720, 400), "0001-key.png")
        before = len(pty.output())
        pty.send("Esc")
        self.assertEqual(pty.wait_exit(), 0)
        fade = pty.output()[before:]
        self.assertLess(fade.count(b"\x1bP"), 30, "the fade's pictures were queued, not dropped")
        self.assertEqual(fade.count(b"\x1bP"), fade.count(b"\x1b\\"), "an image left open")
        self.assertTrue(fade.endswith(b"\x1b[2J\x1b[?25h\x1b[?80l" + SCREEN_LEAVE), fade[-40:])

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

    def test_a_small_terminal_shows_the_picture_averaged_down_and_says_so(self):
        # (cells, columns, rows, the picture's size there, registers, the mean
        # error per channel allowed, for the colours the averages round to):
        # xterm's default 80x24 of 6x13, one column short of 720 pixels, and
        # a terminal of 16 colour registers, where the averages take the
        # nearest of the picture's own colours.
        cases = [((6, 13), 80, 24, (480, 266), 256, 4),
                 ((9, 16), 79, 25, (711, 395), 256, 4),
                 ((6, 13), 80, 24, (480, 266), 16, 5)]
        picture = self.picture("0001-key.png")
        for cell, columns, rows, fitted, registers, tolerance in cases:
            with self.subTest(cell=cell, columns=columns, registers=registers):
                pty = self.start(columns=columns, rows=rows,
                                 answers=Answers(cell=cell, registers=registers))
                width, height = columns * cell[0], rows * cell[1]
                screen = Screen(width, height, cell)
                expected = area_average(picture, *fitted)
                left, top = (width - fitted[0]) // 2, (height - fitted[1]) // 2
                deadline = time.monotonic() + 20
                while True:
                    # Each picture is whole and opaque: a slow build sends many.
                    screen.update(pty.wait_quiet(0.3, timeout=60))
                    error = mean_error(screen.pixels, width, expected, left, top)
                    if error < tolerance or time.monotonic() > deadline:
                        break
                self.assertLess(error, tolerance, "not the first page averaged down")
                self.assertNotIn(b"Make the terminal", pty.output())
                pty.send("Esc")
                self.assertEqual(pty.wait_exit(), 0)
                self.assertIn("showed it scaled down to %dx%d by area averaging" % fitted,
                              pty.error_text())


if __name__ == "__main__":
    test_main.main()
