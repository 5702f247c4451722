#!/usr/bin/env python3
"""What the window does around the program under a virtual X display: its
title names the file, with its SAUCE caption and how it was read where
it was not as DOS reads it; with nothing to show it asks the desktop's file
dialog; a file dropped on it (XDND) starts a run on that file; a drag over
rows and Ctrl+Shift+C put exactly their text in the clipboard as UTF-8, and
the primary selection too; a click on a link runs the desktop's opener
with the link as its one argument."""

import os
import shutil
import stat
import struct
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
FAKE_PORTAL = os.path.join(BIN, "tests", "quarven-fake-portal")

# Rows 1 to 3 of the screen show the first three lines: ASCII, line
# graphics and a block, so that the copy goes through the CP437 table.
LINES = [b"Release: 1996-01-01", b"\xc9\xcd\xcd\xbb boxed \xb3 \xdb", b"Group: the words",
         b"see https://example.org/x?a=1 now", b"mail user@example.org today"]
FIXTURE = b"".join(line + b"\r\n" for line in LINES + [b"line %d" % i for i in range(40)])
LINK_ROW, LINK_COLUMN = 4, 10  # inside the URL on the fourth line

# ANSI art ended by Ctrl+Z and a SAUCE record (ANSi, 80 columns).
SAUCE_ART = (b"\x1b[1;33mHello\x1b[0m\r\n\x1a" + b"SAUCE00" + b"Night Sky".ljust(35) +
             b"Someone".ljust(20) + b"The Group".ljust(20) + b"19960704" +
             struct.pack("<IBBHHHHBB", 0, 1, 1, 80, 25, 0, 0, 0, 0) + b"IBM VGA".ljust(22, b"\0"))
assert len(SAUCE_ART) - SAUCE_ART.index(b"SAUCE00") == 128


def tools_missing():
    return [tool for tool in ("Xvfb", "xdotool", "xclip") if not shutil.which(tool)]


def write_stub(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


@unittest.skipIf(tools_missing(), f"needs {', '.join(tools_missing())}")
@unittest.skipUnless(os.path.exists(WINDOW), "quarven-window was not built (no SDL2)")
class WindowActsTest(ws.WindowCase, unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-acts-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.stubs = os.path.join(self.folder, "stubs")
        os.mkdir(self.stubs)
        self.files = os.path.join(self.folder, "files")
        os.mkdir(self.files)
        self.fixture = os.path.join(self.files, "MY NOTES.NFO")
        with open(self.fixture, "wb") as f:
            f.write(FIXTURE)
        display = ws.virtual_display()
        self.display, _ = display.__enter__()
        self.addCleanup(display.__exit__, None, None, None)

    def launch(self, *args, command=None):
        env = dict(os.environ, DISPLAY=self.display,
                   PATH=self.stubs + os.pathsep + os.environ.get("PATH", ""))
        # No session bus of the machine's: no portal but the test's own.
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        process = subprocess.Popen(command or [WINDOW, *args], cwd=self.folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(ws.stop, process)
        self.addCleanup(process.stderr.close)
        return process

    def start(self, *args, name=ws.ANY_QUARVEN, command=None):
        process = self.launch(*args, command=command)
        try:
            return process, ws.find_window(self.display, process, name=name)
        except RuntimeError as problem:
            ws.stop(process)
            self.fail(f"{problem}; the program wrote: {process.stderr.read().decode()}")

    def page_shown(self, window):
        """Waits until the first page stands: drawn, its fade done."""
        last = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            shot = ws.screenshot(self.display, window).rgb
            if shot == last and shot.count(0) < len(shot) * 0.99:
                return
            last = shot
            time.sleep(0.3)
        self.fail("the first page was not shown within 30 s")

    def test_the_title_names_the_file(self):
        process, window = self.start(self.fixture)
        self.assertEqual(self.title(window), "MY NOTES.NFO \u2014 quarven")
        ws.press(self.display, window, "Escape")
        self.assertEnds(process, 0)

    def test_the_title_says_what_the_file_holds_once_it_is_read(self):
        lf_only = FIXTURE.replace(b"\r\n", b"\n")
        cases = [
            ("SAUCE's caption", "ART.ANS", SAUCE_ART, [],
             "ART.ANS \u2014 Night Sky by Someone of The Group, 1996-07-04 \u2014 quarven"),
            ("LF line ends", "LF.NFO", lf_only, [],
             "LF.NFO \u2014 read as saved: LF line ends \u2014 quarven"),
            ("--dos reads it as DOS does", "LF.NFO", lf_only, ["--dos"], "LF.NFO \u2014 quarven"),
        ]
        for what, name, data, options, expected in cases:
            with self.subTest(what):
                path = os.path.join(self.files, name)
                with open(path, "wb") as f:
                    f.write(data)
                process, window = self.start(*options, path)
                # Said once the run has read the file.
                self.assertEqual(self.wait_for(lambda: self.title(window) == expected
                                               and expected) or self.title(window), expected)
                ws.press(self.display, window, "Escape")
                self.assertEnds(process, 0)

    def test_with_nothing_to_show_the_file_dialog_asks(self):
        log = os.path.join(self.folder, "asked")
        # The dialog chooses the fixture; then, cancelled, nothing is run.
        write_stub(self.stubs, "zenity", f'echo "$@" >>"{log}"\necho "{self.fixture}"\n')
        process, window = self.start()
        with open(log) as f:
            self.assertIn("--file-selection", f.read())
        self.assertEqual(self.title(window), "MY NOTES.NFO \u2014 quarven")
        ws.press(self.display, window, "Escape")
        self.assertEnds(process, 0)
        write_stub(self.stubs, "zenity", f'echo "$@" >>"{log}"\nexit 1\n')
        process = self.launch()
        self.assertEnds(process, 0)
        with open(log) as f:
            self.assertEqual(f.read().count("--file-selection"), 2)

    @unittest.skipUnless(shutil.which("xwininfo") and shutil.which("xprop"), "needs x11-utils")
    @unittest.skipIf(shutil.which("zenity") or shutil.which("kdialog"), "a file dialog is here")
    def test_with_no_file_dialog_a_box_says_how_to_open_a_file(self):
        process = self.launch()
        try:
            box = ws.find_box(self.display, process, "quarven")
        except RuntimeError as problem:
            ws.stop(process)
            self.fail(f"{problem}; the program wrote: {process.stderr.read().decode()}")
        self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", ws.window_type(self.display, box))
        ws.xdotool(self.display, "key", "--window", box, "Return")
        # Then the window opens, for a file to be dropped on it.
        window = ws.find_window(self.display, process)
        ws.press(self.display, window, "Escape")
        process.wait(20)
        self.assertNotIn("no message box", process.stderr.read().decode())

    @unittest.skipUnless(shutil.which("dbus-run-session") and os.path.exists(FAKE_PORTAL),
                         "needs dbus-run-session and libdbus")
    def test_where_a_portal_runs_its_file_chooser_asks(self):
        log = os.path.join(self.folder, "portal")
        zenity = os.path.join(self.folder, "zenity-asked")
        write_stub(self.stubs, "zenity", f'echo asked >"{zenity}"\nexit 1\n')
        uri = "file://" + self.fixture.replace(" ", "%20")
        script = (f'"{FAKE_PORTAL}" "{uri}" "{log}" & '
                  f'while ! grep -q ready "{log}" 2>/dev/null; do sleep 0.05; done; '
                  f'exec "{WINDOW}"')
        process, window = self.start(command=["dbus-run-session", "--", "sh", "-c", script])
        self.assertEqual(self.title(window), "MY NOTES.NFO \u2014 quarven")
        with open(log) as f:
            self.assertIn("asked: Open a file - quarven", f.read())
        self.assertFalse(os.path.exists(zenity))
        ws.press(self.display, window, "Escape")
        self.assertEnds(process, 0)

    def test_a_file_dropped_starts_a_run_on_it(self):
        other = os.path.join(self.files, "DROPPED.NFO")
        with open(other, "wb") as f:
            f.write(b"dropped\r\n")
        process, window = self.start(self.fixture)
        self.page_shown(window)
        ws.xdnd_drop(self.display, window, other)
        self.assertEqual(self.wait_for(lambda: self.title(window).startswith("DROPPED")
                                       and self.title(window)), "DROPPED.NFO \u2014 quarven")
        ws.press(self.display, window, "Escape")
        self.assertEnds(process, 0)

    def test_a_drag_past_the_pictures_edge_selects_up_to_it(self):
        # Ends in the border beside row 3 (right of the picture, or left of
        # it from row 3 back to row 1): the rows whole, as in a terminal.
        width, _ = ws.START_SIZE
        right = (width - 1, ws.cell_point(3, 0)[1])
        left = (0, ws.cell_point(1, 0)[1])
        expected = "\n".join(line.decode("cp437") for line in LINES[:3])
        for what, start, end in (("right", (1, 0), right), ("left", (3, 79), left)):
            with self.subTest(what):
                process, window = self.start(self.fixture)
                self.page_shown(window)
                ws.xdotool(self.display, "mousemove", "--window", window,
                           *map(str, ws.cell_point(*start)))
                ws.xdotool(self.display, "mousedown", "1")
                ws.xdotool(self.display, "mousemove", "--window", window,
                           *map(str, ws.cell_point(2, 40)))
                ws.xdotool(self.display, "mousemove", "--window", window, *map(str, end))
                ws.xdotool(self.display, "mouseup", "1")
                self.assertEqual(self.wait_for(lambda: self.selection("primary")), expected)
                ws.press(self.display, window, "Escape")
                self.assertEnds(process, 0)

    def test_a_drag_over_three_rows_copies_exactly_their_text(self):
        process, window = self.start(self.fixture)
        self.page_shown(window)
        self.drag(window, (1, 0), (3, 79))
        expected = "\n".join(line.decode("cp437") for line in LINES[:3])
        self.assertEqual(self.wait_for(lambda: self.selection("primary")), expected)
        ws.press(self.display, window, "ctrl+shift+c")
        self.assertEqual(self.wait_for(lambda: self.selection("clipboard")), expected)
        # Ctrl+C alone stays the program's PgDn: the clipboard is unchanged.
        self.drag(window, (2, 5), (2, 9))
        ws.press(self.display, window, "ctrl+c")
        self.assertEqual(self.selection("clipboard"), expected)
        ws.press(self.display, window, "Escape")
        self.assertEnds(process, 0)

    def test_a_click_on_a_link_opens_it_as_one_argument(self):
        log = os.path.join(self.folder, "opened")
        write_stub(self.stubs, "xdg-open",
                   f'printf "%s\\n" "$#" "$@" >"{log}.new"\nmv "{log}.new" "{log}"\n')
        process, window = self.start(self.fixture)
        self.page_shown(window)
        x, y = ws.cell_point(LINK_ROW, LINK_COLUMN)
        ws.xdotool(self.display, "mousemove", "--window", window, str(x), str(y))
        ws.xdotool(self.display, "click", "1")
        self.assertTrue(self.wait_for(lambda: os.path.exists(log)), "xdg-open was not run")
        with open(log) as f:
            self.assertEqual(f.read(), "1\nhttps://example.org/x?a=1\n")
        ws.press(self.display, window, "Escape")
        self.assertEnds(process, 0)


if __name__ == "__main__":
    test_main.main()
