#!/usr/bin/env python3
"""Bytes sent to the terminal per key: quarven beside less, each in an
80x25 pseudo-terminal, on three kinds of file:

- NFO art: the bundled sample over and over (box lines, shade, block and
  space runs), about 10000 lines;
- plain text: short lines of words, 20 to 50 characters, 10000 lines;
- GPL-3 (CRLF): the system's copy of the licence with CRLF line ends,
  where /usr/share/common-licenses has it.

The keys (PLAN): the first Down (the first scroll after the first page,
which sets the page's scroll region once), then the mean of 20 more Downs, of 10 PgDns, of 20 Ups and of 10 PgUps, one End,
the three Ups after it (their sum) and one Home.

Run by hand after a build:

    bench/terminal_bytes.py [BUILD_DIR]        (default: build)

It writes each file as QUARVEN.NFO (code page 437) and as a UTF-8 copy for
less (the same pictures) in a scratch folder, starts each program under a
pty of its own with TERM=xterm-256color, waits for its first page
(quarven's title bar, less's prompt), then sends each key and counts what
comes back until the output has been still for a moment. less gets its own
keys for the same moves (j, f, k, b, G, g); only the bytes that come back
are compared. quarven runs twice: with COLORTERM=truecolor and with 256
colours.

Where tmux is installed, quarven also runs in a tmux pane with the same
keys, and its screens after each key give the floor estimate of
screen_floor.py (changed cells, shortest moves, any one scroll). The last
rows give quarven's bytes over the floor's and over less's. Where less
shows other lines than quarven (its page is a line taller; quarven pages
the first 10000 lines of a longer file), the two do not draw the same
text, and the ratio to the floor is the one that tells.
"""

import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import fcntl
import time

from bench_files import sample_repeated
import screen_floor

QUIET = 0.3  # seconds of silence that end a key's output
DEADLINE = 20.0
LINES = 10000
DOWNS, PAGES = 20, 10
GPL = "/usr/share/common-licenses/GPL-3"


def plain_text():
    """Short lines of words, 20 to 50 characters."""
    words = b"the release notes say this build fixes saving and loading of songs on slow disks".split()
    out = []
    for n in range(1, LINES + 1):
        line = b""
        k = n
        while len(line) < 20 + n % 31:
            line += words[k % len(words)] + b" "
            k = k * 7 + 3
        out.append(line[:20 + n % 31].rstrip())
    return b"\r\n".join(out) + b"\r\n"


def files():
    """(kind, bytes) of each file measured; GPL-3 with CRLF line ends where
    the system has it."""
    found = [("NFO art", sample_repeated(LINES)), ("plain text", plain_text())]
    if os.path.exists(GPL):
        with open(GPL, "rb") as f:
            text = f.read().replace(b"\r\n", b"\n")
        found.append(("GPL-3 (CRLF)", text.replace(b"\n", b"\r\n")))
    return found


# What the pty answers quarven's two cursor questions around CSI b with:
# the answers of a terminal that repeats every character, as xterm does
# (the column moved by two each time). The tmux pane's answers are tmux's.
REPEAT_ANSWERS = [b"\x1b[2;3R", b"\x1b[2;5R"]


def run(argv, cwd, env, keys, ready):
    """Bytes the program sends after each of keys, in a 80x25 pty, once the
    bytes ready have come (the start's fades are long and silent); the
    cursor questions answered as REPEAT_ANSWERS."""
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)

    answers = list(REPEAT_ANSWERS)

    def drain(quiet, until=b""):
        got = 0
        seen = b""
        last = time.monotonic()
        end = last + DEADLINE
        while time.monotonic() < end:
            ready, _, _ = select.select([master], [], [], quiet)
            if not ready:
                if not until and time.monotonic() - last >= quiet:
                    break
                continue
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            got += len(chunk)
            for _ in range(chunk.count(b"\x1b[6n")):
                if answers:
                    os.write(master, answers.pop(0))
            last = time.monotonic()
            if until:
                seen = (seen + chunk)[-4096:]
                if until in seen:
                    until = b""
        return got

    drain(QUIET, ready)
    counts = []
    for key in keys:
        os.write(master, key)
        counts.append(drain(QUIET))
    os.kill(pid, signal.SIGTERM)
    drain(0.2)
    os.close(master)
    os.waitpid(pid, 0)
    return counts


# The plan of keys: (name, quarven's key, less's key, times); each row of
# the table is the mean of its keys' bytes.
PLAN = (
    ("Down 1st", b"\x1b[B", b"j", 1),
    ("Down", b"\x1b[B", b"j", DOWNS),
    ("PgDn", b"\x1b[6~", b"f", PAGES),
    ("Up", b"\x1b[A", b"k", DOWNS),
    ("PgUp", b"\x1b[5~", b"b", PAGES),
    ("End", b"\x1b[F", b"G", 1),
    ("3 Ups", b"\x1b[A", b"k", 3),
    ("Home", b"\x1b[H", b"g", 1),
)
NAMES = [name for name, _, _, _ in PLAN]


def plan_keys(less):
    return [k for _, ours, theirs, n in PLAN for k in [theirs if less else ours] * n]


def summary(counts):
    """The mean bytes of each row of the plan (3 Ups: their sum)."""
    out, at = [], 0
    for name, _, _, n in PLAN:
        part = counts[at:at + n]
        at += n
        out.append(sum(part) if name == "3 Ups" else sum(part) / len(part))
    return out


def measure(folder, quarven, data):
    with open(os.path.join(folder, "QUARVEN.NFO"), "wb") as f:
        f.write(data)
    with open(os.path.join(folder, "nfo.txt"), "wb") as f:
        f.write(data.decode("cp437").replace("\r\n", "\n").encode())
    base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "HOME": folder, "LESSHISTFILE": "-"}
    keys = plan_keys(False)
    rows = []
    for label, colourterm in (("quarven, true colour", "truecolor"), ("quarven, 256 colours", "")):
        env = dict(base, COLORTERM=colourterm)
        rows.append((label, summary(run([quarven], folder, env, keys, b"KELMOR"))))
    if shutil.which("tmux"):
        # The floor for quarven's own screens, read back from a tmux pane.
        seen = screen_floor.screens(folder, quarven, keys, "KELMOR")
        floor = summary([screen_floor.floor_bytes(a, b) for a, b in zip(seen, seen[1:])])
        rows.append(("floor estimate", floor))
        for label, counts in rows[:2]:
            rows.append((label.replace("quarven", "to floor"),
                         [c / f if f else float("nan") for c, f in zip(counts, floor)]))
    if shutil.which("less"):
        # less's own keys for the same moves: a line, a screen, the end.
        less = summary(run(["less", "nfo.txt"], folder, base, plan_keys(True), b"nfo.txt"))
        rows.append(("less", less))
        for label, counts in rows[:2]:
            rows.append((label.replace("quarven", "to less"),
                         [c / l if l else float("nan") for c, l in zip(counts, less)]))
    return rows


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    quarven = os.path.abspath(os.path.join(build, "quarven"))
    if not os.access(quarven, os.X_OK):
        sys.exit("terminal_bytes: no %s; build first, or name the build folder" % quarven)
    folder = tempfile.mkdtemp(prefix="quarven-bytes-")
    names = NAMES
    try:
        for kind, data in files():
            print("bytes sent for one key, 80x25, %s, %d lines" % (kind, data.count(b"\n")))
            print("%-22s" % "" + "".join("%10s" % n for n in names))
            for label, values in measure(folder, quarven, data):
                form = "%10.2f" if label.startswith("to ") else "%10.0f"
                print("%-22s" % label + "".join(form % v for v in values))
            print()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
