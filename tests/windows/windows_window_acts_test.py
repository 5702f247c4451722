#!/usr/bin/env python3
"""What quarven-window.exe does around the program, under wine on a virtual X
display, judged by what wine gives the X side: the X window's title names
the file (with its SAUCE caption and how it was read); Ctrl+O, and a start
with nothing to show, ask wine's common item dialog, and what is chosen
there runs; a drag and Ctrl+Shift+C put exactly the rows' text in the X
clipboard, Ctrl+C alone does not, and double and triple clicks take a word
and a row; a click on a link has ShellExecute start the desktop's opener (a
stub) with the link; the find prompt and its match show dot for dot as in
the Linux window; a file dropped on the window (XDND, which wine turns into
WM_DROPFILES) starts a run on it."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "window"))
import test_main  # noqa: E402
import window_support as ws  # noqa: E402
import wine_support as wine  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
LINUX_WINDOW = os.path.join(BIN, "quarven-window")
DIALOG = "Open a file - quarven"

# As the Linux window's acts test: rows 1 to 3 hold ASCII, line graphics
# and a block; row 4 a link.
LINES = [b"Release: 1996-01-01", b"\xc9\xcd\xcd\xbb boxed \xb3 \xdb", b"Group: the words",
         b"see https://example.org/x?a=1 now", b"mail user@example.org today"]
FIXTURE = b"".join(line + b"\r\n" for line in LINES + [b"line %d" % i for i in range(40)])
LINK_ROW, LINK_COLUMN = 4, 10

# ANSI art ended by Ctrl+Z and a SAUCE record (ANSi, 80 columns).
SAUCE_ART = (b"\x1b[1;33mHello\x1b[0m\r\n\x1a" + b"SAUCE00" + b"Night Sky".ljust(35) +
             b"Someone".ljust(20) + b"The Group".ljust(20) + b"19960704" + b"\0" * 4 +
             bytes([1, 1, 80, 0, 25, 0]) + b"\0" * 6 + b"IBM VGA".ljust(22, b"\0"))
assert len(SAUCE_ART) - SAUCE_ART.index(b"SAUCE00") == 128


def tools_missing():
    return [tool for tool in ("Xvfb", "xdotool", "xclip", "import") if not shutil.which(tool)]


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


@unittest.skipIf(tools_missing(), f"needs {', '.join(tools_missing())}")
class WindowsWindowActsTest(ws.WineDisplay, ws.WindowCase, wine.WineTestCase):
    NEEDS = (wine.WINDOW,)
    FOLDER_PREFIX = "quarven-winacts-"
    WAIT, POLL = 30, 0.2

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.stubs = os.path.join(cls.folder, "stubs")
        cls.files = os.path.join(cls.folder, "files")
        cls.empty = os.path.join(cls.folder, "empty")
        for folder in (cls.stubs, cls.files, cls.empty):
            os.mkdir(folder)
        cls.fixture = os.path.join(cls.files, "MY NOTES.NFO")
        with open(cls.fixture, "wb") as f:
            f.write(FIXTURE)

    def write(self, name, data):
        path = os.path.join(self.files, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def start(self, *args, cwd=None, name=ws.ANY_QUARVEN, linux=False):
        env = dict(self.prefix.env, DISPLAY=self.display,
                   PATH=self.stubs + os.pathsep + os.environ.get("PATH", ""))
        command = [LINUX_WINDOW, *args] if linux else ["wine", wine.WINDOW, *args]
        errors = tempfile.TemporaryFile()
        self.addCleanup(errors.close)
        process = subprocess.Popen(command, cwd=cwd or self.folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=errors)
        process.errors = errors
        self.addCleanup(ws.stop, process)
        try:
            return process, ws.find_window(self.display, process, name=name, timeout=60)
        except RuntimeError as problem:
            ws.stop(process)
            errors.seek(0)
            self.fail(f"{problem}; the program wrote: {errors.read().decode()}")

    def assertTitle(self, window, expected):
        self.assertEqual(self.wait_for(lambda: self.title(window) == expected and expected)
                         or self.title(window), expected)

    def quit(self, process, window):
        ws.press(self.display, window, "Escape")
        self.assertEnds(process, 0)

    def steady(self, window):
        """The window's screenshot once it stands still and shows something."""
        last = None
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            shot = ws.screenshot(self.display, window)
            shown = shot.rgb.count(0) < len(shot.rgb) * 0.99
            if last is not None and shot.rgb == last.rgb and shown:
                return shot
            last = shot
            time.sleep(0.4)
        self.fail("the window did not settle within 60 s")

    def test_the_title_names_the_file_and_what_it_holds(self):
        lf_only = FIXTURE.replace(b"\r\n", b"\n")
        cases = [
            ("the file's name", "MY NOTES.NFO", FIXTURE, [], "MY NOTES.NFO \u2014 quarven"),
            ("SAUCE's caption", "ART.ANS", SAUCE_ART, [],
             "ART.ANS \u2014 Night Sky by Someone of The Group, 1996-07-04 \u2014 quarven"),
            ("LF line ends", "LF.NFO", lf_only, [],
             "LF.NFO \u2014 read as saved: LF line ends \u2014 quarven"),
            ("--dos reads it as DOS does", "LF.NFO", lf_only, ["--dos"], "LF.NFO \u2014 quarven"),
        ]
        for what, name, data, options, expected in cases:
            with self.subTest(what):
                path = self.write(name, data)
                process, window = self.start(*options, windows_path(path))
                self.assertTitle(window, expected)
                self.quit(process, window)

    def choose_in_dialog(self, path):
        """Types path into wine's open dialog and takes it."""
        dialog = ws.find_window(self.display, self.dialog_owner, name=DIALOG, timeout=60)
        # The file name box has the focus when the dialog opens.
        ws.xdotool(self.display, "windowfocus", "--sync", dialog)
        time.sleep(0.5)
        ws.xdotool(self.display, "type", "--delay", "20", windows_path(path))
        ws.xdotool(self.display, "key", "Return")
        return dialog

    def test_ctrl_o_opens_what_the_dialog_chooses(self):
        other = self.write("OTHER.NFO", b"OTHER FILE\r\n")
        process, window = self.start(windows_path(self.fixture))
        self.assertTitle(window, "MY NOTES.NFO \u2014 quarven")
        self.steady(window)
        ws.press(self.display, window, "ctrl+o")
        self.dialog_owner = process
        self.choose_in_dialog(other)
        self.assertTitle(window, "OTHER.NFO \u2014 quarven")
        self.quit(process, window)

    def test_with_nothing_to_show_the_dialog_asks(self):
        # Chosen: the run follows; cancelled: the program ends, with 0.
        process = self.launch_empty()
        self.dialog_owner = process
        self.choose_in_dialog(self.fixture)
        # Not the dialog, whose title ends as the window's does.
        window = ws.find_window(self.display, process, name="MY NOTES.NFO \u2014 quarven",
                                timeout=60)
        self.assertTitle(window, "MY NOTES.NFO \u2014 quarven")
        self.quit(process, window)
        process = self.launch_empty()
        dialog = ws.find_window(self.display, process, name=DIALOG, timeout=60)
        ws.press(self.display, dialog, "Escape")
        self.assertEnds(process, 0)

    def launch_empty(self):
        env = dict(self.prefix.env, DISPLAY=self.display)
        errors = tempfile.TemporaryFile()
        self.addCleanup(errors.close)
        process = subprocess.Popen(["wine", wine.WINDOW], cwd=self.empty, env=env,
                                   stdout=subprocess.DEVNULL, stderr=errors)
        process.errors = errors
        self.addCleanup(ws.stop, process)
        return process

    def clipboard(self):
        return self.selection("clipboard")

    def test_a_drag_and_ctrl_shift_c_copy_exactly_the_rows_text(self):
        process, window = self.start(windows_path(self.fixture))
        self.steady(window)
        self.drag(window, (1, 0), (3, 79))
        ws.press(self.display, window, "ctrl+shift+c")
        expected = "\n".join(line.decode("cp437") for line in LINES[:3])
        # Wine gives the X side the text's CR LF line ends as LF.
        self.assertEqual(self.wait_for(self.clipboard), expected)
        # Ctrl+C alone stays the program's PgDn: the clipboard is unchanged.
        self.drag(window, (2, 5), (2, 9))
        ws.press(self.display, window, "ctrl+c")
        time.sleep(1)
        self.assertEqual(self.clipboard(), expected)
        self.quit(process, window)

    def test_double_and_triple_clicks_select_a_word_and_a_row(self):
        # The window counts the clicks itself (Windows' double click, then a
        # third press nearby in time); Ctrl+Insert copies.
        process, window = self.start(windows_path(self.fixture))
        self.steady(window)
        x, y = ws.cell_point(3, 13)  # in "words" of "Group: the words"
        ws.xdotool(self.display, "mousemove", "--window", window, str(x), str(y))
        for clicks, expected in ((2, "words"), (3, "Group: the words")):
            with self.subTest(clicks=clicks):
                time.sleep(1)  # past the double-click time: a fresh count
                ws.xdotool(self.display, "click", "--repeat", str(clicks), "--delay", "80", "1")
                ws.press(self.display, window, "ctrl+Insert")
                self.assertEqual(self.wait_for(lambda: self.clipboard() == expected and expected)
                                 or self.clipboard(), expected)
        self.quit(process, window)

    def test_a_click_on_a_link_starts_the_opener_with_it(self):
        # ShellExecute hands an https link to wine's browser launcher, which
        # runs the desktop's opener: here a stub that writes its arguments.
        log = os.path.join(self.folder, "opened")
        stub = os.path.join(self.stubs, "xdg-open")
        with open(stub, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$#" "$@" >"{log}.new"\nmv "{log}.new" "{log}"\n')
        os.chmod(stub, os.stat(stub).st_mode | stat.S_IXUSR)
        process, window = self.start(windows_path(self.fixture))
        self.steady(window)
        x, y = ws.cell_point(LINK_ROW, LINK_COLUMN)
        ws.xdotool(self.display, "mousemove", "--window", window, str(x), str(y))
        ws.xdotool(self.display, "click", "1")
        self.assertTrue(self.wait_for(lambda: os.path.exists(log)), "no opener was started")
        with open(log) as f:
            self.assertEqual(f.read(), "1\nhttps://example.org/x?a=1\n")
        self.quit(process, window)

    @unittest.skipUnless(os.path.exists(LINUX_WINDOW), "needs build/quarven-window (SDL2)")
    def test_the_find_shows_as_in_the_linux_window(self):
        # The prompt as typed, then the match of a line on another page.
        steps = [("the prompt open", ["slash", "l", "i", "n", "e", "space", "3", "0"]),
                 ("the match shown", ["Return"])]
        shots = {}
        for linux in (True, False):
            process, window = self.start(self.fixture if linux else windows_path(self.fixture),
                                         linux=linux)
            self.steady(window)
            for what, keys in steps:
                ws.press(self.display, window, *keys)
                shots[what, linux] = self.steady(window)
            self.quit(process, window)
        for what, _ in steps:
            with self.subTest(what):
                ours, theirs = shots[what, False], shots[what, True]
                self.assertEqual((ours.width, ours.height), (theirs.width, theirs.height))
                self.assertTrue(ours.rgb == theirs.rgb, "the screens differ")

    def test_a_file_dropped_starts_a_run_on_it(self):
        dropped = self.write("DROPPED.NFO", b"dropped\r\n")
        process, window = self.start(windows_path(self.fixture))
        self.steady(window)
        ws.xdnd_drop(self.display, window, dropped)
        self.assertTitle(window, "DROPPED.NFO \u2014 quarven")
        self.quit(process, window)


if __name__ == "__main__":
    test_main.main()
