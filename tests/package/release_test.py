#!/usr/bin/env python3
"""make release's files built twice from the committed tree, in folders of
their own a second or more apart: the same SHA256SUMS, every file it lists
there, and the four kinds of file (.deb, .zip, .msi, the site's .tar.gz)."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", "."))
TOOLS = ["git", "dpkg-buildpackage", "dh", "x86_64-w64-mingw32-g++-posix", "wixl", "zip",
         "emcmake", "setarch", "sha256sum"]


class ReleaseTest(unittest.TestCase):
    def test_two_builds_of_a_commit_are_the_same_bytes(self):
        for tool in TOOLS:
            if not shutil.which(tool):
                self.skipTest("needs " + tool)
        sums = []
        for run in range(2):
            dist = tempfile.mkdtemp(prefix="quarven-dist-")
            self.addCleanup(shutil.rmtree, dist, True)
            done = subprocess.run(["sh", os.path.join(SOURCE, "packaging", "release.sh")],
                                  cwd=SOURCE, env=dict(os.environ, DIST=dist, JOBS="8"),
                                  capture_output=True, text=True, timeout=540)
            self.assertEqual(done.returncode, 0, (done.stdout + done.stderr)[-3000:])
            with open(os.path.join(dist, "SHA256SUMS")) as f:
                listed = f.read()
            names = sorted(line.split()[1] for line in listed.splitlines())
            self.assertEqual(names, sorted(n for n in os.listdir(dist) if n != "SHA256SUMS"))
            self.assertEqual(sorted(n.rsplit(".", 1)[1] for n in names),
                             ["deb", "gz", "msi", "zip"])
            sums.append(listed)
            time.sleep(1.1)  # another second for any time that leaks in
        self.assertEqual(sums[0], sums[1])


if __name__ == "__main__":
    test_main.main()
