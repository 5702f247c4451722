#!/usr/bin/env python3
"""Time from a signal to the end of the run: SIGTERM, SIGHUP and SIGINT at
each stage of a run on an 80x25 pseudo-terminal (the fades, the pause after
them, loading a 2 GB file, paging, a write blocked on a terminal that takes
nothing more, a transition of the effects demo, and as root a read of a
regular file that blocks), from kill() until wait() returns, with the exit
status.

Run by hand after a build:

    bench/signal_exit.py [BUILD_DIR] [RUNS]     (defaults: build, 3)

The goal is under 100 ms at every stage.
"""

import concurrent.futures
import os
import shutil
import statistics
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import signal_stages  # noqa: E402


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    scratch = tempfile.mkdtemp(prefix="quarven-signal-bench-")
    try:
        print("%-46s %-8s %8s %8s  %s" % ("stage", "signal", "median", "max", "status"))
        worst = 0.0
        stages = list(signal_stages.STAGES)
        if signal_stages.blocking_file_readable():
            stages.append(signal_stages.BLOCKED_READ)
        else:
            print("(a blocked read of a regular file: skipped, %s opens for root only)"
                  % signal_stages.KERNEL_LOG)
        for stage, program, fill, reach, _ in stages:
            for s in signal_stages.SIGNALS:
                # The runs of one case side by side: each waits mostly on its clock.
                with concurrent.futures.ThreadPoolExecutor(runs) as pool:
                    endings = []
                    for _ in range(runs):
                        folder = tempfile.mkdtemp(dir=scratch)
                        fill(folder)
                        endings.append(pool.submit(signal_stages.time_to_exit, build, program,
                                                   folder, reach, s))
                    endings = [e.result() for e in endings]
                ms = [e.seconds * 1000 for e in endings]
                worst = max(worst, max(ms))
                statuses = sorted({e.status for e in endings})
                print("%-46s %-8s %6.1f ms %6.1f ms  %s" % (stage, s.name, statistics.median(ms),
                                                             max(ms), statuses))
        print("slowest: %.1f ms (goal: under 100 ms)" % worst)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
