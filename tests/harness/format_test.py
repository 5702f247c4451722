#!/usr/bin/env python3
"""Every C and C++ source of the tree is as clang-format (.clang-format)
writes it; the font's pixel-art tables (*.inc) are drawn by hand."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", "."))
SUFFIXES = (".cpp", ".h", ".c")


def sources():
    for folder, subfolders, files in os.walk(SOURCE):
        subfolders[:] = [d for d in subfolders
                         if not d.startswith((".", "build")) and d != "node_modules"]
        for name in sorted(files):
            if name.endswith(SUFFIXES):
                yield os.path.join(folder, name)


class FormatTest(unittest.TestCase):
    @unittest.skipUnless(shutil.which("clang-format"), "clang-format is not installed")
    def test_sources_are_formatted(self):
        files = list(sources())
        self.assertIn(os.path.join(SOURCE, "viewer", "pager.cpp"), files)
        done = subprocess.run(["clang-format", "--dry-run", "--Werror", *files],
                              capture_output=True, text=True, cwd=SOURCE)
        unformatted = sorted({line.split(":")[0] for line in done.stderr.splitlines()
                              if ": error:" in line})
        self.assertEqual(done.returncode == 0, not unformatted, done.stderr[-2000:])
        self.assertEqual(unformatted, [], "run clang-format -i on these")


if __name__ == "__main__":
    test_main.main()
