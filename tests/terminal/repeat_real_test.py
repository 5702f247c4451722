#!/usr/bin/env python3
"""REP as the terminal shows it does it: quarven asks at start (cursor
reports around CSI b) and repeats only what the terminal repeats. In real
terminals that take TERM=xterm-256color: tmux (which repeats ASCII only)
GNU screen (which drops REP; here inside tmux) and xterm.js, live (its
answers go back to quarven). Rows of box-drawing runs and of ASCII runs must
arrive whole after the first page and after paging (cell by cell against
quarven-trace), and the answers never reach the program as keys: the
screens after the keys are those of the keys alone. Where tmux is the
terminal, the bytes quarven wrote show ASCII repeated and nothing else."""

import base64
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import screen_expect as expect  # noqa: E402
import test_main  # noqa: E402
import settled_pty  # noqa: E402
from differential_test import assert_pane_shows, environment, xterm_screen  # noqa: E402
from settled_pty import SettledPty  # noqa: E402
from tmux_pane import Pane  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build")))
KEYS = ["PgDn", "Down", "PgDn", "PgUp"]
TIMEOUT = 30.0
LIVE = os.path.join(HERE, "xterm_live.js")
XTERM = os.path.join(HERE, "..", "node_modules", "@xterm", "headless")
# CSI n b right after the last byte of a UTF-8 character (a non-ASCII glyph).
REPEAT_AFTER_NON_ASCII = re.compile(rb"[\x80-\xbf]\x1b\[[0-9]*b")
REPEAT_AFTER_ASCII = re.compile(rb"[\x20-\x7e]\x1b\[[0-9]*b")


def runs():
    rows = []
    for n in range(1, 81):
        rows.append([b"\xc9" + b"\xcd" * (78 - n % 7) + b"\xbb",
                     b"#" * (80 - n % 5),
                     b"\xba" + b"\xb1" * (n % 60) + b"\xdb" * 10 + b"\xba"][n % 3])
    return b"".join(row + b"\r\n" for row in rows)


class RepeatInRealTerminals(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-repeat-")
        with open(os.path.join(self.folder, "QUARVEN.NFO"), "wb") as f:
            f.write(runs())
        objects = expect.trace_objects(os.path.join(BIN, "quarven-trace"), self.folder, KEYS)
        self.expected = [expect.expected_screen(o, 80, 25, False) for o in objects]

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_runs_arrive_whole_and_answers_are_no_keys(self):
        if not shutil.which("tmux"):
            self.skipTest("tmux is not installed")
        viewer = shlex.quote(os.path.join(BIN, "quarven"))
        sockets = os.path.join(self.folder, "sockets")
        os.mkdir(sockets, 0o700)
        with open(os.path.join(self.folder, "screenrc"), "w") as f:
            f.write("startup_message off\nautodetach off\n")
        session = "quarven-repeat-%d" % os.getpid()
        # name, program and arguments in the pane, whether the bytes seen
        # are quarven's own (tmux is its terminal).
        cases = [
            ("tmux", "sh", ("-c", "TERM=xterm-256color exec " + viewer), True),
            ("GNU screen inside tmux", "screen",
             ("-S", session, "-c", "screenrc", "sh", "-c",
              "TERM=xterm-256color exec " + viewer), False),
        ]
        for name, program, args, own_bytes in cases:
            if program == "screen" and not shutil.which("screen"):
                continue
            with self.subTest(name):
                sent = os.path.join(self.folder, "sent-%d" % len(name))
                pane = Pane(self.folder, program, stdout_to_terminal=True, timeout=TIMEOUT,
                            env={"TERM": "tmux-256color", "COLORTERM": "", "SCREENDIR": sockets},
                            args=args)
                try:
                    if own_bytes:
                        pane.tmux("pipe-pane", "-o", "-t", "t", "cat >" + shlex.quote(sent))
                    for index, want in enumerate(self.expected):
                        if index:
                            pane.keys(expect.TMUX_KEYS[KEYS[index - 1]])
                        step = "after " + " ".join(KEYS[:index]) if index else "the first page"
                        assert_pane_shows(self, pane, want, "%s, %s" % (name, step))
                finally:
                    if program == "screen":
                        subprocess.run(["screen", "-S", session, "-X", "quit"],
                                       capture_output=True,
                                       env=dict(os.environ, SCREENDIR=sockets), timeout=30)
                    pane.close()
                if own_bytes:
                    with open(sent, "rb") as f:
                        # What came after the question (which repeats a glyph).
                        bytes_sent = f.read().rpartition(b"\x1b[6n")[2]
                    self.assertTrue(REPEAT_AFTER_ASCII.search(bytes_sent),
                                    "tmux repeats ASCII, yet quarven never repeated any")
                    self.assertFalse(REPEAT_AFTER_NON_ASCII.search(bytes_sent),
                                     "a non-ASCII glyph repeated, which tmux drops")

    def test_xterm_js_live(self):
        if not shutil.which("node") or not os.path.isdir(XTERM):
            self.skipTest("node or @xterm/headless is missing (npm ci --prefix tests)")
        if settled_pty.unsupported_reason():
            self.skipTest(settled_pty.unsupported_reason())
        judge = subprocess.Popen(["node", LIVE, "80", "25"], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE)
        run = SettledPty([os.path.join(BIN, "quarven")], self.folder,
                         environment("xterm-256color", False), 80, 25)
        sent = b""

        def ask(request):
            judge.stdin.write((json.dumps(request) + "\n").encode())
            judge.stdin.flush()
            return json.loads(judge.stdout.readline())

        def show(chunks):
            # The program's bytes to xterm.js, its answers back, until it says no more.
            nonlocal sent
            while chunks:
                answers = b""
                for chunk in chunks:
                    sent += chunk
                    answers += base64.b64decode(ask({"data": base64.b64encode(chunk).decode()})[
                        "answers"])
                chunks = run.send(answers) if answers else []

        try:
            show(run.settle())
            for index, want in enumerate(self.expected):
                if index:
                    show(run.send(expect.KEY_BYTES[KEYS[index - 1]]))
                found = expect.differences(want, xterm_screen(ask({"check": True})["rows"]))
                step = "after " + " ".join(KEYS[:index]) if index else "the first page"
                self.assertEqual(found, [], "xterm.js, %s" % step)
        finally:
            run.close()
            judge.stdin.close()
            judge.stdout.close()
            judge.wait(timeout=30)
        after = sent.rpartition(b"\x1b[6n")[2]
        self.assertTrue(REPEAT_AFTER_NON_ASCII.search(after),
                        "xterm.js repeats any character, yet quarven repeated no glyph")


if __name__ == "__main__":
    test_main.main()
