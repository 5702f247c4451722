#!/usr/bin/env python3
"""quarven's CPU time during its closing 64-frame fade against the fade's
wall time, on the bundled sample in a pseudo-terminal with 24-bit colour
(every frame of the fade recolours the screen), 80x25 or larger (the
picture centred in its border).

Run by hand after a build:

    bench/terminal_fade_cpu.py [BUILD_DIR] [RUNS] [COLUMNSxROWS]
                                              (defaults: build, 3, 80x25)

It waits for the first page, sends Esc, and measures from then until the
program has ended: wall time, and the process's user plus system time from
/proc at Esc and from wait4() at the end. The fade is 64 frames of the
70.087 Hz clock, 913 ms; the lone Esc is taken after 50 ms.
"""

import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def read_until(fd, marker, deadline=20.0):
    seen = b""
    end = time.monotonic() + deadline
    while marker not in seen:
        if time.monotonic() > end:
            raise SystemExit("quarven did not show its first page")
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            seen += os.read(fd, 65536)
    return seen


def one_run(quarven, columns, rows):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(os.path.join(ROOT, "samples"))
        os.environ["COLORTERM"] = "truecolor"
        os.execv(quarven, [quarven])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    read_until(fd, b"CODED BY KELMOR")
    time.sleep(0.3)
    while select.select([fd], [], [], 0.05)[0]:
        os.read(fd, 65536)
    start_cpu = cpu_seconds(pid)
    start = time.monotonic()
    os.write(fd, b"\x1b")
    while True:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                os.read(fd, 65536)
            except OSError:
                break
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done:
            break
    if not done:
        done, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    cpu = usage.ru_utime + usage.ru_stime - start_cpu
    os.close(fd)
    return wall, cpu


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    columns, rows = map(int, (sys.argv[3] if len(sys.argv) > 3 else "80x25").split("x"))
    quarven = os.path.abspath(os.path.join(build, "quarven"))
    shares = []
    for n in range(1, runs + 1):
        wall, cpu = one_run(quarven, columns, rows)
        shares.append(100 * cpu / wall)
        print("run %d: Esc to exit %.0f ms, CPU %.0f ms, %.1f%% of wall time" %
              (n, wall * 1000, cpu * 1000, shares[-1]))
    print("mean CPU during the closing fade, %dx%d: %.1f%% of wall time (goal under 5%%)" %
          (columns, rows, sum(shares) / len(shares)))


main()
