#!/usr/bin/env python3
"""Files as other tools save them, shown as their authors saw them: for each
CR LF file of the differential test, copies made with tr -d '\\r', with CR CR
LF line ends, with iconv to UTF-8 (with and without a byte-order mark) and
to UTF-16, and with runs of spaces turned into tabs (unexpand, checked with
expand -t 8), each show in tmux, after every key of the differential test's
script, exactly what quarven-trace --dos shows for the original."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import test_main  # noqa: E402
import differential_test as differential  # noqa: E402

# The fixtures with CR LF line ends and nothing else DOS reads its own way
# (no LF inside a line, no tab).
ORIGINALS = [name for name in differential.FILES if name not in differential.DOS_READING]
BYTE_ORDER_MARK = b"\xef\xbb\xbf"


def tool(command, data):
    return subprocess.run(command, input=data, capture_output=True, check=True,
                          env={"LC_ALL": "C", "PATH": os.environ["PATH"]}).stdout


def copies(original):
    """(how, bytes) of the copies other tools make of original."""
    utf8 = tool(["iconv", "-f", "CP437", "-t", "UTF-8"], original)
    tabs = tool(["unexpand", "-a", "-t", "8"], original)
    return [
        ("tr -d '\\r'", tool(["tr", "-d", "\\r"], original)),
        ("CR CR LF", original.replace(b"\r\n", b"\r\r\n")),
        ("iconv -t UTF-8", utf8),
        ("iconv -t UTF-8, a byte-order mark", BYTE_ORDER_MARK + utf8),
        ("iconv -t UTF-16", tool(["iconv", "-f", "CP437", "-t", "UTF-16"], original)),
        ("unexpand -a -t 8", tabs),
    ]


class CopySession(differential.Session):
    """The viewer on a copy; the trace, with --dos, on the original."""

    def __init__(self, name, original, copy, steps):
        super().__init__(name, copy, steps, (80, 25), True, "xterm-256color")
        self.original = original

    def prepare(self, root):
        self.folder = tempfile.mkdtemp(dir=root)
        with open(os.path.join(self.folder, "QUARVEN.NFO"), "wb") as f:
            f.write(self.data)
        traced = tempfile.mkdtemp(dir=root)
        with open(os.path.join(traced, "QUARVEN.NFO"), "wb") as f:
            f.write(self.original)
        self.first, self.screens = differential.expected_screens(traced, self.steps, self.size,
                                                                 ["--dos"])


class SavedCopies(unittest.TestCase):
    def setUp(self):
        missing = [t for t in ("tmux", "iconv", "unexpand", "expand", "tr")
                   if not shutil.which(t)]
        if missing:
            self.skipTest(", ".join(missing) + " not installed")
        self.root = tempfile.mkdtemp(prefix="quarven-saved-copies-")
        self.addCleanup(shutil.rmtree, self.root, True)

    def test_every_copy_shows_what_the_original_shows_as_dos_reads_it(self):
        sessions = []
        for seed, name in enumerate(ORIGINALS):
            original = differential.FILES[name]()
            for how, copy in copies(original):
                if how.startswith("unexpand"):
                    # The check: the tabs expand to the original again.
                    self.assertEqual(tool(["expand", "-t", "8"], copy), original, name)
                    if b"\t" not in copy and b" " * 8 in original:
                        self.fail("%s: unexpand made no tab" % name)
                sessions.append(CopySession("%s, %s" % (name, how), original, copy,
                                            differential.script(seed)))
        differential.Differential.run_all(self, sessions, CopySession.run_tmux)


if __name__ == "__main__":
    test_main.main()
