#!/usr/bin/env python3
"""SIGTERM, SIGHUP and SIGINT at every stage of a run on a terminal: the run
ends at once with exit code 255, ^C on the picture and the terminal's modes
handed back; and a terminal that goes away (tmux's server killed under an
exec'd viewer) leaves no process behind. The bound on the time is generous,
only to catch a run that goes on; bench/signal_exit.py measures it."""

import concurrent.futures
import os
import shutil
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import signal_stages  # noqa: E402
import test_main  # noqa: E402
from tmux_pane import Pane  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build")))
LATE = 1.0  # seconds; the goal is 0.1, the stages before this change took 0.3 to 9


class Signals(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-signals-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def scratch(self, fill):
        folder = tempfile.mkdtemp(dir=self.folder)
        fill(folder)
        return folder

    def test_every_signal_at_every_stage_ends_the_run_at_once(self):
        self.check_stages(signal_stages.STAGES)

    def test_a_signal_ends_a_blocked_read_of_a_regular_file(self):
        if not signal_stages.blocking_file_readable():
            self.skipTest("%s cannot be opened (root only)" % signal_stages.KERNEL_LOG)
        self.check_stages([signal_stages.BLOCKED_READ])

    def check_stages(self, stages):
        cases = [(stage, program, fill, reach, caret, s)
                 for stage, program, fill, reach, caret in stages
                 for s in signal_stages.SIGNALS]
        with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
            endings = [pool.submit(signal_stages.time_to_exit, BIN, program, self.scratch(fill),
                                   reach, s)
                       for _, program, fill, reach, _, s in cases]
        for (stage, _, _, _, caret, s), ending in zip(cases, endings):
            with self.subTest(stage=stage, signal=s.name):
                ending = ending.result()
                self.assertTrue(ending.reached)
                self.assertEqual(ending.status, 255)
                self.assertLess(ending.seconds, LATE)
                if caret:
                    self.assertIn(b"^C", ending.output)
                self.assertTrue(ending.modes_kept, "terminal modes not handed back")

    def test_a_terminal_that_goes_away_leaves_no_process(self):
        if not shutil.which("tmux"):
            self.skipTest("tmux is not installed")
        for stage, fill, wait in (("loading 2 GB", signal_stages.big_file, 3.0),
                                  ("paging", signal_stages.sample, 2.5)):
            with self.subTest(stage=stage):
                folder = self.scratch(fill)
                pane = Pane(folder, os.path.join(BIN, "quarven"))
                try:
                    pid_file = os.path.join(folder, "pid")
                    pid = int(pane.wait("the pid", lambda: os.path.exists(pid_file)
                                        and pane.file("pid").strip()))
                    time.sleep(wait)
                    pane.close()  # kill-server: the pane's terminal hangs up
                    self.assertTrue(gone_within(pid, LATE), "quarven still runs")
                finally:
                    pane.close()
                    try:
                        os.kill(pid, signal.SIGKILL)
                    except (OSError, UnboundLocalError):
                        pass


def gone_within(pid, seconds):
    """The process ended: it is no more, or a zombie nobody has reaped yet
    (its parent, the pane's shell, died with the terminal)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                    return True
        except FileNotFoundError:
            return True
        time.sleep(0.01)
    return False


if __name__ == "__main__":
    test_main.main()
