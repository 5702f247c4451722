#!/usr/bin/env python3
"""quarven inside GNU screen, itself inside tmux, as people run it on a
remote host: the outer terminal's COLORTERM=truecolor is inherited, and
screen takes neither 24-bit colours nor REP. After the first page and each
paging key, tmux's screen (capture-pane -e) must hold every glyph and colour
that quarven-trace's screen holds: the red title bar included. Once with
the TERM that screen sets, once with TERM=xterm-256color set inside it."""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import screen_expect as expect  # noqa: E402
import test_main  # noqa: E402
from differential_test import assert_pane_shows  # noqa: E402
from tmux_pane import Pane  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build")))
SAMPLE = os.path.join(HERE, "..", "..", "samples", "QUARVEN.NFO")
KEYS = ["Down", "End", "Up", "Up", "PgUp", "Home", "Down", "PgDn"]
TIMEOUT = 30.0


class InsideGnuScreen(unittest.TestCase):
    def setUp(self):
        for tool in ("tmux", "screen"):
            if not shutil.which(tool):
                self.skipTest(tool + " is not installed")
        self.folder = tempfile.mkdtemp(prefix="quarven-screen-")
        shutil.copy(SAMPLE, os.path.join(self.folder, "QUARVEN.NFO"))
        # screen's sessions in a folder of the test's own; a screen whose
        # terminal goes away ends instead of detaching.
        self.sockets = os.path.join(self.folder, "sockets")
        os.mkdir(self.sockets, 0o700)
        with open(os.path.join(self.folder, "screenrc"), "w") as f:
            f.write("startup_message off\nautodetach off\n")
        objects = expect.trace_objects(os.path.join(BIN, "quarven-trace"), self.folder, KEYS)
        # 256 colours: inside screen no 24-bit colour goes out.
        self.expected = [expect.expected_screen(o, 80, 25, False) for o in objects]

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_every_glyph_and_colour_after_each_key(self):
        cases = [("TERM as screen sets it", ""), ("TERM=xterm-256color inside", "xterm-256color")]
        for name, inner_term in cases:
            with self.subTest(name):
                viewer = shlex.quote(os.path.join(BIN, "quarven"))
                inner = ("TERM=%s " % inner_term if inner_term else "") + viewer
                session = "quarven-test-%d" % os.getpid()
                pane = Pane(self.folder, "screen", stdout_to_terminal=True, timeout=TIMEOUT,
                            env={"COLORTERM": "truecolor", "TERM": "tmux-256color",
                                 "SCREENDIR": self.sockets},
                            args=("-S", session, "-c", "screenrc", "sh", "-c", inner))
                try:
                    for index, want in enumerate(self.expected):
                        if index:
                            pane.keys(expect.TMUX_KEYS[KEYS[index - 1]])
                        step = "after " + " ".join(KEYS[:index]) if index else "the first page"
                        assert_pane_shows(self, pane, want, step)
                finally:
                    # screen quits, the viewer with it, before the pane goes.
                    subprocess.run(["screen", "-S", session, "-X", "quit"], capture_output=True,
                                   env=dict(os.environ, SCREENDIR=self.sockets), timeout=30)
                    pane.close()


if __name__ == "__main__":
    test_main.main()
