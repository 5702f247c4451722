#!/usr/bin/env python3
"""quarven --pixels against the text display: bytes sent to the terminal
per Down, per PgDn, for one End and per frame of the closing fade, with
sixel images and with the kitty graphics protocol, and how soon Esc ends
the run on a terminal that reads only 256 KB a second (sixel).

The kitty display keeps each text row as an image in the terminal: a key
moves the rows' placements and sends only rows it has not sent before, or
no longer holds (it keeps those of about two pages besides the one shown).
The sample repeats every 88 lines, so later PgDns find some of their rows
held; the first PgDn ("PgDn, new") brings only rows never shown before.

Run by hand after a build:

    bench/sixel_bytes.py [BUILD_DIR] [RUNS]      (default: build, 3)

The sixel display scrolls the page in a scroll region, and sends only the
rows new to it, where the terminal says it is one that moves its images
with its text there (mlterm); elsewhere (xterm, foot, a terminal that does
not name itself) it sends the rows that changed. The sixel figures are
given for each: the pseudo-terminal answers XTVERSION and DA2 as the
terminal named would, and scrolls the pixels of the region as mlterm does.

Each program runs in an 80x25 pseudo-terminal of 9x16-pixel cells that
answers as a sixel terminal, or as a kitty-graphics one
(tests/support/sixel_pty.py), on the bundled
sample repeated to about 10000 lines. After the first page each key's bytes
are counted until the output has been still for 0.3 s: the mean of 20
Downs and of 10 PgDns (and the first of them alone), then End. Esc starts the closing fade (64 frames of
the 70.087 Hz clock, 0.91 s); its bytes are given per frame, with the count
of sixel images sent (one for each frame whose picture differs from the one
before: 42 for the sample's colours, whose brightest value is 42 of 63),
and the fade's bytes a second.

On the slow terminal the reader takes at most 256 KB a second, so the
program's writes find the terminal full: from Esc, the time until the
program ends and until the reader has the last byte (the cleared screen),
the worst of RUNS runs, with the sixel images of the fade that went out;
and the same at 32 KB a second, where most of them are dropped.
"""

import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from bench_files import sample_repeated  # noqa: E402
from sixel_pty import IMAGE, Answers, SixelPty  # noqa: E402

LINES = 10000
DOWNS, PAGES = 20, 10
QUIET = 0.3
SLOW = 256 * 1024
SLOWER = 32 * 1024  # where most of the fade's pictures must be dropped
FADE_FRAMES = 64
FADE_SECONDS = FADE_FRAMES / 70.087
KITTY_IMAGE = b"\x1b_Ga=T"


def start(build, folder, pixels, rate=None, kitty=False, identity=None):
    argv = [os.path.join(build, "quarven")] + (["--pixels"] if pixels else [])
    pty = SixelPty(argv, folder, bytes_per_second=rate,
                   answers=Answers(sixel=not kitty, kitty=kitty, identity=identity),
                   env={"TERM": "xterm-256color", "COLORTERM": "truecolor"})
    first = KITTY_IMAGE if kitty else b"\x1bP" if pixels else b"QUARVEN NFO FILE VIEWER"
    pty.wait_for(first, timeout=30)
    pty.wait_quiet(1.0, timeout=60)
    return pty


def per_key(build, folder, pixels, kitty=False, identity=None):
    pty = start(build, folder, pixels, kitty=kitty, identity=identity)
    counts = {}
    for key, times in (("Down", DOWNS), ("PgDn", PAGES), ("End", 1)):
        total = 0
        for time_ in range(times):
            before = len(pty.output())
            pty.send(key)
            total += len(pty.wait_quiet(QUIET)) - before
            if time_ == 0:
                counts[key + ", new"] = total
        counts[key] = total / times
    before = pty.output()
    pty.send("Esc")
    pty.wait_exit()
    fade = pty.output()[len(before):]
    counts["fade frame"] = len(fade) / FADE_FRAMES
    counts["fade KB/s"] = len(fade) / FADE_SECONDS / 1024
    counts["frames"] = fade.count(KITTY_IMAGE) if kitty else len(IMAGE.findall(fade))
    pty.close()
    return counts


def slow_esc(build, folder, rate):
    pty = start(build, folder, True, rate)
    before = len(pty.output())
    pty.send("Esc")
    sent = time.monotonic()
    pty.process.wait(30)
    ended = time.monotonic() - sent
    pty.wait_exit()
    with pty.lock:
        last = pty.chunks[-1][0] - sent
    frames = len(IMAGE.findall(pty.output()[before:]))
    pty.close()
    return ended, last, frames


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    folder = tempfile.mkdtemp(prefix="quarven-sixel-bench-")
    try:
        with open(os.path.join(folder, "QUARVEN.NFO"), "wb") as f:
            f.write(sample_repeated(LINES))
        text = per_key(build, folder, False)
        pixels = per_key(build, folder, True, identity="xterm")
        scrolled = per_key(build, folder, True, identity="mlterm")
        kitty = per_key(build, folder, True, kitty=True)
        print("bytes to an 80x25 terminal of 9x16 cells, the sample repeated to %d lines" % LINES)
        print("sixel: as xterm (foot, an unnamed terminal alike: changed rows), as mlterm "
              "(scrolled in a region)")
        print("%-12s %14s %14s %14s %14s %8s" % ("", "text (24-bit)", "sixel xterm",
                                                 "sixel mlterm", "kitty", "kitty/sixel"))
        for key in ("Down", "PgDn", "PgDn, new", "End", "fade frame", "fade KB/s"):
            print("%-12s %14.0f %14.0f %14.0f %14.0f %8.2f" %
                  (key, text[key], pixels[key], scrolled[key], kitty[key],
                   kitty[key] / max(pixels[key], 1)))
        print("images in the fade: %d sixel (%d as mlterm), %d kitty, for its %d frames" %
              (pixels["frames"], scrolled["frames"], kitty["frames"], FADE_FRAMES))
        for rate in (SLOW, SLOWER):
            worst = max(slow_esc(build, folder, rate) for _ in range(runs))
            print("reading %d KB/s: Esc to the end of the run %.2f s, to the last byte read "
                  "%.2f s (worst of %d), %d sixel images in the fade" %
                  (rate // 1024, worst[0], worst[1], runs, worst[2]))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
