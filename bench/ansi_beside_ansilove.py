#!/usr/bin/env python3
"""quarven --png of ANSI art beside ansilove -b 9 on the same files: wall
time and peak memory (GNU time) of each, the best of a few runs. The goal
is quarven at least 5 times faster.

Run by hand after a build:

    bench/ansi_beside_ansilove.py [BUILD_DIR] [RUNS]   (default: build, 5)

The files are written in a scratch folder: a long scroll of colour art
(shaded blocks, colour changes every few cells, cursor moves; 2000 and 9000
rows, under the 10000 rows the viewer holds, so both draw the same rows)
and a page of iCE colours.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from picture_beside_ansilove import GNU_TIME, best  # noqa: E402


def wall(argv, cwd, runs):
    """The best wall time of a few runs, in seconds, to the microsecond
    (GNU time tells only hundredths)."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
        times.append(time.perf_counter() - start)
    return min(times)


def scroll(rows):
    out = [b"\x1b[2J"]
    for n in range(rows):
        line = []
        for c in range(0, 72, 4):
            line.append(b"\x1b[%d;%d;%dm" % ((n + c) % 2, 30 + (n * 3 + c) % 8, 40 + (n + c // 4) % 8))
            line.append(bytes([0xb0 + (n + c) % 4, 0xdb, 0xdc, 0xdf]))
        line.append(b"\x1b[0m\x1b[2C%04d" % (n % 10000))
        out.append(b"".join(line) + b"\r\n")
    return b"".join(out)


def ice_page(rows):
    out = []
    for n in range(rows):
        out.append(b"".join(b"\x1b[0;5;%d;%dm\xb1\xb2" % (30 + c % 8, 40 + (c + n) % 8)
                            for c in range(40)) + b"\r\n")
    record = (b"SAUCE00" + b"iCE".ljust(35) + b"bench".ljust(20) + b"quarven".ljust(20) +
              b"20270103" + b"\0\0\0\0\x01\x01\x50\0" + bytes([rows % 256, rows // 256]) +
              b"\0" * 4 + b"\0\x01" + b"IBM VGA".ljust(22, b"\0"))
    return b"".join(out) + b"\x1a" + record


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    quarven = os.path.abspath(os.path.join(build, "quarven"))
    ansilove = shutil.which("ansilove")
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit("%s is missing: install Debian's package time" % GNU_TIME)
    if not ansilove:
        sys.exit("ansilove is not installed: nothing to compare with")
    folder = tempfile.mkdtemp(prefix="quarven-bench-")
    try:
        files = [("2000-row scroll", "scroll.ans", scroll(2000), []),
                 ("9000-row scroll", "long.ans", scroll(9000), []),
                 ("500-row iCE page", "ice.ans", ice_page(500), ["-i"])]
        print("best of %d runs; ansilove at 9-dot cells (-b 9)" % runs)
        print("%-18s %-10s %10s %10s" % ("file", "program", "seconds", "peak MB"))
        for label, name, data, flags in files:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
            q_argv = [quarven, "--png", "q.png", name]
            a_argv = [ansilove, "-q", "-b", "9", *flags, "-o", "a.png", name]
            q = (wall(q_argv, folder, runs), best(q_argv, folder, 1)[1])
            a = (wall(a_argv, folder, runs), best(a_argv, folder, 1)[1])
            print("%-18s %-10s %10.3f %10.1f" % (label, "quarven", q[0], q[1]))
            print("%-18s %-10s %10.3f %10.1f" % ("", "ansilove", a[0], a[1]))
            print("%-18s ansilove / quarven: %.1fx the time, %.1fx the memory" % (
                "", a[0] / max(q[0], 0.001), a[1] / q[1]))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
