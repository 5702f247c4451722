#!/usr/bin/env python3
"""The check that no test leaves a process behind (support/leftovers.py):
a process that detached from what started it is still found, named and
ended, and one that ended in time is not counted."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import leftovers  # noqa: E402
import test_main  # noqa: E402


def orphan(command):
    """Starts command in the background of a shell that exits at once, as a
    server that detaches does; returns its pid."""
    done = subprocess.run(["sh", "-c", command + " >/dev/null 2>&1 & echo $!"],
                          capture_output=True, text=True, check=True)
    return int(done.stdout)


class LeftoversTest(unittest.TestCase):
    def setUp(self):
        leftovers.become_subreaper()

    def test_a_detached_process_is_found_named_and_ended(self):
        pid = orphan("exec sleep 300")
        self.assertIn(pid, leftovers.descendants(os.getpid()))
        left = leftovers.gone({pid}, "the case", grace=0.2)
        self.assertIn("%d sleep 300" % pid, left)
        self.assertNotIn(pid, leftovers.descendants(os.getpid()))

    def test_one_that_ends_within_the_grace_is_not_counted(self):
        pid = orphan("exec sleep 0.3")
        started = time.monotonic()
        self.assertEqual(leftovers.gone({pid}, "the case", grace=10), "")
        self.assertLess(time.monotonic() - started, 5)


if __name__ == "__main__":
    test_main.main()
