#!/usr/bin/env python3
"""quarven --png beside ansilove on the same 12000-line file: wall time and
peak memory (the largest resident set, from GNU time) of each, the best of a
few runs.

Run by hand after a build:

    bench/picture_beside_ansilove.py [BUILD_DIR] [RUNS]   (default: build, 5)

quarven draws the 10000 lines it holds (a picture of 720x160000 dots),
ansilove all 12000 (its own font, 8-dot cells). The file is written in a
scratch folder: frames, shades and text like an information file's.
"""

import os
import shutil
import subprocess
import sys
import tempfile

LINES = 12000
GNU_TIME = "/usr/bin/time"  # Debian's package time


def nfo_bytes():
    words = b"release group greets members courier supplier patch notes".split()
    out = []
    for n in range(1, LINES + 1):
        text = b" ".join(words[(n * 7 + k) % len(words)] for k in range(n % 9 + 1))
        art = bytes([0xB0 + n % 3]) * (n % 11) + b"\xc4\xcd" * (n % 5)
        line = (b"\xba " + art + b" " + text + b" %d" % n)[:77].ljust(40 + n % 38) + b" \xba"
        out.append(line[:80])
    return b"\r\n".join(out) + b"\r\n"


def measure(argv, cwd):
    """Seconds of wall time and the peak resident set in MB of one run, as
    GNU time reports them (a child of this script would count the script's
    own pages from before its exec in its peak)."""
    report = os.path.join(cwd, "time.txt")
    done = subprocess.run([GNU_TIME, "-f", "%e %M", "-o", report, *argv], cwd=cwd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if done.returncode != 0:
        sys.exit("%s failed (status %d)" % (argv[0], done.returncode))
    with open(report) as f:
        seconds, kb = f.read().split()
    return float(seconds), int(kb) / 1024.0


def best(argv, cwd, runs):
    results = [measure(argv, cwd) for _ in range(runs)]
    return min(r[0] for r in results), min(r[1] for r in results)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    quarven = os.path.abspath(os.path.join(build, "quarven"))
    ansilove = shutil.which("ansilove")
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit("%s is missing: install Debian's package time" % GNU_TIME)
    folder = tempfile.mkdtemp(prefix="quarven-bench-")
    try:
        with open(os.path.join(folder, "big.nfo"), "wb") as f:
            f.write(nfo_bytes())
        rows = [("quarven --png", best([quarven, "--png", "q.png", "big.nfo"], folder, runs))]
        if ansilove:
            rows.append(("ansilove", best([ansilove, "-o", "a.png", "big.nfo"], folder, runs)))
        print("%d-line file, best of %d runs" % (LINES, runs))
        print("%-16s %10s %12s" % ("program", "seconds", "peak MB"))
        for name, (seconds, mb) in rows:
            print("%-16s %10.3f %12.1f" % (name, seconds, mb))
        if ansilove:
            (qs, qm), (a_s, am) = rows[0][1], rows[1][1]
            print("ansilove / quarven: %.1fx the time, %.1fx the memory" % (a_s / qs, am / qm))
        else:
            print("ansilove is not installed: nothing to compare with")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
