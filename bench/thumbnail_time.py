#!/usr/bin/env python3
"""quarven --thumbnail 256, as a file manager runs it: the wall time of the
whole process (start, the viewer up to its first page, the area averaging,
the PNG file, the end), median and slowest of many runs, on the bundled
sample (a typical NFO file) and on files of 400 and 10000 lines (the
viewer loads every line it holds before the first page), and on a 1 MiB
file and a 4 GiB sparse one (one line of zeros): a file's size must not
cost. The goals are under 20 ms for a typical file, under 50 ms for the
4 GiB one.

    bench/thumbnail_time.py [BUILD_DIR] [RUNS]   (default: build, 50)
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import bench_files

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    quarven = os.path.abspath(os.path.join(build, "quarven"))
    with tempfile.TemporaryDirectory(prefix="quarven-thumbnail-bench-") as folder:
        files = [("the sample", os.path.join(HERE, "..", "samples", "QUARVEN.NFO"))]
        for lines in (400, 10000):
            path = os.path.join(folder, "%d.nfo" % lines)
            with open(path, "wb") as f:
                f.write(bench_files.sample_repeated(lines))
            files.append(("%d lines" % lines, path))
        for size, name in ((1 << 20, "1 MiB"), (4 << 30, "4 GiB")):
            path = os.path.join(folder, "%s.nfo" % name.replace(" ", ""))
            with open(path, "wb") as f:
                f.truncate(size)
            files.append((name + " zeros", path))
        out = os.path.join(folder, "thumbnail.png")
        for name, path in files:
            times = []
            for _ in range(runs):
                start = time.perf_counter()
                subprocess.run([quarven, "--thumbnail", "256", path, out], check=True,
                               stdin=subprocess.DEVNULL)
                times.append((time.perf_counter() - start) * 1000)
            print("thumbnail 256, %-11s median %5.1f ms, slowest %5.1f ms (%d runs)"
                  % (name + ":", statistics.median(times), max(times), runs))


if __name__ == "__main__":
    main()
