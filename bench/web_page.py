#!/usr/bin/env python3
"""The web page in headless Chromium: its transfer size (script and wasm,
gzip; the whole site), the time from navigation to the first page beyond
the program's own 128 frames of fades, the CPU time of the whole browser
while the page waits for a key, the pictures of the closing fade against
its 64 frames, and Lighthouse's accessibility and best-practices scores on
a phone and on a desktop, with every audit that is not passed.

Run: python3 bench/web_page.py [WEB_BUILD_DIR] [RUNS]   (after `make web`)"""

import functools
import gzip
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "tests")
LIGHTHOUSE = os.path.join(TESTS, "node_modules", "lighthouse", "cli", "index.js")
LIGHTHOUSE_CATEGORIES = "accessibility,best-practices"
FRAME_MS = 1000 / 70.087
START_FRAMES = 128  # the fade out of the DOS screen and the fade in of the first page
FADE_FRAMES = 64
IDLE_SECONDS = 5


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def descendants(pid):
    """The process's children, their children and so on."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (FileNotFoundError, ProcessLookupError):
                pass
    found, frontier = set(), {pid}
    while frontier:
        frontier = {child for child, parent in parents.items() if parent in frontier} - found
        found |= frontier
    return found


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a process or thread that has just ended
    return total / 1e9


def transfer_sizes(site):
    sizes = {}
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            sizes[name] = len(gzip.compress(f.read(), 9))
    return sizes


def one_run(url, chromium):
    driver = subprocess.Popen(["node", os.path.join(HERE, "web_page.mjs"), url, chromium],
                              cwd=TESTS, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        start = json.loads(driver.stdout.readline())
        pids = descendants(driver.pid)
        cpu, wall = cpu_seconds(pids), time.monotonic()
        time.sleep(IDLE_SECONDS)
        idle = (cpu_seconds(pids) - cpu) / (time.monotonic() - wall)
        driver.stdin.write("\n")
        driver.stdin.flush()
        fade = json.loads(driver.stdout.readline())
    finally:
        driver.wait(timeout=60)
    beyond = start["firstKeyWait"] - START_FRAMES * FRAME_MS
    times = fade["pictures"]
    gaps = [b - a for a, b in zip(times, times[1:])]
    return beyond, start["ready"], idle, len(times), gaps


def lighthouse(url, chromium, preset):
    """Lighthouse's scores by category and the titles of the audits not
    passed, with its phone profile (preset None) or its desktop one."""
    flags = ["--only-categories=" + LIGHTHOUSE_CATEGORIES, "--output=json", "--quiet",
             "--chrome-flags=--headless=new --disable-gpu --no-sandbox"]
    if preset:
        flags.append("--preset=" + preset)
    run = subprocess.run(["node", LIGHTHOUSE, url, *flags], cwd=TESTS, capture_output=True,
                         text=True, timeout=300, env=dict(os.environ, CHROME_PATH=chromium))
    if run.returncode != 0:
        return None, [run.stderr.strip().splitlines()[-1] if run.stderr.strip() else "failed"]
    report = json.loads(run.stdout)
    scores = {name: category["score"] for name, category in report["categories"].items()}
    failed = [audit["title"] for audit in report["audits"].values()
              if audit.get("scoreDisplayMode") in ("binary", "numeric")
              and audit.get("score") is not None and audit["score"] < 1]
    return scores, failed


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    site = os.path.join(build, "site")
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not os.path.isdir(site) or not chromium:
        print("web_page: needs `make web` and chromium; skipped")
        return
    sizes = transfer_sizes(site)
    program = sizes.get("quarven.js", 0) + sizes.get("quarven.wasm", 0)
    site_bytes = sum(sizes.values())
    print("transfer size, gzip -9: quarven.js + quarven.wasm %d bytes (%.1f KB); whole site "
          "(page, program, sample, icons, manifest, worker) %d bytes (%.1f KB)" % (
              program, program / 1024, site_bytes, site_bytes / 1024))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(QuietHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    try:
        if os.path.exists(LIGHTHOUSE):
            for preset in (None, "desktop"):
                scores, failed = lighthouse(url, chromium, preset)
                print("lighthouse (%s): %s%s" % (
                    preset or "phone",
                    ", ".join("%s %.2f" % item for item in scores.items()) if scores else "no scores",
                    "; not passed: " + "; ".join(failed) if failed else ""))
        else:
            print("lighthouse: needs npm ci --prefix tests; skipped")
        for run in range(runs):
            beyond, ready, idle, pictures, gaps = one_run(url, chromium)
            late = sum(1 for gap in gaps if gap > 1.5 * FRAME_MS)
            print("run %d: first page %.0f ms after navigation beyond the %d frames "
                  "(program ready at %.0f ms); CPU while waiting for a key %.2f %% of a core "
                  "(browser, all processes, %d s); closing fade: %d pictures for %d frames, "
                  "median gap %.1f ms, %d gaps over 1.5 frames" % (
                      run + 1, beyond, START_FRAMES, ready, 100 * idle, IDLE_SECONDS,
                      pictures, FADE_FRAMES, statistics.median(gaps) if gaps else 0, late))
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
