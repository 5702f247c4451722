#!/usr/bin/env python3
"""Start-up's cost, beside the figures of another build (the commit before
the display seam, say) where one is given:

- resident memory at the first page of the text display (the bundled
  sample, 80x25, in a pseudo-terminal), goal <= 5.5 MB;
- resident memory at the first page after a 64 MiB stream (standard input),
  goal <= 12 MB;
- a small --png (the sample), median wall time, goal <= 3.5 ms (to a new
  file; and over an older picture, which waits for the disk first);
- a batch of 500 small files through --png against ansilove's time for the
  same files, goal <= 0.25.

    bench/startup.py [BUILD_DIR] [BASELINE_BUILD_DIR]   (default: build)
"""

import fcntl
import os
import pty
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "samples", "QUARVEN.NFO")
TITLE = b"QUARVEN"
SETTLE_S = 2.5  # the opening fade, and then some
PNG_RUNS = 50
BATCH = 500
STREAM_BYTES = 64 << 20


def resident_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def first_page_rss(quarven, argv, feed=None):
    """VmRSS once the first page has stood for a while."""
    pid, master = pty.fork()
    if pid == 0:
        if feed is not None:
            os.dup2(feed[0], 0)
        os.execve(quarven, [quarven, *argv], dict(os.environ, TERM="xterm-256color"))
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    if feed is not None:
        os.close(feed[0])
    seen, deadline = b"", time.monotonic() + 60
    while TITLE not in seen and time.monotonic() < deadline:
        try:
            seen += os.read(master, 65536)
        except OSError:
            break
    end = time.monotonic() + SETTLE_S
    while time.monotonic() < end:  # keep the terminal drained
        try:
            import select
            if select.select([master], [], [], 0.05)[0]:
                os.read(master, 65536)
        except OSError:
            break
    rss = resident_mb(pid)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(master)
    return rss


def stream_rss(quarven):
    reading, writing = os.pipe()

    def write():
        chunk = (b"a line of a long stream " * 3 + b"\r\n") * 512
        left = STREAM_BYTES
        try:
            while left > 0:
                left -= os.write(writing, chunk[:left])
        except OSError:
            pass
        os.close(writing)

    writer = threading.Thread(target=write)
    writer.start()
    rss = first_page_rss(quarven, ["-"], feed=(reading, writing))
    writer.join()
    return rss


def png_ms(quarven, folder, replacing):
    """Median wall time of a --png of the sample to a new file, or over the
    picture of the run before (which waits for the disk first)."""
    times = []
    for n in range(PNG_RUNS):
        out = "q.png" if replacing else "q%d.png" % n
        start = time.perf_counter()
        subprocess.run([quarven, "--png", out, SAMPLE], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def batch_s(argv_for, files, folder):
    start = time.perf_counter()
    for name in files:
        subprocess.run(argv_for(name), cwd=folder, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def figures(build, folder, files, ansilove_s):
    quarven = os.path.abspath(os.path.join(build, "quarven"))
    row = {"rss": first_page_rss(quarven, [SAMPLE]), "stream": stream_rss(quarven),
           "png": png_ms(quarven, folder, False), "replace": png_ms(quarven, folder, True)}
    q = batch_s(lambda n: [quarven, "--png", n + ".png", n], files, folder)
    row["batch"] = q / ansilove_s if ansilove_s else float("nan")
    return row


def main():
    builds = sys.argv[1:] or ["build"]
    folder = tempfile.mkdtemp(prefix="quarven-startup-bench-")
    try:
        with open(SAMPLE, "rb") as f:
            sample = f.read()
        files = []
        for n in range(BATCH):
            name = "f%03d.nfo" % n
            with open(os.path.join(folder, name), "wb") as f:
                f.write(sample.replace(b"QUARVEN", b"Q%06d" % n, 1))
            files.append(name)
        ansilove = shutil.which("ansilove")
        ansilove_s = batch_s(lambda n: [ansilove, "-o", n + ".a.png", n], files, folder) \
            if ansilove else None
        print("%-30s %12s %13s %9s %13s %15s" % ("build", "RSS page MB", "RSS 64MiB MB",
                                                "--png ms", "replacing ms", "500 / ansilove"))
        print("%-30s %12s %13s %9s %13s %15s" % ("goal", "<= 5.5", "<= 12", "<= 3.5", "",
                                                "<= 0.25"))
        for build in builds:
            r = figures(build, folder, files, ansilove_s)
            print("%-30s %12.1f %13.1f %9.2f %13.2f %15.2f" % (
                build[-30:], r["rss"], r["stream"], r["png"], r["replace"], r["batch"]))
        if not ansilove:
            print("ansilove is not installed: no batch ratio")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
