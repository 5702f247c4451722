#!/usr/bin/env python3
"""How soon quarven refuses a stream it has nowhere to show: `sleep 1000 |
setsid -w quarven` (no controlling terminal) must end with exit 1 and its
reason in under 100 ms, without waiting on the pipe. Median and slowest of
RUNS runs.

    bench/look_before_reading.py [BUILD_DIR] [RUNS]   (default: build, 20)
"""

import os
import statistics
import subprocess
import sys
import time


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    quarven = os.path.abspath(os.path.join(build, "quarven"))
    times = []
    for _ in range(runs):
        writer = subprocess.Popen(["sleep", "1000"], stdout=subprocess.PIPE)
        start = time.perf_counter()
        done = subprocess.run(["setsid", "-w", quarven], stdin=writer.stdout,
                              capture_output=True, timeout=60)
        times.append((time.perf_counter() - start) * 1000)
        writer.kill()
        writer.wait()
        writer.stdout.close()
        if done.returncode != 1:
            sys.exit("exit %d, not 1: %s" % (done.returncode, done.stderr.decode()))
    print("sleep 1000 | setsid -w quarven: exit 1 in median %.1f ms, slowest %.1f ms (%d runs)"
          % (statistics.median(times), max(times), runs))


if __name__ == "__main__":
    main()
