#!/usr/bin/env python3
"""quarven --pixels on a terminal whose answers to its start-up questions
are hostile (numbers far out of bounds, answers broken off or split a byte
at a time, endless ones, none at all) or that reads nothing more: for each,
the run keeps to little memory, one signal ends it at once, and the
terminal is handed back as it was found, outside any image, the cursor
shown and sixel display mode reset."""

import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import test_main  # noqa: E402
from pixels_case import BIN, PixelsCase  # noqa: E402
from sixel_pty import Answers, SixelPty  # noqa: E402

MEMORY_LIMIT_KB = 100 * 1024
# One signal is acted on at once; this only tells that from a signal that
# waits out the questions' one-second wait, or is ignored, on a loaded machine.
SIGNAL_LIMIT_S = 0.5

CELL, WINDOW, REGISTERS, GEOMETRY, ATTRIBUTES = (
    b"\x1b[16t", b"\x1b[14t", b"\x1b[?1;1S", b"\x1b[?2;1S", b"\x1b[c")
LONG_ATTRIBUTES = b"\x1b[?65;" + b";".join(b"%d" % (1 + i % 9) for i in range(60)) + b";4c"

# (name, answers, columns, kernel's pixel size, whether the pictures show,
# what is done before the signal)
CASES = [
    ("cells of 999999x999999", Answers(replies={
        CELL: b"\x1b[6;999999;999999t", WINDOW: b"\x1b[4;999999;999999t"}), 80, (720, 400),
     True, "wait"),
    ("3000 columns of the largest cells", Answers(cell=(64, 128)), 3000, (65535, 3200),
     True, "soon"),
    ("a window, registers and largest image far too large", Answers(cell=None, replies={
        WINDOW: b"\x1b[4;99999999999;99999999999t", REGISTERS: b"\x1b[?1;0;99999999S",
        GEOMETRY: b"\x1b[?2;0;99999999;99999999S"}), 80, (0, 0), False, "wait"),
    ("every answer a byte at a time", Answers(bytewise=True), 80, None, True, "wait"),
    ("answers broken off by an Esc", Answers(replies={
        CELL: b"\x1b[6;16\x1b", REGISTERS: b"\x1bP\x1b", GEOMETRY: b"\x1b"}),
     80, None, True, "wait"),
    ("an endless answer", Answers(replies={CELL: b"\x1b[" + b"9" * 200000}), 80, None, True,
     "wait"),
    ("device attributes longer than 64 bytes", Answers(replies={ATTRIBUTES: LONG_ATTRIBUTES}),
     80, None, True, "wait"),
    ("no answer: a signal during the questions", Answers(replies={
        q: b"" for q in (CELL, WINDOW, REGISTERS, GEOMETRY, ATTRIBUTES)}), 80, None, False,
     "questions"),
    ("a terminal that reads nothing more", Answers(), 80, None, True, "hold"),
]


def stty(name):
    with open(name, "rb") as tty:
        return subprocess.run(["stty", "-a"], stdin=tty, capture_output=True, text=True,
                              timeout=10).stdout


class HostileAnswers(PixelsCase):
    def test_hostile_answers_cannot_hurt(self):
        for name, answers, columns, pixel_size, pictures, before in CASES:
            with self.subTest(name):
                self.check(answers, columns, pixel_size, pictures, before)

    def check(self, answers, columns, pixel_size, pictures, before):
        found = []
        pty = SixelPty([os.path.join(BIN, "quarven"), "--pixels"], self.folder, columns, 25,
                       answers, pixel_size=pixel_size,
                       before_start=lambda p: found.append(stty(p.slave_name)))
        self.ptys.append(pty)
        modes_before = found[0]
        if before == "questions":
            pty.wait_for(b"\x1b[c")
            time.sleep(0.2)
        elif before == "soon":
            pty.wait_for(b"\x1bP")
        else:
            pty.wait_for(b"\x1bP" if pictures else b"QUARVEN NFO FILE VIEWER")
            pty.wait_quiet(0.5)
            if before == "hold":
                pty.hold()
                for _ in range(5):  # more pictures than the terminal's buffer holds
                    pty.send("End")
                    time.sleep(0.1)
                    pty.send("Home")
                    time.sleep(0.1)
        self.assertIsNone(pty.process.poll(), "the run ended before the signal")
        sent = time.monotonic()
        os.killpg(pty.process.pid, signal.SIGTERM)
        _, status, usage = os.wait4(pty.process.pid, 0)
        took = time.monotonic() - sent
        pty.process.returncode = os.waitstatus_to_exitcode(status)
        pty.release()
        pty.reader.join(5)
        print("%.0f ms from the signal to the end, %d MB" % (took * 1000, usage.ru_maxrss // 1024),
              file=sys.stderr)
        self.assertEqual(pty.process.returncode, 255)
        self.assertLess(took, SIGNAL_LIMIT_S, "one signal did not end the run at once")
        self.assertLess(usage.ru_maxrss, MEMORY_LIMIT_KB, "memory")
        self.assertEqual(stty(pty.slave_name), modes_before, "terminal modes changed")

        output = pty.output()
        self.assertEqual(pictures, b"\x1bP" in output, "pictures shown")
        last_image = output.rfind(b"\x1bP")
        if last_image >= 0:
            self.assertGreater(output.find(b"\x1b\\", last_image), last_image,
                               "left inside an image")
        self.assertGreater(output.rfind(b"\x1b[?25h"), output.rfind(b"\x1b[?25l"), "cursor hidden")
        if pictures:
            self.assertGreater(output.rfind(b"\x1b[?80l"), output.rfind(b"\x1b[?80h"),
                               "sixel display mode left set")


if __name__ == "__main__":
    test_main.main()
