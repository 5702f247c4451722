#!/usr/bin/env python3
"""The shell completion of quarven and quarven-window, run in bash and in
zsh themselves on a folder of files: options where a word begins with a
hyphen, text art (*.nfo, *.diz, *.ans, *.asc, *.bin, in any case) and folders for FILE and
every file where there is none, pictures for the PNG files, sizes for
--thumbnail. zsh completes only inside its line editor, so it runs on a
pseudo-terminal, Tab typed after each line; what its completion functions
offer is recorded as they offer it."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402
from pty_run import PtyRun  # noqa: E402

SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", "."))
COMPLETION = os.path.join(os.path.abspath(os.environ.get("QUARVEN_BIN", "build")), "completion")
BASH_COMPLETION = os.path.join(COMPLETION, "quarven.bash")
FILES = ["a.nfo", "B.DIZ", "release.Nfo", "-dash.nfo", "scene.ANS", "logo.asc", "logo.bin",
         "notes.txt", "pic.PNG", "sub/inner.txt"]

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

NFO = ["-dash.nfo", "B.DIZ", "a.nfo", "logo.asc", "logo.bin", "release.Nfo", "scene.ANS", "sub"]
QUARVEN_OPTIONS = ["--", "--dos", "--help", "--html", "--lf", "--links", "--no-links", "--pixels",
                   "--png", "--text", "--thumbnail", "--version", "-h"]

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
    (["quarven-window", "-"], ["--", "--dos", "--help", "--lf", "--version", "-h"]),
    (["quarven-window", "--png", ""], NFO),
    (["quarven-window", "--thumbnail", ""], NFO),
]


def make_files(folder):
    for name in FILES:
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "w").close()


@unittest.skipUnless(shutil.which("bash"), "bash is not installed")
class BashCompletionTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-completion-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        make_files(self.folder)

    def test_offers(self):
        for words, offered in CASES:
            with self.subTest(words=words):
                done = subprocess.run(["bash", "--norc", "--noprofile", "-c", COMPLETE, "complete",
                                       BASH_COMPLETION, *words], cwd=self.folder,
                                      capture_output=True, text=True, timeout=60)
                self.assertEqual(done.stderr, "")
                self.assertEqual(sorted(filter(None, done.stdout.split("\n"))), sorted(offered))


# zsh with the completion on its function path; compadd records each match
# it is given (after the prefix), and Ctrl+T marks the end of a completion.
ZSH_SETUP = r'''
PS1='> '
fpath=(%(completion)s $fpath)
autoload -Uz compinit && compinit -u -D
unsetopt beep
compadd() {
  if (( ${@[(I)-[OAD]]} )); then builtin compadd "$@"; return; fi
  local -a hits
  builtin compadd -A hits "$@"
  (( $#hits )) && print -rl -- $hits >> %(out)s
  builtin compadd "$@"
}
quarven-test-mark() { print -r -- '-- end --' >> %(out)s }
zle -N quarven-test-mark
bindkey '^I' complete-word '^T' quarven-test-mark
print -r -- '-- ready --' >> %(out)s
'''

# the line typed before Tab, what is offered (sorted, without repeats)
ZSH_CASES = [
    ("quarven ", NFO),
    ("quarven --", QUARVEN_OPTIONS[1:-1]),
    ("quarven --p", ["--pixels", "--png"]),
    ("quarven --png ", ["pic.PNG", "sub"]),
    ("quarven --thumbnail ", ["1024", "128", "256", "512"]),
    ("quarven --thumbnail 256 ", NFO),
    ("quarven --thumbnail 256 a.nfo ", ["pic.PNG", "sub"]),
    ("quarven sub/", ["inner.txt"]),  # no NFO file there: every file
    ("quarven-window --", ["--dos", "--help", "--lf", "--version"]),
    ("quarven-window ", NFO),
]


@unittest.skipUnless(shutil.which("zsh"), "zsh is not installed")
class ZshCompletionTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-zsh-completion-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.files = os.path.join(self.folder, "files")
        make_files(self.files)
        self.out = os.path.join(self.folder, "offered")
        setup = os.path.join(self.folder, "setup.zsh")
        with open(setup, "w") as f:
            f.write(ZSH_SETUP % {"completion": COMPLETION, "out": self.out})
        env = {"PATH": os.environ["PATH"], "HOME": self.folder, "TERM": "xterm",
               "LC_ALL": "C.UTF-8"}
        self.zsh = PtyRun(["zsh", "-f", "-i"], self.files, env, columns=200)
        self.addCleanup(self.close)
        os.write(self.zsh.master, b"source %s\n" % setup.encode())
        self.assertTrue(self.wait_for_marks(1), self.zsh.bytes()[-500:])

    def close(self):
        if self.zsh.process.poll() is None:
            self.zsh.process.kill()
        self.zsh.process.wait()
        os.close(self.zsh.master)

    def recorded(self):
        try:
            with open(self.out) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_for_marks(self, count, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if len([line for line in self.recorded() if line.startswith("-- ")]) >= count:
                return True
            time.sleep(0.02)
        return False

    def test_offers(self):
        for n, (line, offered) in enumerate(ZSH_CASES):
            with self.subTest(line=line):
                start = len(self.recorded())
                # The line, Tab, the mark, then Ctrl+U empties the line again.
                os.write(self.zsh.master, line.encode() + b"\t\x14\x15")
                self.assertTrue(self.wait_for_marks(n + 2), self.zsh.bytes()[-500:])
                got = self.recorded()[start:-1]
                self.assertEqual(sorted(set(got)), sorted(offered))


if __name__ == "__main__":
    test_main.main()
