"""The end of every Python test script: runs its unittest cases and exits
with ctest's skip status (77) when any case was skipped (every skip is a
missing tool or program), so a missing tool shows as skipped, never as
passed. The cases that need none still run first, and a failure among
them fails the script. A process the tests leave behind fails it too
(leftovers.py)."""

import sys
import unittest

import leftovers

SKIPPED = 77


def main():
    leftovers.become_subreaper()
    program = unittest.main(verbosity=2, exit=False)
    result = program.result
    left = leftovers.left_by_script()
    if left:
        print(left, file=sys.stderr)
        sys.exit(1)
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped:
        sys.exit(SKIPPED)
    sys.exit(0)
