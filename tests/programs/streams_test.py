#!/usr/bin/env python3
"""Streams as FILE: standard input ("-", or no FILE where it is a pipe or a
file given with <), a FIFO or pipe by name (a process substitution,
/dev/stdin). Each is read whole first and gives the very picture that the
same bytes give as a regular file; devices stay refused; a stream longer
than 64 MiB is read that far, and a note says so."""

import os
import pty
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")
ART = b"".join(b"LINE %03d \xdb\xb2\xb1\xb0\r\n" % n for n in range(60))

# How the bytes come: a shell command run in the folder, with art.nfo there.
WAYS = [
    ("'-' reads a pipe", "cat art.nfo | {q} --png out.png -"),
    ("no FILE reads a pipe", "cat art.nfo | {q} --png out.png"),
    ("no FILE reads a file given with <", "{q} --png out.png < art.nfo"),
    ("'-' reads a file given with <", "{q} --png out.png - < art.nfo"),
    ("/dev/stdin", "cat art.nfo | {q} --png out.png /dev/stdin"),
    ("a process substitution", "{q} --png out.png <(cat art.nfo)"),
    ("a FIFO by name, its writer coming later",
     "mkfifo fifo; {{ sleep 0.2; cat art.nfo > fifo; }} & {q} --png out.png fifo; wait"),
    ("--lf on a pipe of LF-only lines",
     "tr -d '\\r' < art.nfo | {q} --lf --png out.png -"),
]


class StreamsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-streams-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        with open(os.path.join(self.folder, "art.nfo"), "wb") as f:
            f.write(ART)
        subprocess.run([QUARVEN, "--png", "file.png", "art.nfo"], cwd=self.folder, check=True,
                       timeout=60)
        with open(os.path.join(self.folder, "file.png"), "rb") as f:
            self.from_file = f.read()

    def shell(self, command, **kwargs):
        return subprocess.run(["bash", "-c", command.format(q=QUARVEN)], cwd=self.folder,
                              capture_output=True, timeout=60, **kwargs)

    def test_every_way_gives_the_files_picture(self):
        for what, command in WAYS:
            with self.subTest(what):
                out = os.path.join(self.folder, "out.png")
                if os.path.exists(out):
                    os.remove(out)
                done = self.shell(command)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), self.from_file)

    def test_what_is_refused(self):
        cases = [
            ("a terminal as '-': it is for keys", "{q} --png out.png -",
             "standard input is a terminal"),
            ("a device as '-'", "{q} --png out.png - < /dev/null",
             "cannot read standard input: a device, not a regular file"),
            ("a device by name", "{q} --png out.png /dev/zero",
             "cannot read /dev/zero: a device, not a regular file"),
            ("a closed standard input", "{q} --png out.png - <&-",
             "cannot read standard input: it is closed"),
        ]
        for what, command, error in cases:
            with self.subTest(what):
                if "terminal" in what:
                    master, slave = pty.openpty()
                    try:
                        done = self.shell(command, stdin=slave)
                    finally:
                        os.close(slave)
                        os.close(master)
                else:
                    done = self.shell(command)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(error, done.stderr.decode())
                self.assertFalse(os.path.exists(os.path.join(self.folder, "out.png")))

    def test_a_stream_is_read_to_64_mib(self):
        # One line (no CR at all): the viewer's table never fills first.
        wide = b"quarven: standard input: 1 line is wider than 80 columns (the widest %d); the " \
               b"columns past 80 are not shown\n"
        for mib, note in ((63, wide % (63 << 20)),
                          (66, b"quarven: standard input: only its first 64 MiB were read; the "
                               b"rest was left unread\n" + wide % (64 << 20))):
            with self.subTest(mib=mib):
                done = self.shell("head -c %dM /dev/zero | {q} --png out.png -" % mib)
                self.assertEqual((done.returncode, done.stderr), (0, note))


if __name__ == "__main__":
    test_main.main()
