#!/usr/bin/env python3
"""The mouse wheel in a real terminal: quarven in xterm under a virtual X
display. The viewer switches on alternate scrolling in the alternate
screen, so that xterm sends the wheel as cursor keys, as many a notch as
xterm scrolls lines (five by its default translations, scroll-forw(5,line));
they take the typed keys' path. Three notches toward the user (button 5, as
xdotool clicks it) and one away must leave the window showing what the same
lines' Downs and Up typed on the keyboard show: with xterm's defaults, and
with xterm set to one line a notch, where three notches are three Downs."""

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
TOOLS = ("xterm", "Xvfb", "xdotool", "import")
WHEEL_TOWARD, WHEEL_AWAY = "5", "4"
DEFAULT_LINES_A_NOTCH = 5
ONE_LINE_A_NOTCH = ("*VT100.translations: #override <Btn4Down>: scroll-back(1,line,m)\\n"
                    "<Btn5Down>: scroll-forw(1,line,m)")
SETTLED = 1.0  # seconds without a change: the viewer waits for a key


def numbered(count):
    return b"".join(b"LINE %d \xdb\xb2\xb1\r\n" % n for n in range(1, count + 1))


class XtermWheel(unittest.TestCase):
    def setUp(self):
        missing = [tool for tool in TOOLS if not shutil.which(tool)]
        if missing:
            self.skipTest("not installed: " + ", ".join(missing))
        self.folder = tempfile.mkdtemp(prefix="quarven-xterm-wheel-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        with open(os.path.join(self.folder, "QUARVEN.NFO"), "wb") as f:
            f.write(numbered(60))

    def settled_shot(self, display, window, timeout=30):
        """The window once it has stopped changing."""
        deadline = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while time.monotonic() < deadline:
            shot = ws.screenshot(display, window)
            if last is None or shot.rgb != last.rgb:
                last, since = shot, time.monotonic()
            elif time.monotonic() - since >= SETTLED:
                return shot
            time.sleep(0.1)
        self.fail("xterm's window kept changing")

    def shots(self, act, resources=()):
        """xterm's window on the first page, then after act(display, window)."""
        script = "%s; echo $? >status; exec sleep 600" % os.path.join(BIN, "quarven")
        with ws.virtual_display(1024, 768) as (display, _):
            xterm = subprocess.Popen(
                ["xterm", *resources, "-geometry", "80x25+0+0", "-title", "QUARVEN", "-e", "sh",
                 "-c", script], cwd=self.folder, env=dict(os.environ, DISPLAY=display, LANG="C.UTF-8"),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                window = ws.find_window(display, xterm)
                first = self.settled_shot(display, window)
                act(display, window)
                return first, self.settled_shot(display, window)
            finally:
                ws.stop(xterm)

    def test_wheel_notches_show_what_the_cursor_keys_show(self):
        def wheel(*buttons):
            def act(display, window):
                # xterm takes no synthetic events: the pointer is moved and
                # clicked as a person would.
                ws.xdotool(display, "mousemove", "--window", window, "300", "200")
                for button in buttons:
                    ws.xdotool(display, "click", button)
                    time.sleep(0.1)
            return act

        def typed(*keys):
            return lambda display, window: ws.press(display, window, *keys)

        notches = [WHEEL_TOWARD] * 3 + [WHEEL_AWAY]
        for what, lines, resources in (
                ("xterm's defaults", DEFAULT_LINES_A_NOTCH, ()),
                ("one line a notch", 1, ("-xrm", ONE_LINE_A_NOTCH))):
            with self.subTest(what):
                keys = ["Down"] * (3 * lines) + ["Up"] * lines
                first, by_wheel = self.shots(wheel(*notches), resources)
                _, by_keys = self.shots(typed(*keys), resources)
                self.assertNotEqual(by_keys.rgb, first.rgb, "the keys moved nothing")
                self.assertEqual(by_wheel.rgb, by_keys.rgb)


if __name__ == "__main__":
    test_main.main()
