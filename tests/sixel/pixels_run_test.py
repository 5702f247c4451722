#!/usr/bin/env python3
"""quarven --pixels in a pseudo-terminal that answers as a sixel terminal:
the screen its sixel images make, decoded by libsixel's sixel2png, against
the pictures quarven-trace --png draws of the same states (every pixel
within 3 per channel, the rounding of sixel's percentages), also in a
larger terminal, after a resize, and placed by the window's size alone."""

import os
import subprocess
import sys
import termios

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import test_main  # noqa: E402
from pixels_case import BIN, SCREEN_LEAVE, PixelsCase, set_size  # noqa: E402
from sixel_pty import Answers, Screen, images_ended, png_rgb  # noqa: E402


class PixelsRun(PixelsCase):
    def test_every_state_equals_the_trace_picture(self):
        pty = self.start()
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
        self.assertTrue(output.endswith(b"\x1b[2J\x1b[?25h\x1b[?80l" + SCREEN_LEAVE), output[-40:])
        self.assertEqual(output.count(b"\x1bP"), images_ended(output), "an image left open")
        self.assertGreater(len(output), len(quiet))
        self.assertEqual(termios.tcgetattr(pty.master), pty.modes_before, "terminal modes changed")
        self.assertEqual(pty.error_text(), "")

    def test_every_key_of_a_walk_equals_the_trace_picture(self):
        # Scrolls by a line and by a page send only the bands that changed:
        # the screen they leave must still be the trace's after every key.
        walk = [("PgDn", "PgDn"), ("Down", "Down"), ("Down", "Down"), ("Up", "Up"),
                ("Ctrl+B", "\x02"), ("Ctrl+C", "\x03"), ("Home", "Home"), ("Ctrl+F", "\x06"),
                ("Ctrl+A", "\x01"), ("PgUp", "PgUp"), ("Ctrl+E", "\x05")]
        pictures = os.path.join(self.folder, "walk")
        subprocess.run([os.path.join(BIN, "quarven-trace"), "--png", pictures,
                        *[name for name, _ in walk], "Esc"], cwd=self.folder,
                       stdout=subprocess.DEVNULL, timeout=60, check=True)
        pty = self.start()
        screen = Screen(720, 400)
        for n, (name, sent) in enumerate([("first page", None)] + walk, start=1):
            if sent is not None:
                pty.send(sent)
            picture = png_rgb(os.path.join(pictures, "%04d-key.png" % n))
            wrong = pty.wait_picture(screen, picture)
            self.assertEqual(wrong, 0, "after %s: pixels differ from the trace's picture" % name)
        pty.send("Esc")
        self.assertEqual(pty.wait_exit(), 0)

    def test_larger_terminal_centres_the_picture_at_scale_two_and_a_resize_redraws(self):
        pty = self.start()
        self.assert_reaches(pty, Screen(720, 400), "0001-key.png")
        # Marked before the resize: the redraw may come before this script
        # runs again, and its first bytes must not be taken for the old picture.
        seen = len(pty.output())
        set_size(pty, 170, 54)  # 1530x864 pixels: scale 2 at (45, 32)
        screen = Screen(1530, 864)
        screen.seen = seen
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


if __name__ == "__main__":
    test_main.main()
