"""The end of every Python test script: runs its unittest cases and exits
with ctest's skip status (77) when every case was skipped, so a missing tool
shows as skipped, never as passed."""

import sys
import unittest

SKIPPED = 77


def main():
    program = unittest.main(verbosity=2, exit=False)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(SKIPPED)
    sys.exit(0)
