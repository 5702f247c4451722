#!/usr/bin/env python3
"""The shell completion of quarven and quarven-window, run in bash itself
on a folder of files: options where a word begins with a hyphen, NFO files
(*.nfo, *.diz, in any case) and folders for FILE and every file where
there is none, pictures for the PNG files, sizes for --thumbnail."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", "."))
BASH_COMPLETION = os.path.join(SOURCE, "desktop", "completion", "quarven.bash")

# Completes the words given (the last one being completed) as bash does,
# one candidate a line.
COMPLETE = r'''
source "$1"
shift
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
_quarven "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
'''

NFO = ["-dash.nfo", "B.DIZ", "a.nfo", "release.Nfo", "sub"]
QUARVEN_OPTIONS = ["--", "--help", "--pixels", "--png", "--thumbnail", "--version", "-h"]

# the words, what is offered (sorted)
CASES = [
    (["quarven", ""], NFO),
    (["quarven", "a"], ["a.nfo"]),
    (["quarven", "-"], QUARVEN_OPTIONS),
    (["quarven", "--p"], ["--pixels", "--png"]),
    (["quarven", "--", "-"], ["-dash.nfo"]),
    (["quarven", "--", "--p"], []),
    (["quarven", "--pixels", ""], NFO),
    (["quarven", "--png", ""], ["pic.PNG", "sub"]),
    (["quarven", "--png", "out.png", "--"], QUARVEN_OPTIONS[:-1]),
    (["quarven", "--thumbnail", ""], ["1024", "128", "256", "512"]),
    (["quarven", "--thumbnail", "2"], ["256"]),
    (["quarven", "--thumbnail", "256", ""], NFO),
    (["quarven", "--thumbnail", "256", "a.nfo", ""], ["pic.PNG", "sub"]),
    (["quarven", "--thumbnail", "256", "a.nfo", "out.png", "-"], QUARVEN_OPTIONS),
    (["quarven", "sub/"], ["sub/inner.txt"]),  # no NFO file there: every file
    (["quarven", "n"], ["notes.txt"]),
    (["quarven-window", "-"], ["--", "--help", "--version", "-h"]),
    (["quarven-window", "--png", ""], NFO),
    (["quarven-window", "--thumbnail", ""], NFO),
]


@unittest.skipUnless(shutil.which("bash"), "bash is not installed")
class BashCompletionTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-completion-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        for name in ["a.nfo", "B.DIZ", "release.Nfo", "-dash.nfo", "notes.txt", "pic.PNG",
                     "sub/inner.txt"]:
            path = os.path.join(self.folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "w").close()

    def test_offers(self):
        for words, offered in CASES:
            with self.subTest(words=words):
                done = subprocess.run(["bash", "--norc", "--noprofile", "-c", COMPLETE, "complete",
                                       BASH_COMPLETION, *words], cwd=self.folder,
                                      capture_output=True, text=True, timeout=60)
                self.assertEqual(done.stderr, "")
                self.assertEqual(sorted(filter(None, done.stdout.split("\n"))), sorted(offered))


if __name__ == "__main__":
    test_main.main()
