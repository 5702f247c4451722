#!/usr/bin/env python3
"""quarven --pixels in a real sixel terminal: xterm -ti vt340 under a
virtual X display, its window's screenshot against the picture
quarven-trace --png draws of the same state (every pixel within 3 per
channel), on the first page and after End, the picture centred in the
window and the rest black."""

import os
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

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", os.path.join(HERE, "../../build")))
SOURCE = os.environ.get("QUARVEN_SOURCE", os.path.join(HERE, "../.."))
TOOLS = ("xterm", "Xvfb", "xdotool", "import")
# xterm's own font has 6x13 cells: 130x32 of them are 780x416 pixels.
COLUMNS, ROWS = 130, 32
TOLERANCE = 3


def differences(shot, picture):
    """Pixels of the screenshot off by more than TOLERANCE in a channel from
    the picture centred in it, the rest black."""
    left, top = (shot.width - picture.width) // 2, (shot.height - picture.height) // 2
    wrong = 0
    for y in range(shot.height):
        row = shot.row(y)
        expected = bytearray(3 * shot.width)
        if 0 <= y - top < picture.height:
            expected[3 * left:3 * (left + picture.width)] = picture.row(y - top)
        if row != expected:
            far = [i for i, (a, b) in enumerate(zip(row, expected)) if abs(a - b) > TOLERANCE]
            wrong += len({i // 3 for i in far})
    return wrong


class XtermPixels(unittest.TestCase):
    def setUp(self):
        missing = [tool for tool in TOOLS if not shutil.which(tool)]
        if missing:
            self.skipTest("not installed: " + ", ".join(missing))
        self.folder = tempfile.mkdtemp(prefix="quarven-xterm-")
        shutil.copy(os.path.join(SOURCE, "samples", "QUARVEN.NFO"), self.folder)
        subprocess.run([os.path.join(BIN, "quarven-trace"), "--png", "trace", "End", "Esc"],
                       cwd=self.folder, stdout=subprocess.DEVNULL, check=True, timeout=60)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def wait_picture(self, display, window, name, timeout=20):
        picture = ws.read_png(os.path.join(self.folder, "trace", name))
        deadline = time.monotonic() + timeout
        while True:
            shot = ws.screenshot(display, window)
            wrong = differences(shot, picture)
            if wrong == 0 or time.monotonic() > deadline:
                return wrong, shot
            time.sleep(0.3)

    def test_the_window_shows_the_trace_pictures(self):
        status = os.path.join(self.folder, "status")
        script = ("%s --pixels 2>stderr; echo $? >status.new; mv status.new status; "
                  "exec sleep 600" % os.path.join(BIN, "quarven"))
        with ws.virtual_display(1024, 768) as (display, _):
            xterm = subprocess.Popen(
                ["xterm", "-ti", "vt340", "-b", "0", "-geometry", "%dx%d+0+0" % (COLUMNS, ROWS),
                 "-title", "QUARVEN", "-e", "sh", "-c", script],
                cwd=self.folder, env=dict(os.environ, DISPLAY=display),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                window = ws.find_window(display, xterm)
                wrong, shot = self.wait_picture(display, window, "0001-key.png")
                self.assertGreater(shot.width, 720)
                self.assertEqual(wrong, 0, "first page: pixels differ from the trace's picture")
                ws.press(display, window, "End")
                wrong, _ = self.wait_picture(display, window, "0002-key.png")
                self.assertEqual(wrong, 0, "after End: pixels differ from the trace's picture")
                ws.press(display, window, "Escape")
                deadline = time.monotonic() + 20
                while not os.path.exists(status) and time.monotonic() < deadline:
                    time.sleep(0.1)
                with open(status) as f:
                    self.assertEqual(f.read().strip(), "0")
                with open(os.path.join(self.folder, "stderr")) as f:
                    self.assertEqual(f.read(), "")
            finally:
                ws.stop(xterm)


if __name__ == "__main__":
    test_main.main()
