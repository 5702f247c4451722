#!/usr/bin/env python3
"""quarven.exe under wine in tmux, its output through a pipe
(wine quarven.exe | cat): wine's own console does not interpret VT
sequences, so the pipe carries the program's bytes to tmux, which does.
After each key the screen equals what quarven-trace gives for the same keys,
cell by cell (glyph, foreground, background); Esc ends the run with 0."""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "terminal"))
import differential_test as differential  # noqa: E402
import screen_expect as expect  # noqa: E402
import test_main  # noqa: E402
import wine_support as wine  # noqa: E402
from tmux_pane import Pane  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
TRACE = os.path.join(BIN, "quarven-trace")
COLUMNS, ROWS = 80, 25

# Home and End reach wine from tmux as keys it does not know: their other
# VT forms are sent.
KEYS = dict(expect.TMUX_KEYS, Home="\x1b[H", End="\x1b[F", Esc="Escape")
LITERAL = {"Home", "End"}


@unittest.skipUnless(shutil.which("tmux"), "needs tmux")
class WindowsConsoleTest(wine.WineTestCase):
    def setUp(self):
        if not os.path.exists(TRACE):
            self.skipTest("needs build/quarven-trace")

    def start(self, folder):
        # A wineserver of the prefix's making, outside the pane, would be
        # the pane's program's: it goes first.
        self.prefix.stop_server()
        wrapper = os.path.join(folder, "quarven.sh")
        env = " ".join("%s=%s" % (k, shlex.quote(self.prefix.env[k]))
                       for k in ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES"))
        with open(wrapper, "w") as f:
            f.write("#!/bin/sh\nexport %s\n{ wine %s; echo $? >code; } | cat\n" % (
                env, shlex.quote(wine.CONSOLE)))
        os.chmod(wrapper, 0o755)
        pane = Pane(folder, wrapper, columns=COLUMNS, rows=ROWS, stdout_to_terminal=True,
                    timeout=60)
        self.addCleanup(pane.close)
        return pane

    def waitEchoOff(self, pane):
        """wine takes the terminal's input mode only when the console is first
        read, which may be after the first page: a key sent before would be
        echoed by the terminal itself."""
        tty = pane.show("pane_tty")

        def echo_off():
            modes = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True, text=True)
            return "-echo" in modes.stdout.replace(";", " ").split()

        pane.wait("wine's console to take the terminal's input", echo_off)

    def press(self, pane, keys):
        """The keys in order, each run of named or literal ones in one write."""
        run = []
        for index, key in enumerate(keys):
            run.append(key)
            last = index + 1 == len(keys) or (keys[index + 1] in LITERAL) != (key in LITERAL)
            if not last:
                continue
            if key in LITERAL:
                pane.tmux("send-keys", "-t", "t", "-l", "".join(KEYS[k] for k in run))
            else:
                pane.keys(*[KEYS[k] for k in run])
            run = []

    def assertScreen(self, pane, trace_object, what, timeout=60.0):
        want = expect.expected_screen(trace_object, COLUMNS, ROWS, True)
        deadline = time.monotonic() + timeout
        while True:
            captured = pane.tmux("capture-pane", "-e", "-N", "-p", "-t", "t")
            found = expect.differences(want, differential.tmux_screen(captured, COLUMNS, ROWS))
            if not found:
                return
            if time.monotonic() > deadline:
                self.fail("%s:\n%s" % (what, "\n".join(found)))
            time.sleep(0.05)

    def test_screen_equals_the_trace_after_each_key(self):
        # Every file and key script of the terminals' differential test
        # (its bursts too), behind a pipe to a pane with tmux's onlcr, where
        # a line feed returns the carriage. (Ctrl+C is left out: wine's
        # console under tmux takes it for its own, and the tmux server does
        # not survive it.)
        for seed, (name, make) in enumerate(differential.FILES.items()):
            steps = [[key for key in step[1] if key != "Ctrl+C"]
                     for step in differential.script(seed)]
            steps = [step for step in steps if step]
            with self.subTest(name):
                folder = tempfile.mkdtemp(prefix="quarven-winconsole-")
                self.addCleanup(shutil.rmtree, folder, True)
                with open(os.path.join(folder, "QUARVEN.NFO"), "wb") as f:
                    f.write(make())
                objects = expect.trace_objects(TRACE, folder, [k for step in steps for k in step])
                pane = self.start(folder)
                self.assertScreen(pane, objects[0], "%s, the first page" % name)
                self.waitEchoOff(pane)
                at = 0
                for index, step in enumerate(steps):
                    self.press(pane, step)
                    at += len(step)
                    self.assertScreen(pane, objects[at], "%s, after step %d (%s)" % (
                        name, index + 1, " ".join(step)))
                self.press(pane, ["Esc"])
                pane.wait("the run to end", lambda: os.path.exists(os.path.join(folder, "code")))
                pane.wait("the exit code", lambda: pane.file("code").strip())
                self.assertEqual(int(pane.file("code")), 0)


if __name__ == "__main__":
    test_main.main()
