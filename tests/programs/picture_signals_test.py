#!/usr/bin/env python3
"""No signal leaves anything in OUT's folder. quarven --png waits on a pipe
with its temporary file made; then it gets two stop signals back to back
(every pair), or one of the signals that end a run as SIGTERM does, or
SIGKILL (where the file is unnamed, so that not even that leaves one); a
write beyond `ulimit -f` is stopped the same way. Each runs 100 times, with
the unnamed temporary file and, on a file system without O_TMPFILE (a
preloaded shim), with the named one that the handlers remove."""

import itertools
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")
NO_TMPFILE = os.path.join(BIN, "quarven_no_tmpfile.so")
PNG = b"\x89PNG\r\n\x1a\n"
OLD = PNG + b"the older picture"
ROUNDS = 100
BREAK = 255

STOPS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
ENDS = [signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM,
        signal.SIGPROF, signal.SIGXFSZ]
# What is sent, and the exit status it gives.
CASES = ([("%s then %s" % (a.name, b.name), [a, b], BREAK)
          for a, b in itertools.product(STOPS, repeat=2)] +
         [(s.name, [s], BREAK) for s in ENDS])


class PictureSignalsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-signals-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        with open(os.path.join(self.folder, "old.png"), "wb") as f:
            f.write(OLD)
        # Lines unlike each other, so that their picture is many kilobytes.
        with open(os.path.join(self.folder, "art.nfo"), "wb") as f:
            f.write(b"".join(bytes((32 + (i * 7 + j) % 95 for j in range(79))) + b"\r\n"
                             for i in range(400)))

    def environment(self, named):
        env = dict(os.environ)
        if named:
            env["LD_PRELOAD"] = NO_TMPFILE
            env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        return env

    def folder_state(self):
        with open(os.path.join(self.folder, "old.png"), "rb") as f:
            return sorted(os.listdir(self.folder)), f.read()

    def temporary(self, pid):
        """The file of the folder that pid holds open, as /proc names it;
        None until there is one."""
        fds = "/proc/%d/fd" % pid
        for fd in os.listdir(fds):
            try:
                target = os.readlink(os.path.join(fds, fd))
            except OSError:
                continue
            # Not old.png itself, which is opened to be looked at.
            if target.startswith(self.folder + "/") and target != self.folder + "/old.png":
                return target
        return None

    def start(self, named):
        reading, writing = os.pipe()
        process = subprocess.Popen([QUARVEN, "--png", "old.png", "-"], cwd=self.folder,
                                   stdin=reading, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   env=self.environment(named))
        os.close(reading)
        os.write(writing, b"PART OF A FILE\r\n")
        deadline = time.monotonic() + 30
        while True:
            held = self.temporary(process.pid)
            if held:
                return process, writing, held
            if process.poll() is not None or time.monotonic() > deadline:
                process.kill()
                self.fail("no temporary file was made: %r" % (process.communicate(),))
            time.sleep(0.001)

    def test_signals_leave_nothing(self):
        for named in (False, True):
            cases = CASES + [("SIGKILL", [signal.SIGKILL], -signal.SIGKILL)]
            for what, signals, status in cases:
                with self.subTest(what, named_temporary=named):
                    before = self.folder_state()
                    for _ in range(ROUNDS):
                        process, writing, held = self.start(named)
                        unnamed = "(deleted)" in held
                        self.assertEqual(unnamed, not named, held)
                        if signals == [signal.SIGKILL] and not unnamed:
                            # Nothing can remove a named file after SIGKILL.
                            process.kill()
                            process.communicate(timeout=30)
                            os.close(writing)
                            os.remove(held)
                            break
                        for s in signals:
                            process.send_signal(s)
                        out, err = process.communicate(timeout=30)
                        os.close(writing)
                        self.assertEqual(process.returncode, status, err)
                        if status == BREAK:
                            self.assertEqual((out, err), (b"^C\n", b""))
                        self.assertEqual(self.folder_state(), before)

    def test_a_write_beyond_the_file_size_limit(self):
        for named in (False, True):
            with self.subTest(named_temporary=named):
                before = self.folder_state()
                for _ in range(ROUNDS):
                    done = subprocess.run(
                        ["bash", "-c", 'ulimit -f 2 && exec "$0" --png old.png art.nfo', QUARVEN],
                        cwd=self.folder, capture_output=True, timeout=60,
                        env=self.environment(named))
                    self.assertEqual(done.returncode, BREAK, done.stderr)
                    self.assertEqual(self.folder_state(), before)


if __name__ == "__main__":
    test_main.main()
