#!/usr/bin/env python3
"""quarven --pixels in a pseudo-terminal that answers as a kitty graphics
terminal, its output laid out by a model of kitty's images and placements
(kitty_screen.py): every key shows the trace's picture with the text rows
kept as images that move; a resize lays them out anew at the new scale; a
terminal that answers a placement with an error gets whole pictures for the
rest of the run; the fade goes out whole, and the end deletes every image."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "sixel"))
import test_main  # noqa: E402
from kitty_screen import KittyScreen  # noqa: E402
from pixels_case import BIN, SAMPLE, set_size  # noqa: E402
from sixel_pty import Answers, SixelPty, png_rgb, tools_missing  # noqa: E402

KEYS = ["Down", "Down", "PgDn", "Up", "End", "Home", "PgUp"]
BAND_IDS = re.compile(rb"\x1b_Ga=[Tp],i=(\d+)")
FIRST_BAND_ID = 1000000


class RefusingAnswers(Answers):
    """A kitty graphics terminal that answers every placement by id with ENOENT."""

    def _replies(self, columns, rows):
        return super()._replies(columns, rows) + [
            (b"\x1b_Ga=p,", b"\x1b_Gi=1;ENOENT:no such image, quit\x1b\\")]


class KittyPixels(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="quarven-kitty-")
        shutil.copy(SAMPLE, os.path.join(cls.folder, "QUARVEN.NFO"))
        subprocess.run([os.path.join(BIN, "quarven-trace"), "--png", "trace", *KEYS, "Esc"],
                       cwd=cls.folder, stdout=subprocess.DEVNULL, check=True, timeout=60)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        missing = tools_missing()
        if missing:
            self.skipTest("not installed: " + ", ".join(missing))

    def start(self, columns=80, rows=25, answers=None):
        pty = SixelPty([os.path.join(BIN, "quarven"), "--pixels"], self.folder, columns, rows,
                       answers=answers or Answers(sixel=False, kitty=True),
                       env={"TERM": "xterm-256color", "COLORTERM": "truecolor"})
        self.addCleanup(pty.close)
        pty.wait_for(b"\x1b_Ga=T", timeout=30)
        return pty

    def picture(self, number):
        return png_rgb(os.path.join(self.folder, "trace", "%04d-key.png" % number))

    def assert_shows(self, pty, screen, number, left=0, top=0, scale=1):
        """Until the screen shows the trace's picture (the program writes in
        bursts: a fade, then the page)."""
        picture, deadline = self.picture(number), time.monotonic() + 20
        while True:
            output = pty.wait_quiet(0.3)
            wrong = screen.update(output).differences(picture, left, top, scale)
            if wrong == 0 or time.monotonic() > deadline:
                break
            while len(pty.output()) == len(output) and time.monotonic() < deadline:
                time.sleep(0.1)
        self.assertEqual(wrong, 0, "not the trace's picture %d" % number)
        self.assertEqual(screen.errors, [], "placements of images not held")

    def test_every_key_shows_the_trace_and_the_rows_move_as_images(self):
        pty = self.start()
        screen = KittyScreen(720, 400)
        self.assert_shows(pty, screen, 1)
        for number, key in enumerate(KEYS, 2):
            before = len(pty.output())
            pty.send(key)
            self.assert_shows(pty, screen, number)
            sent = pty.output()[before:]
            if key in ("Down", "Up"):  # one row new at most, the others moved
                self.assertLessEqual(sent.count(b"a=T,"), 1, key)
                self.assertGreater(sent.count(b"a=p,"), 20, key)
        self.assertLessEqual(len(screen.images), 75)

    def test_a_resize_lays_the_rows_out_anew_at_the_new_scale(self):
        pty = self.start()
        screen = KittyScreen(720, 400)
        self.assert_shows(pty, screen, 1)
        held = set(screen.images)
        set_size(pty, 170, 54)  # 1530x864: scale 2, margins of 45 and 32 pixels
        screen.resize(1530, 864)
        self.assert_shows(pty, screen, 1, 45, 32, 2)
        self.assertFalse(held & set(screen.images), "images of the old scale kept")
        pty.send("Down")
        self.assert_shows(pty, screen, 2, 45, 32, 2)
        set_size(pty, 100, 30)  # 900x480: scale 1 again
        screen.resize(900, 480)
        self.assert_shows(pty, screen, 2, 90, 40)

    def test_an_error_answer_gives_whole_pictures_for_the_rest_of_the_run(self):
        pty = self.start(answers=RefusingAnswers(sixel=False, kitty=True))
        screen = KittyScreen(720, 400)
        self.assert_shows(pty, screen, 1)
        refused = len(pty.output())
        pty.send("Down")  # moves the rows: the terminal refuses
        pty.wait_quiet(0.3)
        for number, key in enumerate(KEYS[1:], 3):
            pty.send(key)
            screen.errors = []  # the refused placements of the model
            self.assert_shows(pty, screen, number)
        after = pty.output()[refused:]
        self.assertTrue(b"\x1b_Ga=T,i=1," in after, "no whole picture after the refusal")
        moves = after[after.find(b"\x1b_Ga=T,i=1,"):]
        self.assertFalse([i for i in BAND_IDS.findall(moves) if int(i) >= FIRST_BAND_ID],
                         "band images after the refusal")
        pty.send("Esc")
        self.assertEqual(pty.wait_exit(), 0, "the answer was taken for keys")

    def test_the_fade_goes_whole_and_the_end_deletes_every_image(self):
        pty = self.start()
        screen = KittyScreen(720, 400)
        self.assert_shows(pty, screen, 1)
        pty.send("PgDn")
        screen.update(pty.wait_quiet(0.3))
        before = len(pty.output())
        pty.send("Esc")
        self.assertEqual(pty.wait_exit(), 0)
        fade = pty.output()[before:]
        frames = fade.count(b"\x1b_Ga=T,i=1,")
        self.assertGreater(frames, 5, "the fade's frames not whole pictures")
        self.assertEqual(fade.count(b"\x1b_Ga=T,"), frames, "bands sent in the fade")
        screen.update(pty.output())
        self.assertEqual(screen.placements, {})
        sent = {int(i) for i in re.findall(rb"\x1b_Ga=T,i=(\d+)", pty.output())}
        deleted = {int(i) for i in re.findall(rb"\x1b_Ga=d,d=I,i=(\d+)", pty.output())}
        self.assertEqual(sent - deleted, set(), "images never deleted")


if __name__ == "__main__":
    test_main.main()
