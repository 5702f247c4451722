#!/usr/bin/env python3
"""Hyperlinks in the terminal: where the environment says the terminal shows
them (VTE_VERSION 5000 and later, kitty, WezTerm, ...), the cells of each URL
and e-mail address the page shows go out inside an OSC 8 hyperlink, as
xterm.js reads them, and nothing else does; after a scroll they stand on the
rows the lines moved to. Inside GNU screen, inside a tmux that does not name
hyperlinks among its terminal's features, and where the environment names no
such terminal, none go out at all."""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import test_main  # noqa: E402
import settled_pty  # noqa: E402
from settled_pty import SettledPty  # noqa: E402

BIN = os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build"))
QUARVEN = os.path.abspath(os.path.join(BIN, "quarven"))
JUDGE = os.path.join(HERE, "xterm_cells.js")
XTERM = os.path.join(HERE, "..", "node_modules", "@xterm", "headless")
DOWN = b"\x1b[B"

LINES = [
    b"SITE: https://example.org/x END",
    b"MAIL user@example.org.",
    # The file's own OSC 8, shown as its glyphs: the URL in it is one more.
    b"NOT LINKS: example.org user@ \x1b]8;;http://x/\x07 javascript:alert(1)",
] + [b"FILLER %02d" % n for n in range(40)]
# On the first page: file line n on screen row n (row 0 is the header).
FIRST_PAGE_LINKS = {
    1: [[6, 21, "https://example.org/x"]],
    2: [[5, 16, "mailto:user@example.org"]],
    3: [[34, 9, "http://x/"]],
}


def environment(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("STY", "TMUX", "VTE_VERSION", "KITTY_WINDOW_ID", "TERM_PROGRAM",
                        "WT_SESSION", "LC_TERMINAL", "WEZTERM_EXECUTABLE")}
    env.update({"LANG": "C.UTF-8", "TERM": "xterm-256color", "COLORTERM": ""})
    env.update(extra)
    return env


def links_by_row(check):
    return {r: row["links"] for r, row in enumerate(check["rows"]) if row["links"]}


class TerminalLinks(unittest.TestCase):
    def setUp(self):
        if not os.path.exists(QUARVEN):
            self.skipTest("quarven is not built")
        if not shutil.which("node") or not os.path.isdir(XTERM):
            self.skipTest("node and @xterm/headless (npm ci --prefix tests) are needed")
        reason = settled_pty.unsupported_reason()
        if reason:
            self.skipTest(reason)
        self.folder = tempfile.mkdtemp(prefix="quarven-links-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        with open(os.path.join(self.folder, "QUARVEN.NFO"), "wb") as f:
            f.write(b"".join(line + b"\r\n" for line in LINES))

    def screens(self, env, options):
        """The first page's and, after Down, the second's, as xterm.js shows them."""
        run = SettledPty([QUARVEN] + options, self.folder, env)
        events = []
        try:
            for chunks, name in ((run.settle(), "first"), (run.send(DOWN), "down")):
                events.extend({"data": base64.b64encode(c).decode()} for c in chunks)
                events.append({"check": name})
        finally:
            run.close()
        session = {"columns": 80, "rows": 25, "events": events}
        out = subprocess.run(["node", JUDGE], input=json.dumps(session).encode(),
                             capture_output=True, check=True, timeout=60).stdout
        return [json.loads(line) for line in out.splitlines()]

    def test_links_only_where_the_terminal_shows_them(self):
        moved = {row - 1: links for row, links in FIRST_PAGE_LINKS.items() if row > 1}
        vte, screen = {"VTE_VERSION": "7600"}, {"VTE_VERSION": "7600", "STY": "1.pts-0.host"}
        cases = [
            ("VTE 0.76", vte, [], FIRST_PAGE_LINKS, moved),
            ("kitty", {"KITTY_WINDOW_ID": "1"}, [], FIRST_PAGE_LINKS, moved),
            ("VTE before 0.50", {"VTE_VERSION": "4803"}, [], {}, {}),
            ("inside GNU screen", screen, [], {}, {}),
            # TMUX names no server here: tmux cannot say that it passes them.
            ("inside tmux", {"VTE_VERSION": "7600", "TMUX": "/nonexistent,1,0"}, [], {}, {}),
            ("no terminal known to", {}, [], {}, {}),
            ("--links inside GNU screen", screen, ["--links"], FIRST_PAGE_LINKS, moved),
            ("--no-links in VTE", vte, ["--no-links"], {}, {}),
        ]
        for what, extra, options, first, down in cases:
            with self.subTest(what):
                first_screen, down_screen = self.screens(environment(**extra), options)
                self.assertEqual(links_by_row(first_screen), first)
                self.assertEqual(links_by_row(down_screen), down)
                text = "".join(c or " " for c in first_screen["rows"][1]["text"])
                self.assertTrue(text.startswith("SITE: https://example.org/x END"), text)


if __name__ == "__main__":
    test_main.main()
