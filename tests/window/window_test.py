#!/usr/bin/env python3
"""quarven-window under a virtual X display: keys from the X server reach
the program, the window shows the same picture quarven-trace --png gives for
the same state (stretched to 4:3, scaled by whole numbers when the window
grows), and Esc, Ctrl+Break and the close button end the run with the
program's exit codes."""

import os
import pty
import re
import signal
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402
import window_support as ws  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
WINDOW = os.path.join(BIN, "quarven-window")
TRACE = os.path.join(BIN, "quarven-trace")

# More lines than a page, with line graphics, blocks and shades, so that End
# moves the page and joined cells show.
FIXTURE = b"".join(
    bytes([0xC9] + [0xCD] * 20 + [0xBB]) + b"\r\n" if i == 0 else
    b"LINE %02d \xb3\xc4\xc5\xdb\xb1 quarven 0O\r\n" % i for i in range(40))


# The sanitizer build names the software GL driver's leaks at exit only with
# the slow unwinder (support/lsan.supp), too slow for a run that draws
# through that driver: such a run's leaks go unchecked.
GL_DRIVER_LEAKS_UNCHECKED = {
    name: ":".join(filter(None, [os.environ.get(name), setting]))
    for name, setting in (("ASAN_OPTIONS", "detect_leaks=0"),
                          ("LSAN_OPTIONS", "fast_unwind_on_malloc=1"))}


def tools_missing():
    return [tool for tool in ("Xvfb", "xdotool", "import") if not shutil.which(tool)]


@unittest.skipIf(tools_missing(), f"needs {', '.join(tools_missing())}")
@unittest.skipUnless(os.path.exists(WINDOW), "quarven-window was not built (no SDL2)")
class WindowTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-window-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        with open(os.path.join(self.folder, "QUARVEN.NFO"), "wb") as f:
            f.write(FIXTURE)
        display = ws.virtual_display()
        self.display, _ = display.__enter__()
        self.addCleanup(display.__exit__, None, None, None)

    def trace_picture(self, *keys):
        """The picture at the last key request after these keys."""
        pictures = os.path.join(self.folder, "pictures")
        subprocess.run([TRACE, "--png", pictures, *keys], cwd=self.folder,
                       stdout=subprocess.DEVNULL, timeout=60)
        name = sorted(os.listdir(pictures))[-1]
        self.assertTrue(name.endswith("-key.png"), name)
        picture = ws.read_png(os.path.join(pictures, name))
        shutil.rmtree(pictures)
        self.assertEqual((picture.width, picture.height), (720, 400))
        return picture

    def start(self, args=(), **settings):
        env = dict(os.environ, DISPLAY=self.display, **settings)
        if settings.get("SDL_RENDER_DRIVER") == "opengl":
            env.update(GL_DRIVER_LEAKS_UNCHECKED)
        process = subprocess.Popen([WINDOW, *args], cwd=self.folder, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(ws.stop, process)
        self.addCleanup(process.stdout.close)
        self.addCleanup(process.stderr.close)
        try:
            return process, ws.find_window(self.display, process)
        except RuntimeError as problem:
            ws.stop(process)
            self.fail(f"{problem}; the program wrote: {process.stderr.read().decode()}")

    def assertShows(self, window, picture):
        wrong, shot = ws.wait_for_picture(self.display, window, picture)
        self.assertEqual(wrong, 0, f"{wrong} pixels differ in a {shot.width}x{shot.height} shot")

    def assertEnds(self, process, code):
        try:
            process.wait(20)
        except subprocess.TimeoutExpired:
            self.fail("the window program did not end within 20 s")
        written = process.stderr.read().decode()
        self.assertEqual(process.returncode, code, written)
        return written

    def test_keys_move_the_page_and_the_window_shows_the_traced_picture(self):
        after_end = self.trace_picture("Down", "End")
        after_home = self.trace_picture("Down", "End", "Home")
        self.assertNotEqual(after_end.rgb, after_home.rgb)
        # Without a graphics card the window draws into its own memory; a
        # renderer asked for by name draws through a texture.
        for settings in ({}, {"SDL_RENDER_DRIVER": "opengl"}):
            with self.subTest(**settings):
                process, window = self.start(**settings)
                geometry = ws.xdotool(self.display, "getwindowgeometry", window)
                self.assertIn("Geometry: %dx%d" % ws.START_SIZE, geometry)
                ws.press(self.display, window, "Down", "End")
                self.assertShows(window, after_end)
                # A window twice as large shows the picture at scale 2, centred.
                ws.xdotool(self.display, "windowmove", window, "0", "0")
                ws.xdotool(self.display, "windowsize", "--sync", window, "1500", "1180")
                self.assertShows(window, after_end)
                ws.press(self.display, window, "Home")
                self.assertShows(window, after_home)
                ws.press(self.display, window, "Escape")
                self.assertEnds(process, 0)

    def test_ctrl_letters_act_as_navigation_keys(self):
        # Ctrl+C is PgDn, Ctrl+F is End.
        after = self.trace_picture("Ctrl+C", "Ctrl+F", "Ctrl+C")
        process, window = self.start()
        ws.press(self.display, window, "ctrl+c", "ctrl+f", "ctrl+c")
        self.assertShows(window, after)
        ws.press(self.display, window, "Escape")
        self.assertEnds(process, 0)

    def test_wheel_notches_are_up_and_down(self):
        # Button 5 is a notch toward the user, 4 one away.
        for clicks, keys in (([5, 5, 5], ["Down"] * 3), ([5, 5, 5, 4], ["Down"] * 3 + ["Up"])):
            with self.subTest(buttons=clicks):
                after = self.trace_picture(*keys)
                process, window = self.start()
                self.assertShows(window, self.trace_picture())
                ws.xdotool(self.display, "mousemove", "--window", window, "200", "200")
                for button in clicks:
                    ws.xdotool(self.display, "click", "--window", window, str(button))
                    time.sleep(0.05)
                self.assertShows(window, after)
                ws.press(self.display, window, "Escape")
                self.assertEnds(process, 0)

    def test_ctrl_break_ends_the_run_with_255(self):
        process, window = self.start()
        self.assertShows(window, self.trace_picture())
        ws.press(self.display, window, "ctrl+Pause")
        self.assertEnds(process, 255)

    def test_signals_end_the_run_at_once_with_255(self):
        # Unlike the break keys, which the console takes at its next key read
        # or write, a signal ends the run where it stands: in a fade too.
        for signal_number, when in ((signal.SIGHUP, "the first fade"),
                                    (signal.SIGTERM, "paging"), (signal.SIGINT, "paging")):
            with self.subTest(signal=signal_number.name, stage=when):
                process, window = self.start()
                if when == "paging":
                    self.assertShows(window, self.trace_picture())
                else:
                    time.sleep(0.3)  # of the fade's 0.9 s
                process.send_signal(signal_number)
                sent = time.monotonic()
                self.assertEnds(process, 255)
                self.assertLess(time.monotonic() - sent, 1.0)

    def test_a_file_named_in_another_folder(self):
        other = tempfile.mkdtemp(dir=self.folder)
        path = os.path.join(other, "other.nfo")
        with open(path, "wb") as f:
            f.write(b"".join(b"OTHER %02d \xdb\xb2\xb1\xb0\r\n" % i for i in range(30)))
        picture = self.trace_picture("--file", path)
        self.assertNotEqual(picture.rgb, self.trace_picture().rgb)
        process, window = self.start(args=[path])
        self.assertShows(window, picture)
        ws.press(self.display, window, "Escape")
        self.assertEqual(self.assertEnds(process, 0), "")

    def test_a_file_saved_with_lf_shows_as_its_lines(self):
        original = b"".join(b"OTHER %02d \xdb\xb2\xb1\xb0\r\n" % i for i in range(30))
        with open(os.path.join(self.folder, "crlf.nfo"), "wb") as f:
            f.write(original)
        # UTF-8 with LF line ends, as an editor of today saves it.
        with open(os.path.join(self.folder, "lf.nfo"), "wb") as f:
            f.write(original.decode("cp437").replace("\r\n", "\n").encode("utf-8"))
        picture = self.trace_picture("--dos", "--file", "crlf.nfo")
        process, window = self.start(args=["lf.nfo"])
        self.assertShows(window, picture)
        ws.press(self.display, window, "Escape")
        self.assertEqual(self.assertEnds(process, 0),
                         "quarven-window: lf.nfo: read as saved: LF line ends, UTF-8 (--dos reads "
                         "it as DOS does)\n")

    def test_close_button_ends_the_run_with_255(self):
        process, window = self.start()
        self.assertShows(window, self.trace_picture())
        ws.send_close(self.display, window)
        self.assertEnds(process, 255)


    @unittest.skipUnless(shutil.which("xwininfo") and shutil.which("xprop"), "needs x11-utils")
    def test_a_refused_run_says_why_in_a_box_where_stderr_is_no_terminal(self):
        os.mkdir(os.path.join(self.folder, "A FOLDER"))
        cases = [(["MISSING.NFO"], "MISSING.NFO"),
                 (["A FOLDER"], "A FOLDER"),
                 (["--no-such-option"], "--no-such-option")]
        for arguments, says in cases:
            with self.subTest(arguments=arguments):
                process = subprocess.Popen([WINDOW, *arguments], cwd=self.folder,
                                           env=dict(os.environ, DISPLAY=self.display),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                self.addCleanup(ws.stop, process)
                self.addCleanup(process.stderr.close)
                # The box, titled with the program's name, holds the run
                # until it is dismissed; then the run ends as refused.
                box = ws.find_box(self.display, process, "quarven-window")
                self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", ws.window_type(self.display, box))
                ws.xdotool(self.display, "key", "--window", box, "Return")
                written = self.assertEnds(process, 2)
                self.assertRegex(written, "(?m)^quarven-window: .*" + re.escape(says))

    def test_a_refused_run_shows_no_box_where_stderr_is_a_terminal(self):
        main, other = pty.openpty()
        self.addCleanup(os.close, main)
        process = subprocess.Popen([WINDOW, "MISSING.NFO"], cwd=self.folder,
                                   env=dict(os.environ, DISPLAY=self.display),
                                   stdout=subprocess.DEVNULL, stderr=other)
        os.close(other)
        self.addCleanup(ws.stop, process)
        try:
            process.wait(20)
        except subprocess.TimeoutExpired:
            self.fail("a refused run waited (for a box?) with stderr a terminal")
        self.assertEqual(process.returncode, 2)
        self.assertIn(b"MISSING.NFO", os.read(main, 4096))


@unittest.skipUnless(os.path.exists(WINDOW), "quarven-window was not built (no SDL2)")
class WindowWithoutADisplay(unittest.TestCase):
    """Needs no X server: runs without Xvfb too."""

    def test_no_display_and_refused_arguments_are_one_message_each(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        with tempfile.TemporaryDirectory() as folder:
            for arguments, code, says in (([], 1, "display"),
                                          (["--no-such-option"], 2, "usage: quarven-window")):
                with self.subTest(arguments=arguments):
                    run = subprocess.run([WINDOW, *arguments], capture_output=True, text=True,
                                         env=env, cwd=folder, timeout=30)
                    self.assertEqual(run.returncode, code)
                    self.assertEqual(run.stdout, "")
                    # SDL may say something of its own first.
                    self.assertRegex(run.stderr, "(?m)^quarven-window: ")
                    self.assertIn(says, run.stderr)


if __name__ == "__main__":
    test_main.main()
