#!/usr/bin/env python3
"""quarven --png never changes a file other than the PNG it was asked to
write, however it is typed or interrupted: every entry of the folder (its
kind, bytes, link target and mode) is compared before and after each run,
and no temporary file may be left behind."""

import os
import pty
import signal
import stat
import subprocess
import sys
import tempfile
import shutil
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")
PNG = b"\x89PNG\r\n\x1a\n"
OLD_PICTURE = PNG + b"an older picture"
PICTURE_MODE = 0o640

# argv, what the folder holds besides the common files (QUARVEN.NFO or
# not), standard output (a pipe or a terminal), exit status, a piece of
# standard error, the one file the run may write.
CASES = [
    ("OUT forgotten, no QUARVEN.NFO", ["--png", "art.nfo"], False, "pipe", 2,
     "will not replace art.nfo: it is not a PNG picture", None),
    ("OUT forgotten, QUARVEN.NFO there", ["--png", "art.nfo"], True, "pipe", 2,
     "will not replace art.nfo: it is not a PNG picture", None),
    ("no FILE and no QUARVEN.NFO", ["--png", "new.png"], False, "pipe", 2,
     "cannot read QUARVEN.NFO: no such file; name the file to draw: quarven --png new.png FILE",
     None),
    ("a text file as OUT", ["--png", "notes.txt", "art.nfo"], True, "pipe", 2,
     "will not replace notes.txt: it is not a PNG picture", None),
    ("an empty file of the caller's as OUT: written in place", ["--png", "empty", "art.nfo"],
     True, "pipe", 0, "", "empty"),
    ("an empty file as OUT and FILE", ["--png", "empty", "empty"], True, "pipe", 2,
     "empty is the file to draw", None),
    ("a FIFO without a reader as OUT", ["--png", "fifo", "art.nfo"], True, "pipe", 2,
     "will not replace fifo: it is a FIFO (named pipe), not a regular file", None),
    ("a folder as OUT", ["--png", "folder", "art.nfo"], True, "pipe", 2,
     "will not replace folder: it is a folder", None),
    ("a device as OUT", ["--png", "/dev/null", "art.nfo"], True, "pipe", 2,
     "will not replace /dev/null: it is a device", None),
    ("a link to nothing as OUT", ["--png", "dangling.png", "art.nfo"], True, "pipe", 2,
     "will not replace dangling.png: it is a symbolic link to nothing", None),
    ("a link to a text file as OUT", ["--png", "notes-link", "art.nfo"], True, "pipe", 2,
     "will not replace notes-link: it is not a PNG picture", None),
    ("FILE missing", ["--png", "new.png", "missing.nfo"], True, "pipe", 2,
     "cannot read missing.nfo: no such file", None),
    ("FILE is OUT", ["--png", "old.png", "old.png"], True, "pipe", 2,
     "old.png is the file to draw", None),
    ("OUT in a folder that is not there", ["--png", "nowhere/new.png", "art.nfo"], True, "pipe",
     73, "cannot write nowhere/new.png: No such file or directory", None),
    ("'-' with standard output a terminal", ["--png", "-", "art.nfo"], True, "terminal", 2,
     "will not write a picture to the terminal", None),
    ("'-' with standard output a pipe", ["--png", "-", "art.nfo"], True, "pipe", 0, "", "-"),
    ("a new OUT", ["--png", "new.png", "art.nfo"], True, "pipe", 0, "", "new.png"),
    ("a new OUT from QUARVEN.NFO", ["--png", "new.png"], True, "pipe", 0, "", "new.png"),
    ("an older picture replaced", ["--png", "old.png", "art.nfo"], True, "pipe", 0, "",
     "old.png"),
    ("a link to a picture: the picture replaced, the link kept",
     ["--png", "old-link.png", "art.nfo"], True, "pipe", 0, "", "old.png"),
]

SIGNALS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]


def snapshot(folder):
    """Each entry's kind, contents (or link target) and permission bits."""
    entries = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        st = os.lstat(path)
        if stat.S_ISLNK(st.st_mode):
            content = os.readlink(path)
        elif stat.S_ISREG(st.st_mode):
            with open(path, "rb") as f:
                content = f.read()
        else:
            content = None
        entries[name] = (stat.S_IFMT(st.st_mode), content, stat.S_IMODE(st.st_mode))
    return entries


class PictureKeepsFilesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-picture-files-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def populate(self, with_default):
        files = {"art.nfo": b"ART\r\n" * 40, "notes.txt": b"my notes\n", "empty": b"",
                 "old.png": OLD_PICTURE}
        if with_default:
            files["QUARVEN.NFO"] = b"DEFAULT\r\n"
        for name, data in files.items():
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(data)
        os.chmod(os.path.join(self.folder, "old.png"), PICTURE_MODE)
        os.mkfifo(os.path.join(self.folder, "fifo"))
        os.mkdir(os.path.join(self.folder, "folder"))
        os.symlink("gone.png", os.path.join(self.folder, "dangling.png"))
        os.symlink("notes.txt", os.path.join(self.folder, "notes-link"))
        os.symlink("old.png", os.path.join(self.folder, "old-link.png"))

    def clear(self):
        for name in os.listdir(self.folder):
            path = os.path.join(self.folder, name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)

    def run_picture(self, argv, stdout):
        if stdout == "terminal":
            master, slave = pty.openpty()
            try:
                done = subprocess.run([QUARVEN, *argv], cwd=self.folder, stdin=subprocess.DEVNULL,
                                      stdout=slave, stderr=subprocess.PIPE, timeout=60)
            finally:
                os.close(slave)
                os.close(master)
            return done.returncode, b"", done.stderr.decode()
        done = subprocess.run([QUARVEN, *argv], cwd=self.folder, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)
        return done.returncode, done.stdout, done.stderr.decode()

    def test_no_run_changes_another_file(self):
        for what, argv, with_default, stdout, status, error, writes in CASES:
            with self.subTest(what):
                self.clear()
                self.populate(with_default)
                before = snapshot(self.folder)
                code, out, err = self.run_picture(argv, stdout)
                after = snapshot(self.folder)
                self.assertEqual(code, status, err)
                self.assertIn(error, err)
                if status != 0:
                    self.assertEqual(err.count("\n"), 1, err)
                if writes == "-":
                    self.assertTrue(out.startswith(PNG), out[:16])
                elif writes:
                    written = after.pop(writes)
                    self.assertTrue(written[1].startswith(PNG))
                    self.assertNotEqual(written[1], OLD_PICTURE)
                    if writes in before:
                        self.assertEqual(written[2], before.pop(writes)[2], "mode kept")
                self.assertEqual(after, before)

    def writes_into_folder(self, pid):
        """Whether the process holds a file of the folder open (its
        temporary file, named or not)."""
        fds = "/proc/%d/fd" % pid
        for fd in os.listdir(fds):
            try:
                if os.readlink(os.path.join(fds, fd)).startswith(self.folder + "/"):
                    return True
            except OSError:
                pass
        return False

    def test_a_signal_leaves_the_older_picture(self):
        # The input is a pipe that stays open, so the run waits on it with
        # its temporary file made.
        for s in SIGNALS:
            with self.subTest(signal=s.name):
                self.clear()
                self.populate(True)
                before = snapshot(self.folder)
                reading, writing = os.pipe()
                process = subprocess.Popen([QUARVEN, "--png", "old.png", "-"], cwd=self.folder,
                                           stdin=reading, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE)
                os.close(reading)
                os.write(writing, b"PART OF A FILE\r\n")
                deadline = time.monotonic() + 30
                while not self.writes_into_folder(process.pid):
                    self.assertLess(time.monotonic(), deadline, "no temporary file was made")
                    time.sleep(0.002)
                process.send_signal(s)
                out, err = process.communicate(timeout=30)
                os.close(writing)
                self.assertEqual((process.returncode, out, err), (255, b"^C\n", b""))
                self.assertEqual(snapshot(self.folder), before)


if __name__ == "__main__":
    test_main.main()
