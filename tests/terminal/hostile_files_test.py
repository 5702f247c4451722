#!/usr/bin/env python3
"""Files that never end or never open: a FIFO nobody writes, a FIFO written
slowly, endless devices. As QUARVEN.NFO each is a file that cannot be opened
(an empty page, Esc ends normally), in the trace and on a terminal; named on
the command line, a device is refused with its reason (a FIFO named there
is a stream, read as standard input is: programs/streams_test.py). Nothing
blocks or spins."""

import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402
from pty_run import PtyRun  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build")))
TRACE = os.path.join(BIN, "quarven-trace")
QUARVEN = os.path.join(BIN, "quarven")
TIMEOUT = 15.0
ESC_KEY = b"\x1b"


class SlowWriter:
    """Writes a line into a FIFO every tenth of a second while it lives."""

    def __init__(self, path):
        self.path, self.stop = path, threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        try:
            fd = os.open(self.path, os.O_WRONLY)  # waits for a reader, if one ever comes
        except OSError:
            return
        while not self.stop.wait(0.1):
            try:
                os.write(fd, b"LINE FROM THE WRITER\r\n")
            except OSError:
                break
        os.close(fd)

    def close(self):
        self.stop.set()
        # A writer still waiting for a reader is let go by a reader of our own.
        fd = os.open(self.path, os.O_RDONLY | os.O_NONBLOCK)
        self.thread.join(2)
        os.close(fd)


# (what it is, the error named on the command line or None where it is read
# there, how to make it at a path: returns something to close or None)
HOSTILE = [
    ("a FIFO nobody writes", None, None, lambda path: os.mkfifo(path)),
    ("a FIFO written slowly", None, None, lambda path: (os.mkfifo(path), SlowWriter(path))[1]),
    ("/dev/zero", 2, "a device, not a regular file", lambda path: os.symlink("/dev/zero", path)),
    ("/dev/urandom", 2, "a device, not a regular file",
     lambda path: os.symlink("/dev/urandom", path)),
]


def environment():
    return dict(os.environ, TERM="xterm", LANG="C.UTF-8", COLORTERM="")


def in_trace(folder):
    run = subprocess.run([TRACE, "Esc"], cwd=folder, capture_output=True, timeout=TIMEOUT)
    objects = [json.loads(line) for line in run.stdout.decode().splitlines()]
    return run.returncode, objects


def on_terminal(folder):
    run = PtyRun([QUARVEN], folder, environment())
    if run.wait_for(b"KELMOR", TIMEOUT):
        time.sleep(0.2)
        run.send(ESC_KEY)
    status, _ = run.finish(TIMEOUT)
    return status, run.bytes()


def named(folder):
    run = subprocess.run([QUARVEN, "QUARVEN.NFO"], cwd=folder, capture_output=True,
                         stdin=subprocess.DEVNULL, timeout=TIMEOUT, start_new_session=True)
    return run.returncode, run.stderr.decode()


class HostileFiles(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-hostile-")
        self.closers = []

    def tearDown(self):
        for closer in self.closers:
            closer.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def make(self, what, make):
        folder = tempfile.mkdtemp(dir=self.folder)
        closer = make(os.path.join(folder, "QUARVEN.NFO"))
        if closer:
            self.closers.append(closer)
        return folder

    def test_each_is_a_file_that_cannot_be_opened(self):
        runs = []
        with concurrent.futures.ThreadPoolExecutor(3 * len(HOSTILE)) as pool:
            for what, named_status, reason, make in HOSTILE:
                runs.append((what, named_status, reason,
                             pool.submit(in_trace, self.make(what, make)),
                             pool.submit(on_terminal, self.make(what, make)),
                             pool.submit(named, self.make(what, make)) if reason else None))
        for what, named_status, reason, trace, terminal, by_name in runs:
            with self.subTest(file=what, front_end="trace"):
                status, objects = trace.result()
                self.assertEqual(status, 0)
                key = objects[0]
                self.assertEqual(key["at"], "key")
                row2 = bytes.fromhex(key["text"])[160:320:2]
                self.assertEqual(row2, b" " * 80)
            with self.subTest(file=what, front_end="terminal"):
                status, output = terminal.result()
                self.assertEqual(status, 0)
                self.assertIn(b"KELMOR", output)
                self.assertNotIn(b"LINE FROM THE WRITER", output)
            if not by_name:
                continue
            with self.subTest(file=what, front_end="named on the command line"):
                status, error = by_name.result()
                self.assertEqual(status, named_status)
                self.assertIn(reason, error)


if __name__ == "__main__":
    test_main.main()
