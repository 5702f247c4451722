#!/usr/bin/env python3
"""quarven --pixels in real picture terminals under a virtual X display:
xterm -ti vt340 and mlterm (sixel), kitty (its graphics protocol). Each window's screenshot is held
against the picture quarven-trace --png draws of the same state (every
pixel within 3 per channel), the picture centred in the window and the
rest black: the first page, after each of three Downs, after End, and during
the closing fade (a whole frame of it: the first page's dots in one
palette, each colour dimmed alike). Where the terminal scrolls its images
in a region (mlterm, in cells of 8x16 whose rows meet the picture's), the
same after each of Downs, Ups, PgDn and End, and again once the window is
redrawn whole, with the scroll seen in what the program wrote. In kitty,
after 500 keys and a resize, the images it still holds are counted
(kitty_relay.py asks it for each one sent): no more than the display keeps."""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "window"))
import test_main  # noqa: E402
import window_support as ws  # noqa: E402
from sixel_pty import area_average, mean_error  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build")))
SOURCE = os.environ.get("QUARVEN_SOURCE", os.path.join(HERE, "../.."))
TOOLS = ("Xvfb", "xdotool", "import")
TOLERANCE = 3
RELAY = os.path.join(HERE, "..", "kitty", "kitty_relay.py")
# The images the kitty display may leave in the terminal: a page of bands
# shown, two more kept.
KITTY_MOST_IMAGES = 3 * 25
# quarven-trace's names of keys, and xdotool's.
XDOTOOL_KEYS = {"Down": "Down", "Up": "Up", "PgDn": "Next", "PgUp": "Prior", "End": "End",
                "Home": "Home"}

# mlterm in cells of 8x16, 26 rows: the picture 8 pixels below the top, so
# that a scroll of one row moves the page by one of its text rows and the
# rows at the page's edges are part page, part bar. The keys scrolled, each
# checked after it.
SCROLLING = ("mlterm", ["mlterm", "--geometry=96x26+0+0", "--fontsize=13", "--title=QUARVEN",
                        "--border=0", "--sb=false", "-e"])
SCROLL_KEYS = ("Down", "Down", "Down", "Up", "Up", "PgDn", "Down", "End", "Up", "Up")

# (terminal, its command line up to the program it runs, environment). Each
# window is larger than the picture at scale 1 and smaller than at scale 2.
TERMINALS = [
    ("xterm", ["xterm", "-ti", "vt340", "-b", "0", "-geometry", "130x32+0+0", "-title", "QUARVEN",
               "-e"], {}),
    ("mlterm", ["mlterm", "--geometry=96x28+0+0", "--title=QUARVEN", "--border=0", "--sb=false",
                "-e"], {}),
    # kitty (graphics protocol) draws with OpenGL: Mesa's software renderer here.
    ("kitty", ["kitty", "--config", "NONE", "-o", "initial_window_width=800", "-o",
               "initial_window_height=500", "-o", "remember_window_size=no", "--title", "QUARVEN"],
     {"LIBGL_ALWAYS_SOFTWARE": "1"}),
]
KITTY = TERMINALS[2]


def placed(shot, picture):
    """The expected row y of the screenshot: the picture centred, the rest black."""
    left, top = (shot.width - picture.width) // 2, (shot.height - picture.height) // 2

    def row(y):
        expected = bytearray(3 * shot.width)
        if 0 <= y - top < picture.height:
            expected[3 * left:3 * (left + picture.width)] = picture.row(y - top)
        return expected
    return row


def differences(shot, picture):
    """Pixels of the screenshot off by more than TOLERANCE in a channel."""
    expected = placed(shot, picture)
    wrong = 0
    for y in range(shot.height):
        row, want = shot.row(y), expected(y)
        if row != want:
            far = [i for i, (a, b) in enumerate(zip(row, want)) if abs(a - b) > TOLERANCE]
            wrong += len({i // 3 for i in far})
    return wrong


def six_bits(value):
    return (value * 63 + 127) // 255


def eight_bits(value):
    return (value * 255 + 31) // 63


def fade_frame(shot, picture):
    """Whether the screenshot is a frame of a fade of the picture to black:
    every colour of the picture shows as one colour, each DAC component the
    same number of units lower (down to 0), some but not all the way."""
    expected = placed(shot, picture)
    palette = {}
    for y in range(shot.height):
        row, want = shot.row(y), expected(y)
        for x in range(0, 3 * shot.width, 3):
            source, seen = bytes(want[x:x + 3]), row[x:x + 3]
            if palette.setdefault(source, seen) != seen:
                return False
    if not any(any(seen) for seen in palette.values()):
        return False  # black: no frame of the fade tells itself from another
    return any(all(abs(seen[c] - eight_bits(max(0, six_bits(source[c]) - units))) <= TOLERANCE
                   for source, seen in palette.items() for c in range(3))
               for units in range(1, 63))


class RealTerminals(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-terminals-")
        shutil.copy(os.path.join(SOURCE, "samples", "QUARVEN.NFO"), self.folder)
        subprocess.run([os.path.join(BIN, "quarven-trace"), "--png", "trace", "Down", "Down",
                        "Down", "End", "Esc"], cwd=self.folder, stdout=subprocess.DEVNULL,
                       check=True, timeout=60)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def wait_picture(self, display, window, name, timeout=20, folder=None):
        picture = ws.read_png(os.path.join(folder or self.folder, "trace", name))
        deadline = time.monotonic() + timeout
        while True:
            shot = ws.screenshot(display, window)
            wrong = differences(shot, picture)
            if wrong == 0 or time.monotonic() > deadline:
                return wrong, shot
            time.sleep(0.3)

    def test_the_windows_show_the_trace_pictures(self):
        missing = [t for t in TOOLS + tuple(c[1][0] for c in TERMINALS) if not shutil.which(t)]
        for name, command, environment in TERMINALS:
            with self.subTest(name):
                if [t for t in TOOLS + (command[0],) if not shutil.which(t)]:
                    continue
                self.check(command, environment)
        if missing:
            self.skipTest("not installed: " + ", ".join(missing))

    def test_a_default_xterm_shows_the_picture_scaled_down(self):
        # 80x24 cells of 6x13 (480x312 without the border): the first page
        # averaged down to 480x266, centred, within a few steps a channel.
        missing = [t for t in TOOLS + ("xterm",) if not shutil.which(t)]
        if missing:
            self.skipTest("not installed: " + ", ".join(missing))
        picture = ws.read_png(os.path.join(self.folder, "trace", "0001-key.png"))
        expected = area_average((picture.width, picture.height, picture.rgb), 480, 266)
        status = os.path.join(self.folder, "status")
        script = ("%s --pixels 2>stderr; echo $? >status.new; mv status.new status; "
                  "exec sleep 600" % os.path.join(BIN, "quarven"))
        with ws.virtual_display(1024, 768) as (display, _):
            terminal = subprocess.Popen(
                ["xterm", "-ti", "vt340", "-b", "0", "-geometry", "80x24+0+0", "-title", "QUARVEN",
                 "-e", "sh", "-c", script], cwd=self.folder, env=dict(os.environ, DISPLAY=display),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                window = ws.find_window(display, terminal)
                deadline = time.monotonic() + 20
                while True:
                    shot = ws.screenshot(display, window)
                    self.assertEqual((shot.width, shot.height), (480, 312))
                    error = mean_error(shot.rgb, shot.width, expected, 0, (312 - 266) // 2)
                    if error < 5 or time.monotonic() > deadline:
                        break
                    time.sleep(0.3)
                self.assertLess(error, 5, "not the first page averaged down")
                ws.press(display, window, "Escape")
                deadline = time.monotonic() + 30
                while not os.path.exists(status) and time.monotonic() < deadline:
                    time.sleep(0.1)
                with open(os.path.join(self.folder, "stderr")) as f:
                    self.assertIn("scaled down to 480x266 by area averaging", f.read())
            finally:
                ws.stop(terminal)

    def test_a_terminal_that_scrolls_images_shows_the_trace_after_each_scroll(self):
        name, command = SCROLLING
        missing = [t for t in TOOLS + (name, "strace") if not shutil.which(t)]
        if missing:
            self.skipTest("not installed: " + ", ".join(missing))
        scrolled = os.path.join(self.folder, "scrolled")
        os.mkdir(scrolled)
        shutil.copy(os.path.join(SOURCE, "samples", "QUARVEN.NFO"), scrolled)
        subprocess.run([os.path.join(BIN, "quarven-trace"), "--png", "trace"] + list(SCROLL_KEYS) +
                       ["Esc"], cwd=scrolled, stdout=subprocess.DEVNULL, check=True, timeout=60)
        status = os.path.join(self.folder, "status")
        # strace keeps the start of each write, to see that the program scrolled.
        # The sanitizer build's leak check cannot run under ptrace: it is off there.
        script = ("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
                  "strace -qq -o written -e trace=write -s 32 %s --pixels 2>stderr; "
                  "echo $? >status.new; mv status.new status; exec sleep 600" %
                  os.path.join(BIN, "quarven"))
        with ws.virtual_display(1024, 768) as (display, _):
            terminal = subprocess.Popen(
                command + ["sh", "-c", script], cwd=self.folder,
                env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            try:
                window = ws.find_window(display, terminal)
                wrong, _ = self.wait_picture(display, window, "0001-key.png", folder=scrolled)
                self.assertEqual(wrong, 0, "first page: pixels differ from the trace's picture")
                for number, key in enumerate(SCROLL_KEYS, 2):
                    picture = "%04d-key.png" % number
                    ws.press(display, window, XDOTOOL_KEYS[key])
                    wrong, _ = self.wait_picture(display, window, picture, folder=scrolled)
                    self.assertEqual(wrong, 0, "after %s (%s): pixels differ" % (key, picture))
                    # Redrawn whole, the window shows what the terminal holds.
                    ws.xdotool(display, "windowunmap", "--sync", window)
                    ws.xdotool(display, "windowmap", "--sync", window)
                    wrong, _ = self.wait_picture(display, window, picture, folder=scrolled)
                    self.assertEqual(wrong, 0, "after %s (%s), redrawn: pixels differ" %
                                     (key, picture))
                ws.press(display, window, "Escape")
                deadline = time.monotonic() + 20
                while not os.path.exists(status) and time.monotonic() < deadline:
                    time.sleep(0.1)
                with open(status) as f:
                    self.assertEqual(f.read().strip(), "0")
                with open(os.path.join(self.folder, "written"), "rb") as f:
                    written = f.read()
                self.assertIn(b"\\33[1S", written, "no scroll up in what the program wrote")
                self.assertIn(b"\\33[1T", written, "no scroll down in what the program wrote")
            finally:
                ws.stop(terminal)

    def test_kitty_holds_few_images_after_many_keys(self):
        # 500 keys over 600 lines, each line different, and a resize half
        # way: the bands the display sends outnumber by far those it may
        # keep, yet kitty holds no more than that, and shows the trace's
        # pictures.
        name, command, environment = KITTY
        missing = [t for t in TOOLS + (command[0],) if not shutil.which(t)]
        if missing:
            self.skipTest("not installed: " + ", ".join(missing))
        folder = os.path.join(self.folder, "many")
        os.mkdir(folder)
        words = "alpha beta gamma delta kilo lima mike oscar papa romeo sierra tango".split()
        pick = random.Random(26)
        with open(os.path.join(folder, "QUARVEN.NFO"), "w") as f:
            for line in range(600):
                f.write("%04d %s\r\n" % (line, " ".join(pick.choice(words)
                                                      for _ in range(pick.randint(1, 9)))))
        keys = pick.choices(list(XDOTOOL_KEYS), weights=[4, 3, 2, 2, 1, 1], k=500)
        subprocess.run([os.path.join(BIN, "quarven-trace"), "--png", "trace"] + keys + ["Esc"],
                       cwd=folder,
                       stdout=subprocess.DEVNULL, check=True, timeout=60)
        stop, count = os.path.join(folder, "stop"), os.path.join(folder, "count")
        script = ("%s %s %s %s %s --pixels 2>stderr; exec sleep 600" %
                  (sys.executable, RELAY, stop, count, os.path.join(BIN, "quarven")))
        with ws.virtual_display(1024, 768) as (display, _):
            terminal = subprocess.Popen(
                command + ["sh", "-c", script], cwd=folder,
                env=dict(os.environ, DISPLAY=display, **environment),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                window = ws.find_window(display, terminal)
                wrong, _ = self.wait_picture(display, window, "0001-key.png", folder=folder)
                self.assertEqual(wrong, 0, "first page: pixels differ from the trace's picture")
                for at in range(0, len(keys), 50):
                    ws.press(display, window, *(XDOTOOL_KEYS[k] for k in keys[at:at + 50]))
                    if at + 50 == len(keys) // 2:
                        # Half way, the window resized: the rows laid out anew.
                        half = "%04d-key.png" % (at + 51)
                        wrong, _ = self.wait_picture(display, window, half, folder=folder)
                        self.assertEqual(wrong, 0, "after 250 keys")
                        ws.xdotool(display, "windowsize", window, "900", "600")
                        wrong, shot = self.wait_picture(display, window, half, folder=folder)
                        self.assertEqual((shot.width, shot.height), (900, 600))
                        self.assertEqual(wrong, 0, "after a resize: not the trace's picture")
                last = "%04d-key.png" % (len(keys) + 1)
                wrong, _ = self.wait_picture(display, window, last, timeout=60, folder=folder)
                self.assertEqual(wrong, 0, "after 500 keys: pixels differ from the trace's picture")
                open(stop, "w").close()
                deadline = time.monotonic() + 30
                while not os.path.exists(count) and time.monotonic() < deadline:
                    time.sleep(0.1)
                with open(count) as f:
                    held, sent = map(int, f.read().split())
                self.assertGreater(sent, 2 * KITTY_MOST_IMAGES)
                self.assertGreater(held, 0, "kitty holds not even the bands shown")
                self.assertLessEqual(held, KITTY_MOST_IMAGES, "of %d images sent" % sent)
            finally:
                ws.stop(terminal)

    def check(self, command, environment):
        status = os.path.join(self.folder, "status")
        if os.path.exists(status):
            os.remove(status)
        script = ("%s --pixels 2>stderr; echo $? >status.new; mv status.new status; "
                  "exec sleep 600" % os.path.join(BIN, "quarven"))
        with ws.virtual_display(1024, 768) as (display, _):
            terminal = subprocess.Popen(
                command + ["sh", "-c", script], cwd=self.folder,
                env=dict(os.environ, DISPLAY=display, **environment),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                window = ws.find_window(display, terminal)
                wrong, shot = self.wait_picture(display, window, "0001-key.png")
                self.assertGreater(shot.width, 720)
                self.assertEqual(wrong, 0, "first page: pixels differ from the trace's picture")
                for keys, picture in ((("Down",), "0002-key.png"), (("Down",), "0003-key.png"),
                                      (("Down",), "0004-key.png"), (("End",), "0005-key.png")):
                    ws.press(display, window, *keys)
                    wrong, _ = self.wait_picture(display, window, picture)
                    self.assertEqual(wrong, 0, "after %s: pixels differ from the trace's picture %s"
                                     % (" ".join(keys), picture))
                ws.press(display, window, "Escape")
                # The closing fade lasts 0.9 s: screenshots through it, of
                # which one at least is to show a whole frame of it (one may
                # catch the terminal between two).
                last = ws.read_png(os.path.join(self.folder, "trace", "0005-key.png"))
                frames, ends = 0, time.monotonic() + 1.2
                while time.monotonic() < ends and not frames:
                    frames += fade_frame(ws.screenshot(display, window), last)
                self.assertTrue(frames, "during the fade: never the last page in one dimmed palette")
                deadline = time.monotonic() + 20
                while not os.path.exists(status) and time.monotonic() < deadline:
                    time.sleep(0.1)
                with open(status) as f:
                    self.assertEqual(f.read().strip(), "0")
                with open(os.path.join(self.folder, "stderr")) as f:
                    self.assertEqual(f.read(), "")
            finally:
                ws.stop(terminal)


if __name__ == "__main__":
    test_main.main()
