#!/usr/bin/env python3
"""CPU time of quarven-window against wall time under a virtual X display:
during the closing fade (its first 0.8 s of 64 frames of changing picture,
presented at the display's 70 Hz) and while it waits for a key. The X server's own CPU time
over the same spans is given beside it.

Run: python3 bench/raster_window_cpu.py [BUILD_DIR] [RUNS]"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "window"))
import window_support as ws  # noqa: E402

FIXTURE = b"".join(b"\xdb\xb2\xb1\xb0 LINE %02d \xc4\xc4\xc5\xc4\xc4 QUARVEN 0123456789\r\n" % i
                   for i in range(60))
IDLE_SECONDS = 3
FADE_SECONDS = 0.8


def cpu_seconds(pid):
    """CPU time of all the process's threads, from the scheduler's count in ns."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that has just ended
    return total / 1e9


def share(pid, server_pid, seconds):
    """The process's and the X server's CPU time over the next seconds,
    each as a share of the wall time."""
    cpu, server, wall = cpu_seconds(pid), cpu_seconds(server_pid), time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - wall
    return (cpu_seconds(pid) - cpu) / wall, (cpu_seconds(server_pid) - server) / wall


def one_run(display, server_pid, folder, build):
    env = dict(os.environ, DISPLAY=display)
    process = subprocess.Popen([os.path.join(build, "quarven-window")], cwd=folder, env=env)
    try:
        window = ws.find_window(display, process)
        first_page = os.path.join(folder, "pictures")
        subprocess.run([os.path.join(build, "quarven-trace"), "--png", first_page], cwd=folder,
                       stdout=subprocess.DEVNULL, timeout=60)
        picture = ws.read_png(os.path.join(first_page, "0001-key.png"))
        shutil.rmtree(first_page)
        wrong, _ = ws.wait_for_picture(display, window, picture)
        if wrong:
            raise RuntimeError("the window never showed the first page")

        idle = share(process.pid, server_pid, IDLE_SECONDS)
        ws.press(display, window, "Escape")
        # The fade takes 64 frames, 0.913 s; measure well within it.
        fade = share(process.pid, server_pid, FADE_SECONDS)
        process.wait(20)
        return idle, fade
    finally:
        ws.stop(process)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    folder = tempfile.mkdtemp(prefix="quarven-window-cpu-")
    try:
        with open(os.path.join(folder, "QUARVEN.NFO"), "wb") as f:
            f.write(FIXTURE)
        with ws.virtual_display() as (display, server_pid):
            results = [one_run(display, server_pid, folder, build) for _ in range(runs)]
    finally:
        shutil.rmtree(folder, True)
    for i, (idle, fade) in enumerate(results, 1):
        print(f"run {i}: closing fade: window {100 * fade[0]:.1f}% CPU, "
              f"X server {100 * fade[1]:.1f}%; waiting for a key: window {100 * idle[0]:.1f}%, "
              f"X server {100 * idle[1]:.1f}%")
    mean = sum(fade[0] for _, fade in results) / runs
    print(f"mean window CPU during the fade: {100 * mean:.1f}% of wall time (target under 10%)")


if __name__ == "__main__":
    main()
