#!/usr/bin/env python3
"""Bytes sent to the terminal for one Down (the first and a second one, when
the scroll region is set already), one PgDn and one End: quarven
beside less, on the same 10000-line file, each in an 80x25 pseudo-terminal.

Run by hand after a build:

    bench/terminal_bytes.py [BUILD_DIR]        (default: build)

It writes the file as QUARVEN.NFO (code page 437) and as a UTF-8 copy for
less (the same pictures) in a scratch folder, starts each program under a
pty of its own, waits for its first page (quarven's title bar, less's
prompt), then sends each key and counts what comes back until the output
has been still for a moment. less gets its own keys for the same moves
(j, f, G); only the bytes that come back are compared.
quarven runs twice: with COLORTERM=truecolor and with 256 colours.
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

QUIET = 0.4  # seconds of silence that end a key's output
DEADLINE = 20.0
LINES = 10000


def nfo_bytes():
    """Lines like an information file's: frames, shades and text, 40-80 wide."""
    words = b"release crack group greets members courier supplier keygen patch notes".split()
    out = []
    for n in range(1, LINES + 1):
        text = b" ".join(words[(n * 7 + k) % len(words)] for k in range(n % 9 + 1))
        art = bytes([0xB0 + n % 3]) * (n % 11)
        line = b"\xba " + art + b" " + text + b" %d" % n
        line = line[:77].ljust(40 + n % 38) + b" \xba"
        out.append(line[:80])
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


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    quarven = os.path.abspath(os.path.join(build, "quarven"))
    if not os.access(quarven, os.X_OK):
        sys.exit("terminal_bytes: no %s; build first, or name the build folder" % quarven)
    folder = tempfile.mkdtemp(prefix="quarven-bytes-")
    try:
        data = nfo_bytes()
        with open(os.path.join(folder, "QUARVEN.NFO"), "wb") as f:
            f.write(data)
        with open(os.path.join(folder, "nfo.txt"), "wb") as f:
            f.write(data.decode("cp437").replace("\r\n", "\n").encode())
        base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
                "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "HOME": folder, "LESSHISTFILE": "-"}
        names = ["Down", "Down", "PgDn", "End"]
        rows = []
        for label, colourterm in (("quarven, true colour", "truecolor"), ("quarven, 256 colours", "")):
            env = dict(base, COLORTERM=colourterm)
            rows.append((label, run([quarven], folder, env, [b"\x1b[B", b"\x1b[B", b"\x1b[6~", b"\x1b[F"],
                                    b"KELMOR")))
        if shutil.which("less"):
            # less's own keys for the same moves: a line, a screen, the end.
            rows.append(("less", run(["less", "nfo.txt"], folder, base, [b"j", b"j", b"f", b"G"],
                                 b"nfo.txt")))
        print("bytes sent for one key, 80x25, %d lines" % LINES)
        print("%-22s" % "" + "".join("%8s" % n for n in names))
        for label, counts in rows:
            print("%-22s" % label + "".join("%8d" % c for c in counts))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
