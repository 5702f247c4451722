"""The case every quarven --pixels test in this folder builds on: a scratch
folder holding the sample and the pictures quarven-trace --png draws of it,
and the program started in a pseudo-terminal answering as a sixel terminal."""

import curses
import fcntl
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from sixel_pty import SixelPty, png_rgb, tools_missing  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build")))
SOURCE = os.environ.get("QUARVEN_SOURCE", os.path.join(HERE, "../.."))
SAMPLE = os.path.join(SOURCE, "samples", "QUARVEN.NFO")
CELL = (9, 16)


def screen_leave():
    """What the viewer writes last of all: alternate scrolling off, then the
    terminfo entry's way out of the alternate screen (rmcup) where it has one."""
    term = os.environ.get("TERM")
    leave = b""
    if term:
        try:
            curses.setupterm(term, sys.__stderr__.fileno())
            leave = curses.tigetstr("rmcup") or b""
        except curses.error:
            pass
    return b"\x1b[?1007l" + leave


SCREEN_LEAVE = screen_leave()


def set_size(pty, columns, rows):
    """The pty resized as a terminal window is, with the signal."""
    fcntl.ioctl(pty.master, termios.TIOCSWINSZ,
                struct.pack("HHHH", rows, columns, columns * CELL[0], rows * CELL[1]))
    pty.columns, pty.rows = columns, rows
    os.killpg(pty.process.pid, signal.SIGWINCH)


class PixelsCase(unittest.TestCase):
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
