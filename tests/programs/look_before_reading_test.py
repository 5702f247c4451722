#!/usr/bin/env python3
"""A stream for the viewer is read only where the run can be shown: with no
terminal, or one terminfo cannot drive, quarven refuses at once (exit 1,
with the reason) while the pipe's writer is still writing nothing."""

import fcntl
import os
import pty
import subprocess
import sys
import termios
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")
NO_TERMINAL = "there is no terminal to show the viewer on"

# what, the controlling terminal (a pty or none), TERM, a piece of the reason
CASES = [
    ("no controlling terminal", False, "xterm", NO_TERMINAL),
    ("a terminal that cannot place the cursor", True, "dumb", "cannot place the cursor"),
    ("TERM not set", True, None, "TERM is not set"),
    ("TERM not in terminfo", True, "no-such-terminal", "is not in the terminfo database"),
]


class LookBeforeReadingTest(unittest.TestCase):
    def test_refused_before_the_stream_is_read(self):
        for what, terminal, term, reason in CASES:
            with self.subTest(what):
                env = {k: v for k, v in os.environ.items() if k != "TERM"}
                if term:
                    env["TERM"] = term
                master = slave = None
                if terminal:
                    master, slave = pty.openpty()

                def own_terminal(slave=slave):
                    os.setsid()
                    if slave is not None:
                        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

                # A writer that never writes nor ends.
                reading, writing = os.pipe()
                try:
                    done = subprocess.run([QUARVEN], stdin=reading, capture_output=True,
                                          env=env, preexec_fn=own_terminal, timeout=30)
                finally:
                    for fd in (reading, writing, master, slave):
                        if fd is not None:
                            os.close(fd)
                err = done.stderr.decode()
                self.assertEqual(done.returncode, 1, err)
                self.assertIn(reason, err)
                self.assertEqual(err.count("\n"), 1, err)


if __name__ == "__main__":
    test_main.main()
