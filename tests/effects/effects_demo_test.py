#!/usr/bin/env python3
"""quarven-effects in a real terminal: a private tmux server with an 80x25
pane runs $QUARVEN_BIN/quarven-effects on a small QUARVEN.NFO, steps through
the first transitions and ends it with Esc."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402
from tmux_pane import Pane  # noqa: E402

BIN = os.environ.get("QUARVEN_BIN", os.path.join(os.path.dirname(__file__), "../../build"))
EFFECTS = os.path.abspath(os.path.join(BIN, "quarven-effects"))
TIMEOUT = 20.0
ART = [b"EFFECTS PAGE LINE %d \xdb\xb2\xb1\xb0" % n for n in range(1, 31)]


class DemoPane(Pane):
    def wait_caption(self, number):
        return self.wait("the caption of transition %d" % number,
                         lambda: self.screen()[0].startswith(" %d/7  Hide %d: " % (number, number)))


class EffectsDemo(unittest.TestCase):
    def setUp(self):
        if not shutil.which("tmux"):
            self.skipTest("tmux is not installed")
        self.folder = tempfile.mkdtemp(prefix="quarven-effects-")
        with open(os.path.join(self.folder, "QUARVEN.NFO"), "wb") as f:
            f.write(b"\r\n".join(ART) + b"\r\n\x1aNOT SHOWN")
        self.pane = DemoPane(self.folder, EFFECTS, timeout=TIMEOUT)

    def tearDown(self):
        self.pane.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def page_shown(self):
        screen = self.pane.screen()
        return screen[1].startswith("EFFECTS PAGE LINE 1 ") and \
            screen[23].startswith("EFFECTS PAGE LINE 23 ") and \
            screen[24].startswith(" Any key: the next transition")

    def test_steps_through_the_transitions_and_ends_with_esc(self):
        self.pane.wait_caption(1)
        self.assertTrue(self.page_shown(), "\n".join(self.pane.screen()))
        self.assertIn("fade to black, then show 1", self.pane.screen()[0])
        # Keys typed while a transition runs wait for it to end.
        self.pane.tmux("send-keys", "-t", "t", "Space")
        self.pane.wait_caption(2)
        self.pane.tmux("send-keys", "-t", "t", "Space")
        self.pane.wait_caption(3)
        # The wipe blanks the middle rows, then the page comes back.
        self.pane.wait("the middle rows wiped", lambda: self.pane.screen()[11] == "")
        self.pane.wait("the page back", self.page_shown)
        self.pane.tmux("send-keys", "-t", "t", "Escape")
        self.assertEqual(self.pane.wait_status(), 0)


class EffectsDemoArguments(unittest.TestCase):
    """Needs no terminal: runs without tmux too."""

    def test_refuses_arguments(self):
        run = subprocess.run([EFFECTS, "--no-such-option"], capture_output=True, text=True)
        self.assertEqual(run.returncode, 64)
        self.assertIn("usage: quarven-effects", run.stderr)


if __name__ == "__main__":
    test_main.main()
