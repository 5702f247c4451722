#!/usr/bin/env python3
"""quarven on real terminals against quarven-trace: for a table of files and
key scripts, after every key the terminal's screen equals the trace's
screen after the same keys, cell by cell (glyph, foreground where there is
ink, background, through the attribute palette and the DAC), at 80x25, at
80x24 (which shows rows 1 to 24) and in larger terminals where the picture
stands centred in the border colour,
in 24-bit colour and in 256 colours, with and without the repeat capability.

The judges are terminal emulators nobody here wrote: xterm.js (headless, in
Node.js) takes the exact bytes the viewer wrote on a pseudo-terminal, key
by key, and gives the whole matrix; tmux runs a part of it live and is read
with capture-pane. tmux does not report cells past the end of what a row
holds (cells a line erase reached), so there only their glyph is compared.
"""

import base64
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import test_main  # noqa: E402
import screen_expect as expect  # noqa: E402
import settled_pty  # noqa: E402
from settled_pty import SettledPty  # noqa: E402
from tmux_pane import Pane  # noqa: E402

BIN = os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build"))
QUARVEN = os.path.abspath(os.path.join(BIN, "quarven"))
TRACE = os.path.abspath(os.path.join(BIN, "quarven-trace"))
SAMPLE = os.path.join(HERE, "..", "..", "samples", "QUARVEN.NFO")
JUDGE = os.path.join(HERE, "xterm_cells.js")
XTERM = os.path.join(HERE, "..", "node_modules", "@xterm", "headless")
# Sessions mostly wait (for the viewer's opening fade): as many at once as
# this, whatever the number of processors.
WORKERS = 8


def lines(*rows):
    return b"".join(row + b"\r\n" for row in rows)


def sample():
    with open(SAMPLE, "rb") as f:
        return f.read()


def blank_lines():
    rows = []
    for n in range(1, 61):
        rows.append([b"", b"   ", b" " * 80, b"text %d" % n][n % 4])
    return lines(*rows)


def full_lines():
    # 80 characters each, so that every row, row 24 too, is filled.
    return lines(*[(b"%02d" % n + bytes([0x41 + n % 26]) * 77 + b"|") for n in range(1, 51)])


def box_art():
    rows = []
    for n in range(1, 71):
        inner = 78 - n % 5
        rows.append([b"\xc9" + b"\xcd" * inner + b"\xbb",
                     b"\xba" + bytes([0xb0 + n % 3]) * (n % 40) + b"\xdb\xdf\xdc" * 5 + b"\xba",
                     b"\xc8" + b"\xcd" * inner + b"\xbc",
                     b"   " + b"\xdb" * (n % 77)][n % 4])
    return lines(*rows)


def control_lines():
    rows = []
    for n in range(1, 41):
        rows.append([b"bell \x07 here %d" % n, b"back\x08\x08space %d" % n,
                     b"line\nfeed %d" % n, b"\x07\x08\n mixed"][n % 4])
    return lines(*rows)


# The files whose point is DOS's own reading (an LF inside a line), run with
# --dos by both sides.
DOS_READING = {"BEL, BS and LF in lines"}

FILES = {
    "sample": sample,
    "blank and space-only lines": blank_lines,
    "80-character lines": full_lines,
    "box and shade art": box_art,
    "BEL, BS and LF in lines": control_lines,
    "shorter than a page": lambda: lines(*[b"short %d" % n for n in range(1, 11)]),
    "empty": lambda: b"",
}

NAVIGATION = ["Down", "Down", "PgDn", "PgDn", "Up", "PgUp", "End", "Up", "Down", "Home",
              "Ctrl+B", "Ctrl+B", "Ctrl+C", "Ctrl+A", "Ctrl+D", "Ctrl+F", "Ctrl+E"]
KEYS = ["Up", "Down", "PgUp", "PgDn", "Home", "End",
        "Ctrl+A", "Ctrl+B", "Ctrl+C", "Ctrl+D", "Ctrl+E", "Ctrl+F"]


def script(seed):
    """Steps: ("keys", [names]) sent at once and checked after, or
    ("resize", columns, rows). Every navigation key, then random keys from
    a fixed seed, then a burst of 40 keys in one write."""
    chooser = random.Random(seed)
    steps = [("keys", [k]) for k in NAVIGATION]
    steps += [("keys", [chooser.choice(KEYS)]) for _ in range(25)]
    steps.append(("keys", [chooser.choice(KEYS) for _ in range(40)]))
    return steps


def with_resizes(steps, sizes):
    """The steps with a resize to each size after the navigation keys."""
    cut = len(NAVIGATION)
    extra = []
    for columns, rows in sizes:
        extra += [("resize", columns, rows), ("keys", ["Down"]), ("keys", ["PgDn"])]
    return steps[:cut] + extra + steps[cut:]


def with_prompt(steps):
    """The steps with the find prompt after the navigation keys: ("prompt",
    text) opens it over the last row (outside the rows that scroll), types
    text and closes it with Esc, the page as it was; keys that scroll follow."""
    cut = len(NAVIGATION)
    extra = [("prompt", "ab"), ("keys", ["Down"]), ("keys", ["Up"]), ("keys", ["PgDn"])]
    return steps[:cut] + extra + steps[cut:]


def expected_screens(folder, steps, size, options=()):
    """The screen to see after each step, from the trace of the same keys."""
    keys = [k for step in steps if step[0] == "keys" for k in step[1]]
    objects = expect.trace_objects(TRACE, folder, keys, options=options)
    columns, rows = size
    at = 0
    screens = []
    for step in steps:
        if step[0] == "keys":
            at += len(step[1])
        elif step[0] == "resize":
            columns, rows = step[1], step[2]
        screens.append((objects[at], columns, rows))
    return objects[0], screens


def environment(term, true_colour):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "TMUX"}
    env.update({"TERM": term, "COLORTERM": "truecolor" if true_colour else "", "LANG": "C.UTF-8"})
    return env


def colour_of(text):
    """A colour as xterm_cells.js gives it."""
    if text == "d":
        return None
    if text[0] == "r":
        value = int(text[1:], 16)
        return ("rgb", (value >> 16, value >> 8 & 255, value & 255))
    return ("palette", int(text[1:]))


def xterm_screen(rows):
    shown = expect.Screen(len(rows[0]["text"]), len(rows))
    for r, row in enumerate(rows):
        for c, chars in enumerate(row["text"]):
            shown.glyphs[r][c] = chars or " "
        c = 0
        for count, fg, bg in row["runs"]:
            for _ in range(count):
                shown.fg[r][c], shown.bg[r][c] = colour_of(fg), colour_of(bg)
                # An empty cell shows the default colours.
                if shown.bg[r][c] is None:
                    shown.bg[r][c] = ("default",)
                c += 1
    return shown


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def tmux_screen(captured, columns, rows):
    """capture-pane -e -N -p text as a Screen; cells past a row's end have no
    known colour."""
    shown = expect.Screen(columns, rows)
    fg = bg = ("default",)  # tmux carries the colours over from row to row
    for r, line in enumerate(captured.split("\n")[:rows]):
        c = 0
        at = 0
        while at < len(line) and c < columns:
            match = SGR.match(line, at)
            if match:
                values = [int(v or 0) for v in re.split("[;:]", match.group(1))] or [0]
                i = 0
                while i < len(values):
                    v = values[i]
                    if v == 0:
                        fg = bg = ("default",)
                    elif v == 39:
                        fg = ("default",)
                    elif v == 49:
                        bg = ("default",)
                    elif v in (38, 48) and values[i + 1] == 2:
                        colour = ("rgb", tuple(values[i + 2:i + 5]))
                        fg, bg = (colour, bg) if v == 38 else (fg, colour)
                        i += 4
                    elif v in (38, 48) and values[i + 1] == 5:
                        colour = ("palette", values[i + 2])
                        fg, bg = (colour, bg) if v == 38 else (fg, colour)
                        i += 2
                    i += 1
                at = match.end()
                continue
            shown.glyphs[r][c] = line[at]
            shown.fg[r][c], shown.bg[r][c] = fg, bg
            c += 1
            at += 1
    return shown


def assert_pane_shows(test, pane, want, step):
    """Waits until the 80x25 tmux pane shows want; else fails test with step
    and the cells that differ."""
    found = []

    def same():
        captured = pane.tmux("capture-pane", "-e", "-N", "-p", "-t", "t")
        found[:] = expect.differences(want, tmux_screen(captured, 80, 25))
        return not found
    try:
        pane.wait(step, same)
    except AssertionError:
        test.fail("%s:\n%s" % (step, "\n".join(found)))


def describe(step):
    if step[0] == "prompt":
        return "the find prompt, %r typed, Esc" % step[1]
    return ("keys " + " ".join(step[1])) if step[0] == "keys" else "resize to %dx%d" % step[1:]


class Session:
    """One run of the viewer on one file with one script, terminal size,
    colour depth and terminal type."""

    def __init__(self, name, data, steps, size, true_colour, term):
        self.name, self.data, self.steps = name, data, steps
        self.size, self.true_colour, self.term = size, true_colour, term
        self.options = ["--dos"] if name in DOS_READING else []

    def label(self):
        return "%s, %dx%d, %s, TERM=%s" % (self.name, self.size[0], self.size[1],
                                          "24-bit" if self.true_colour else "256 colours",
                                          self.term)

    def prepare(self, root):
        self.folder = tempfile.mkdtemp(dir=root)
        with open(os.path.join(self.folder, "QUARVEN.NFO"), "wb") as f:
            f.write(self.data)
        self.first, self.screens = expected_screens(self.folder, self.steps, self.size,
                                                    self.options)

    def expected(self, index):
        trace_object, columns, rows = self.screens[index]
        return expect.expected_screen(trace_object, columns, rows, self.true_colour)

    def run_xterm(self):
        """Failures, as lines of text."""
        run = SettledPty([QUARVEN, *self.options], self.folder, environment(self.term, self.true_colour),
                         *self.size)
        events = []
        try:
            def record(chunks):
                events.extend({"data": base64.b64encode(c).decode()} for c in chunks)

            record(run.settle())
            events.append({"check": -1})
            for index, step in enumerate(self.steps):
                if step[0] == "keys":
                    record(run.send(b"".join(expect.KEY_BYTES[k] for k in step[1])))
                elif step[0] == "prompt":
                    record(run.send(b"/" + step[1].encode()))
                    record(run.send(expect.KEY_BYTES["Esc"]))
                else:
                    events.append({"resize": [step[1], step[2]]})
                    record(run.resize(step[1], step[2]))
                events.append({"check": index})
        finally:
            run.close()
        judged = subprocess.run(["node", JUDGE], capture_output=True, timeout=120,
                                input=json.dumps({"columns": self.size[0], "rows": self.size[1],
                                                  "events": events}).encode())
        if judged.returncode != 0:
            return ["%s: xterm.js judge failed: %s" % (self.label(), judged.stderr.decode())]
        for line in judged.stdout.decode().splitlines():
            check = json.loads(line)
            index = check["check"]
            if index < 0:
                want = expect.expected_screen(self.first, self.size[0], self.size[1],
                                              self.true_colour)
            else:
                want = self.expected(index)
            found = expect.differences(want, xterm_screen(check["rows"]))
            if found:
                where = "the first page" if index < 0 else "step %d (%s)" % (
                    index + 1, describe(self.steps[index]))
                return ["%s, xterm.js, after %s:" % (self.label(), where)] + found
        return []

    def run_tmux(self):
        wrapper = os.path.join(self.folder, "quarven.sh")
        with open(wrapper, "w") as f:
            f.write("#!/bin/sh\nexport TERM=%s COLORTERM=%s LANG=C.UTF-8\nexec %s\n" % (
                self.term, "truecolor" if self.true_colour else "''",
                " ".join([QUARVEN, *self.options])))
        os.chmod(wrapper, 0o755)
        pane = Pane(self.folder, wrapper, columns=self.size[0], rows=self.size[1], timeout=30)
        try:
            columns, rows = self.size
            want = expect.expected_screen(self.first, columns, rows, self.true_colour)
            found = self.wait_tmux(pane, want, columns, rows)
            if found:
                return ["%s, tmux, the first page:" % self.label()] + found
            for index, step in enumerate(self.steps):
                if step[0] == "keys":
                    pane.keys(*[expect.TMUX_KEYS[k] for k in step[1]])
                elif step[0] == "prompt":
                    pane.keys("/")
                    pane.keys("-l", step[1])
                    pane.keys("Escape")
                else:
                    columns, rows = step[1], step[2]
                    pane.tmux("resize-window", "-t", "t", "-x", str(columns), "-y", str(rows))
                found = self.wait_tmux(pane, self.expected(index), columns, rows)
                if found:
                    return ["%s, tmux, after step %d (%s):" % (
                        self.label(), index + 1, describe(step))] + found
        finally:
            pane.close()
        return []

    # Generous: a loaded machine may take long to start the viewer; a
    # screen that is right ends the wait at once.
    def wait_tmux(self, pane, want, columns, rows, timeout=30.0):
        deadline = time.monotonic() + timeout
        while True:
            captured = pane.tmux("capture-pane", "-e", "-N", "-p", "-t", "t")
            found = expect.differences(want, tmux_screen(captured, columns, rows))
            if not found or time.monotonic() > deadline:
                return found
            time.sleep(0.03)


def xterm_matrix():
    # Each size and colour depth with and without rep (xterm-256color has
    # it, tmux-256color not).
    settings = [((80, 25), True, "xterm-256color"), ((80, 25), False, "tmux-256color"),
                ((101, 31), True, "tmux-256color"), ((101, 31), False, "xterm-256color"),
                ((80, 24), True, "xterm-256color")]
    sessions = []
    for seed, (name, make) in enumerate(FILES.items()):
        for size, true_colour, term in settings:
            steps = with_prompt(script(seed))
            if name == "sample":
                steps = with_resizes(steps, [(120, 40), (80, 25)])
            sessions.append(Session(name, make(), steps, size, true_colour, term))
    return sessions


def tmux_matrix():
    # Every file at 80x25 and at the usual 80x24, where rows 1 to 24 show.
    sessions = [Session(name, make(), with_prompt(script(seed)), size, True, "xterm-256color")
                for seed, (name, make) in enumerate(FILES.items())
                for size in ((80, 25), (80, 24))]
    for seed, name in ((0, "sample"), (1, "blank and space-only lines")):
        sessions.append(Session(name, FILES[name](), script(seed + 10), (100, 31), False,
                                "tmux-256color"))
    sessions.append(Session("sample", sample(),
                            with_resizes(script(20), [(110, 35), (80, 25)]), (80, 25), True,
                            "xterm-256color"))
    return sessions


class Differential(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="quarven-differential-")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def run_all(self, sessions, how):
        with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
            list(pool.map(lambda s: s.prepare(self.root), sessions))
            results = list(pool.map(how, sessions))
        failures = [line for result in results for line in result]
        if failures:
            self.fail("\n" + "\n".join(failures))

    def test_xterm_js_shows_what_the_trace_shows_after_every_key(self):
        if not shutil.which("node") or not os.path.isdir(XTERM):
            self.skipTest("node or @xterm/headless is missing (npm ci --prefix tests)")
        if settled_pty.unsupported_reason():
            self.skipTest(settled_pty.unsupported_reason())
        self.run_all(xterm_matrix(), Session.run_xterm)

    def test_tmux_shows_what_the_trace_shows_after_every_key(self):
        if not shutil.which("tmux"):
            self.skipTest("tmux is not installed")
        self.run_all(tmux_matrix(), Session.run_tmux)


if __name__ == "__main__":
    test_main.main()
