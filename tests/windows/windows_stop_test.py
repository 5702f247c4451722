#!/usr/bin/env python3
"""quarven.exe under wine, reading standard input from a Windows pipe that
nobody writes to (blocked_read.c runs it so): the first Ctrl+C of its
console ends the blocked read, and the run, with the break's exit code 255,
within seconds rather than when the writer goes away."""

import fcntl
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import test_main  # noqa: E402
import wine_support as wine  # noqa: E402

COMPILER = "x86_64-w64-mingw32-gcc"
BREAK_EXIT_CODE = 255
# Time for wine to start the viewer and for it to block in its read.
SETTLE_S = 3.0
LIMIT_MS = 20000


def text(output):
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", output.replace(b"\x1b[K\x1b[1C", b" "))


def controlling_terminal():
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class WindowsStopTest(wine.WineTestCase):
    @classmethod
    def setUpClass(cls):
        if not shutil.which(COMPILER):
            raise unittest.SkipTest("needs " + COMPILER)
        super().setUpClass()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-winstop-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.helper = os.path.join(self.folder, "blocked_read.exe")
        subprocess.run([COMPILER, "-O2", "-o", self.helper, os.path.join(HERE, "blocked_read.c")],
                       check=True)

    def read_until(self, master, pattern, timeout):
        """The terminal's output up to a pattern, as text: wine's console
        draws each character in its own cursor codes, and a space as an
        erase and a move."""
        seen = b""
        deadline = time.monotonic() + timeout
        while not re.search(pattern, text(seen)):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([master], [], [], left)[0]:
                self.fail("no %r in %r" % (pattern, seen[-2000:]))
            try:
                seen += os.read(master, 4096)
            except OSError:  # the terminal's other side closed
                self.fail("no %r in %r" % (pattern, seen[-2000:]))
        return text(seen)

    def test_the_first_ctrl_c_ends_a_blocked_pipe_read(self):
        # The console's Ctrl+C is the terminal's: wine takes the character
        # as the console's control event.
        # The prefix's wineserver goes first: one started off this terminal
        # would be the viewer's.
        self.prefix.stop_server()
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        viewer = '"Z:%s" -' % wine.CONSOLE.replace("/", "\\")
        command = [shutil.which("wine"), self.helper, str(LIMIT_MS), viewer]
        process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave,
                                   env=self.prefix.env, cwd=self.folder,
                                   preexec_fn=controlling_terminal)
        os.close(slave)
        self.addCleanup(process.wait, 60)
        self.read_until(master, rb"started", 60)
        time.sleep(SETTLE_S)
        began = time.monotonic()
        os.write(master, b"\x03")
        seen = self.read_until(master, rb"exit code \d+\r|still running", LIMIT_MS / 1000 + 10)
        took = time.monotonic() - began
        self.assertNotIn(b"still running", seen)
        code = int(re.search(rb"exit code (\d+)", seen).group(1))
        self.assertEqual(code, BREAK_EXIT_CODE, seen[-2000:])
        self.assertLess(took, 10.0)


if __name__ == "__main__":
    test_main.main()
