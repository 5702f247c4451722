#!/usr/bin/env python3
"""Bytes sent to the terminal per key: the first Down (which sets the
scroll region), then the mean of 20 more Downs and of 10 PgDns, and one
End: quarven beside less, each in an 80x25 pseudo-terminal, on two kinds
of file of about 10000 lines:

- NFO art: the bundled sample over and over (box lines, shade, block and
  space runs);
- plain text: short lines of words, 20 to 50 characters.

Run by hand after a build:

    bench/terminal_bytes.py [BUILD_DIR]        (default: build)

It writes each file as QUARVEN.NFO (code page 437) and as a UTF-8 copy for
less (the same pictures) in a scratch folder, starts each program under a
pty of its own with TERM=xterm-256color, waits for its first page
(quarven's title bar, less's prompt), then sends each key and counts what
comes back until the output has been still for a moment. less gets its own
keys for the same moves (j, f, G); only the bytes that come back are
compared. quarven runs twice: with COLORTERM=truecolor and with 256
colours. The last rows give quarven's bytes over less's.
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

QUIET = 0.3  # seconds of silence that end a key's output
DEADLINE = 20.0
LINES = 10000
DOWNS, PAGES = 20, 10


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


def run(argv, cwd, env, keys, ready):
    """Bytes the program sends after each of keys, in a 80x25 pty, once the
    bytes ready have come (the start's fades are long and silent)."""
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)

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


def summary(counts):
    """First Down, mean Down, mean PgDn, End."""
    downs = counts[1:1 + DOWNS]
    pages = counts[1 + DOWNS:1 + DOWNS + PAGES]
    return [counts[0], sum(downs) / len(downs), sum(pages) / len(pages), counts[-1]]


def measure(folder, quarven, data):
    with open(os.path.join(folder, "QUARVEN.NFO"), "wb") as f:
        f.write(data)
    with open(os.path.join(folder, "nfo.txt"), "wb") as f:
        f.write(data.decode("cp437").replace("\r\n", "\n").encode())
    base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "HOME": folder, "LESSHISTFILE": "-"}
    down, page, end = b"\x1b[B", b"\x1b[6~", b"\x1b[F"
    keys = [down] * (1 + DOWNS) + [page] * PAGES + [end]
    rows = []
    for label, colourterm in (("quarven, true colour", "truecolor"), ("quarven, 256 colours", "")):
        env = dict(base, COLORTERM=colourterm)
        rows.append((label, summary(run([quarven], folder, env, keys, b"KELMOR"))))
    if shutil.which("less"):
        # less's own keys for the same moves: a line, a screen, the end.
        less_keys = [b"j"] * (1 + DOWNS) + [b"f"] * PAGES + [b"G"]
        less = summary(run(["less", "nfo.txt"], folder, base, less_keys, b"nfo.txt"))
        rows.append(("less", less))
        for label, counts in rows[:2]:
            rows.append((label.replace("quarven", "ratio"),
                         [c / l if l else float("nan") for c, l in zip(counts, less)]))
    return rows


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    quarven = os.path.abspath(os.path.join(build, "quarven"))
    if not os.access(quarven, os.X_OK):
        sys.exit("terminal_bytes: no %s; build first, or name the build folder" % quarven)
    folder = tempfile.mkdtemp(prefix="quarven-bytes-")
    names = ["Down 1st", "Down", "PgDn", "End"]
    try:
        for kind, data in (("NFO art", sample_repeated(LINES)), ("plain text", plain_text())):
            print("bytes sent for one key, 80x25, %s, %d lines" % (kind, data.count(b"\n")))
            print("%-22s" % "" + "".join("%10s" % n for n in names))
            for label, values in measure(folder, quarven, data):
                form = "%10.2f" if label.startswith("ratio") else "%10.0f"
                print("%-22s" % label + "".join(form % v for v in values))
            print()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
