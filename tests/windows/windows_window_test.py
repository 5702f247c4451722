#!/usr/bin/env python3
"""quarven-window.exe under wine on a virtual X display (no window manager:
the X window is the client area): at the same size its screenshot equals the
Linux window's, dot for dot, on the first page, after End and during the
closing fade; the keys, the wheel, Alt+Enter and the close button act as in
the Linux window; a file is opened by the path Explorer passes."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
import test_main  # noqa: E402
import window_support as ws  # noqa: E402
import wine_support as wine  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
LINUX_WINDOW = os.path.join(BIN, "quarven-window")
TRACE = os.path.join(BIN, "quarven-trace")
SCREEN = (1600, 1200)

# More lines than a page, with line graphics, blocks and shades.
FIXTURE = b"".join(
    bytes([0xC9] + [0xCD] * 20 + [0xBB]) + b"\r\n" if i == 0 else
    b"LINE %02d \xb3\xc4\xc5\xdb\xb1 quarven 0O\r\n" % i for i in range(40))


def tools_missing():
    return [tool for tool in ("Xvfb", "xdotool", "import") if not shutil.which(tool)]


def fade_mapping(shot, picture):
    """During a fade the screenshot shows the picture's dots with every
    colour dimmed alike: the colour each of the picture's colours shows as,
    or None where the dots differ or a colour shows as two."""
    scale, left, top = ws.layout(shot.width, shot.height)
    mapping = {}
    for y in range(shot.height):
        row = shot.row(y)
        inside = top <= y < top + ws.STRETCHED_HEIGHT * scale
        source = picture.row(ws.source_line((y - top) // scale)) if inside else None
        for x in range(shot.width):
            seen = row[3 * x:3 * x + 3]
            column = (x - left) // scale
            if source is None or not 0 <= column < ws.PICTURE_WIDTH or x < left:
                colour = b"\0\0\0"
            else:
                colour = source[3 * column:3 * column + 3]
            if mapping.setdefault(colour, seen) != seen:
                return None
    return mapping


@unittest.skipIf(tools_missing(), f"needs {', '.join(tools_missing())}")
class WindowsWindowTest(ws.WineDisplay, ws.WindowCase, wine.WineTestCase):
    NEEDS = (wine.WINDOW,)
    FOLDER_PREFIX = "quarven-winwindow-"
    SCREEN = SCREEN
    WAIT = 30

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        with open(os.path.join(cls.folder, "QUARVEN.NFO"), "wb") as f:
            f.write(FIXTURE)

    def trace_picture(self, *keys):
        pictures = os.path.join(self.folder, "pictures")
        subprocess.run([TRACE, "--png", pictures, *keys], cwd=self.folder,
                       stdout=subprocess.DEVNULL, timeout=60)
        name = sorted(os.listdir(pictures))[-1]
        picture = ws.read_png(os.path.join(pictures, name))
        shutil.rmtree(pictures)
        return picture

    def start(self, *args, linux=False):
        env = dict(self.prefix.env, DISPLAY=self.display)
        command = [LINUX_WINDOW, *args] if linux else ["wine", wine.WINDOW, *args]
        errors = tempfile.TemporaryFile()
        process = subprocess.Popen(command, cwd=self.folder, env=env, stdout=subprocess.DEVNULL,
                                   stderr=errors)
        process.errors = errors
        self.addCleanup(errors.close)
        self.addCleanup(ws.stop, process)
        try:
            return process, ws.find_window(self.display, process, timeout=60)
        except RuntimeError as problem:
            ws.stop(process)
            errors.seek(0)
            self.fail(f"{problem}; the program wrote: {errors.read().decode()}")

    def assertShows(self, window, picture):
        wrong, shot = ws.wait_for_picture(self.display, window, picture)
        self.assertEqual(wrong, 0, f"{wrong} pixels differ in a {shot.width}x{shot.height} shot")
        return shot

    def shots(self, linux):
        """The window's size and screenshots on the first page, after End and
        a moment into the closing fade."""
        process, window = self.start(linux=linux)
        size = ws.xdotool(self.display, "getwindowgeometry", window).split("Geometry:")[1].strip()
        first = self.assertShows(window, self.trace_picture())
        ws.press(self.display, window, "End")
        end = self.assertShows(window, self.trace_picture("End"))
        ws.press(self.display, window, "Escape")
        time.sleep(0.3)  # of the fade's 0.9 s
        fade = ws.screenshot(self.display, window)
        self.assertEnds(process, 0)
        return size, first, end, fade

    @unittest.skipUnless(os.path.exists(LINUX_WINDOW), "needs build/quarven-window (SDL2)")
    def test_the_window_shows_what_the_linux_window_shows(self):
        linux = self.shots(linux=True)
        windows = self.shots(linux=False)
        self.assertEqual(windows[0], linux[0])
        self.assertEqual(windows[0], "%dx%d" % ws.START_SIZE)
        for name, ours, theirs in (("first page", windows[1], linux[1]),
                                   ("End", windows[2], linux[2])):
            with self.subTest(name):
                self.assertEqual(ours.rgb, theirs.rgb)
        # A fade's frame depends on the moment: both show the page's dots,
        # each colour dimmed alike and never brightened.
        after_end = self.trace_picture("End")
        for name, shot in (("wine", windows[3]), ("linux", linux[3])):
            with self.subTest("fade", window=name):
                mapping = fade_mapping(shot, after_end)
                self.assertIsNotNone(mapping, "the fade's dots are not the page's")
                self.assertNotEqual(set(mapping), set(mapping.values()), "not in a fade")
                for full, dimmed in mapping.items():
                    self.assertTrue(all(d <= f for d, f in zip(dimmed, full)), (full, dimmed))

    def test_keys_and_the_close_button_end_the_run(self):
        # what ends it, the exit code: Esc ends normally; Ctrl+Pause and
        # closing the window are a break.
        for what, code in (("Escape", 0), ("ctrl+Pause", 255), ("close", 255)):
            with self.subTest(what):
                process, window = self.start()
                self.assertShows(window, self.trace_picture())
                if what == "close":
                    ws.send_close(self.display, window)
                else:
                    ws.press(self.display, window, what)
                self.assertEnds(process, code)

    def test_explorer_path_wheel_and_full_screen(self):
        # Explorer passes the whole Windows path, spaces and all.
        folder = os.path.join(self.folder, "release notes")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "the art.nfo")
        with open(path, "wb") as f:
            f.write(b"".join(b"OTHER %02d \xdb\xb2\xb1\xb0\r\n" % i for i in range(30)))
        windows_path = "Z:" + path.replace("/", "\\")
        process, window = self.start(windows_path)
        self.assertShows(window, self.trace_picture("--file", path))
        # Three notches of the wheel are three lines down.
        ws.xdotool(self.display, "windowfocus", "--sync", window)
        ws.xdotool(self.display, "mousemove", "--window", window, "300", "300")
        ws.xdotool(self.display, "click", "--repeat", "3", "--delay", "50", "5")
        wheeled = self.trace_picture("--file", path, "Down", "Down", "Down")
        self.assertShows(window, wheeled)
        # Alt+Enter fills the screen, the picture at scale 2.
        ws.press(self.display, window, "alt+Return")
        deadline = time.monotonic() + 20
        while ws.screenshot(self.display, window).width != SCREEN[0]:
            self.assertLess(time.monotonic(), deadline, "no full screen within 20 s")
            time.sleep(0.2)
        shot = self.assertShows(window, wheeled)
        self.assertEqual((shot.width, shot.height), SCREEN)
        ws.press(self.display, window, "Escape")
        self.assertEnds(process, 0)


if __name__ == "__main__":
    test_main.main()
