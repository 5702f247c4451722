#!/usr/bin/env python3
"""quarven in a real terminal: a private tmux server with an 80x25 pane runs
the built viewer ($QUARVEN_BIN/quarven) on small files in a scratch folder,
sends keys and signals, reads the screen back and checks the exit status and
that the terminal is handed back as it was found."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402
from tmux_pane import Pane  # noqa: E402

BIN = os.environ.get("QUARVEN_BIN", os.path.join(os.path.dirname(__file__), "../../build"))
QUARVEN = os.path.abspath(os.path.join(BIN, "quarven"))
TIMEOUT = 15.0
HEADER = "QUARVEN NFO FILE VIEWER" + " " * 41 + "CODED BY KELMOR"


def numbered(count):
    return b"".join(b"LINE %d \xc9\xcd\xbb\r\n" % n for n in range(1, count + 1))


class TerminalRun(unittest.TestCase):
    def setUp(self):
        if not shutil.which("tmux"):
            self.skipTest("tmux is not installed")
        self.folder = tempfile.mkdtemp(prefix="quarven-terminal-")
        self.panes = []

    def tearDown(self):
        for pane in self.panes:
            pane.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_a_file_named_in_another_folder(self):
        # The pane's own folder holds a QUARVEN.NFO that must not be shown.
        other = tempfile.mkdtemp(dir=self.folder)
        # name, content, the row that shows the last line after End, the note after
        cases = [
            ("short.nfo", numbered(3), 4, 3, ""),
            ("long.nfo", numbered(10001), 24, 10000,
             "quarven: %s: only the first 10000 lines were read: the viewer holds no more\n"),
        ]
        for name, content, last_row, last, note in cases:
            with self.subTest(name):
                path = os.path.join(other, name)
                with open(path, "wb") as f:
                    f.write(content)
                pane = self.start(b"NOT THIS ONE\r\n", args=[path])
                pane.wait_row(2, "LINE 1 ╔═╗")
                pane.keys("End")
                pane.wait_row(last_row, "LINE %d ╔═╗" % last)
                pane.keys("Escape")
                self.assertEqual(pane.wait_status(), 0)
                self.assertEqual(pane.file("stderr").decode(), note % path if note else "")
                self.assert_handed_back(pane)

    def start(self, nfo, **options):
        """quarven in a pane of its own, in a folder of its own holding nfo as
        QUARVEN.NFO (bytes), or a link to it (str)."""
        folder = tempfile.mkdtemp(dir=self.folder)
        target = os.path.join(folder, "QUARVEN.NFO")
        if isinstance(nfo, str):
            os.symlink(nfo, target)
        else:
            with open(target, "wb") as f:
                f.write(nfo)
        pane = Pane(folder, QUARVEN, timeout=TIMEOUT, **options)
        self.panes.append(pane)
        return pane

    def assert_handed_back(self, pane):
        self.assertEqual(pane.file("before"), pane.file("after"), "terminal modes changed")
        self.assertEqual(pane.show("cursor_flag"), "1", "cursor left hidden")

    def test_keys_move_the_page_and_esc_ends_cleared(self):
        pane = self.start(numbered(100), env={"COLORTERM": ""})
        pane.wait_row(2, "LINE 1 ╔═╗")
        self.assertEqual(pane.screen()[0], HEADER)
        self.assertEqual(pane.show("cursor_flag"), "0", "cursor shown while viewing")
        self.assertIn("\x1b[48;5;124m", pane.coloured())  # the header's red, nearest of 256
        steps = [
            ("Down", 2, "LINE 2 ╔═╗"),
            ("PgDn", 2, "LINE 25 ╔═╗"),
            ("End", 24, "LINE 100 ╔═╗"),
            ("Up", 2, "LINE 77 ╔═╗"),
            ("Home", 2, "LINE 1 ╔═╗"),
            ("C-c", 2, "LINE 24 ╔═╗"),  # Ctrl+C is a key, the page-down one
            ("PPage", 2, "LINE 1 ╔═╗"),
        ]
        for key, row, text in steps:
            pane.keys(key)
            pane.wait_row(row, text)
        screen = pane.screen()
        self.assertEqual([line.rstrip() for line in screen[1:24]],
                         ["LINE %d ╔═╗" % n for n in range(1, 24)])
        pane.keys("Escape")
        self.assertEqual(pane.wait_status(), 0)
        self.assertEqual([line.strip() for line in pane.screen()], [""] * 25)
        self.assertEqual((pane.show("cursor_x"), pane.show("cursor_y")), ("0", "0"))
        self.assert_handed_back(pane)

    def test_escape_sequences_in_the_file_never_reach_the_terminal(self):
        # The file is ANSI art: its sequences act on the picture, as ANSI.SYS
        # drew them, and none reaches the terminal.
        nfo = (b"A\x1b]2;PWNED\x07B\r\n"        # a window title, then a bell
               b"\x1b[2J\x1b[H\x1b[5;5HC\r\n"    # clear, home, a cursor move
               b"\x1b[?25h\x1b[31mD\x9b1mE\r\n"  # cursor on, red, an 8-bit CSI
               b"\x0e\x0f\x18\x7f\x00\xff|\r\n")
        pane = self.start(nfo, env={"COLORTERM": "truecolor"})
        pane.wait_row(8, "♫☼↑⌂  |")
        self.assertEqual([line.rstrip() for line in pane.screen()[1:8]],
                         ["", "", "", "", "    C", "D¢1mE", "♫☼↑⌂  |"])
        self.assertIn("\x1b[38;2;170;0;0mD", pane.coloured())  # red, as the file set it
        self.assertEqual(pane.show("pane_title"), "before the viewer")
        self.assertEqual(pane.show("cursor_flag"), "0")
        self.assertIn("\x1b[48;2;170;0;0m", pane.coloured())  # the header in true colour
        pane.keys("Escape")
        self.assertEqual(pane.wait_status(), 0)
        self.assertEqual(pane.show("pane_title"), "before the viewer")
        self.assert_handed_back(pane)

    def test_break_signals_end_with_255_and_caret_c_on_the_shells_screen(self):
        for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=signal_number.name):
                pane = self.start(numbered(30))
                pane.wait_row(2, "LINE 1 ╔═╗")
                pane.keys("Down")
                pane.wait_row(2, "LINE 2 ╔═╗")
                pane.kill(signal_number)
                self.assertEqual(pane.wait_status(), 255)
                # The alternate screen is left: the pane as it was, then ^C.
                self.assertEqual([line.rstrip() for line in pane.screen()],
                                 ["^C"] + [""] * 24)
                self.assertEqual(pane.file("stdout"), b"")
                self.assert_handed_back(pane)

    def test_ctrl_z_hands_the_terminal_to_the_shell_until_fg(self):
        # A shell with job control: it takes the terminal back at the stop,
        # notes its modes, waits for a line, then continues the viewer.
        folder = tempfile.mkdtemp(dir=self.folder)
        with open(os.path.join(folder, "f.nfo"), "wb") as f:
            f.write(numbered(60))
        pane = Pane(folder, "bash", timeout=TIMEOUT, stdout_to_terminal=True, args=[
            "-c", "set -m; %s f.nfo; stty -g >during; read go; fg" % QUARVEN])
        self.panes.append(pane)
        pane.wait_row(2, "LINE 1 ╔═╗")
        pane.keys("Down")
        pane.wait_row(2, "LINE 2 ╔═╗")
        pane.keys("C-z")
        during = os.path.join(folder, "during")
        pane.wait("the shell's note of the stop",
                  lambda: os.path.exists(during) and pane.file("during").endswith(b"\n"))
        self.assertEqual(pane.file("during"), pane.file("before"), "terminal modes kept while stopped")
        self.assertEqual(pane.show("alternate_on"), "0", "the shell's screen not shown")
        self.assertEqual(pane.show("cursor_flag"), "1", "cursor left hidden")
        pane.keys("Enter")
        pane.wait_row(2, "LINE 2 ╔═╗")  # drawn again where it was
        pane.keys("C-c")  # a key again, the page-down one
        pane.wait_row(2, "LINE 25 ╔═╗")
        pane.keys("Escape")
        self.assertEqual(pane.wait_status(), 0)
        self.assert_handed_back(pane)

    def test_a_run_time_error_reports_on_the_shells_screen(self):
        # Reading our own memory from its start fails with EIO: DOS error 161.
        report = r"^Runtime error 161 at 0000:[0-9A-F]{4}\."
        for to_terminal in (False, True):
            with self.subTest(stdout_to_terminal=to_terminal):
                pane = self.start("/proc/self/mem", stdout_to_terminal=to_terminal)
                self.assertEqual(pane.wait_status(), 161)
                screen = [line.rstrip() for line in pane.screen()]
                if to_terminal:
                    self.assertRegex(screen[0], report + "$")
                    self.assertEqual(screen[1:], [""] * 24)
                else:
                    self.assertEqual(screen, [""] * 25)
                    self.assertRegex(pane.file("stdout").decode(), report + "\r\n$")
                self.assert_handed_back(pane)

    def test_the_shells_screen_is_kept(self):
        folder = tempfile.mkdtemp(dir=self.folder)
        with open(os.path.join(folder, "f.nfo"), "wb") as f:
            f.write(numbered(30))
        pane = Pane(folder, "sh", timeout=TIMEOUT, rows=24, stdout_to_terminal=True,
                    args=["-c", "printf 'a\\nb\\n'; %s f.nfo; echo done" % QUARVEN])
        self.panes.append(pane)
        pane.wait_row(2, "LINE 1 ╔═╗")
        pane.keys("Escape")
        self.assertEqual(pane.wait_status(), 0)
        self.assertEqual([line.rstrip() for line in pane.screen()[:4]], ["a", "b", "done", ""])
        self.assert_handed_back(pane)

    def test_a_pipe_is_read_and_the_keys_come_from_the_terminal(self):
        folder = tempfile.mkdtemp(dir=self.folder)
        with open(os.path.join(folder, "f.nfo"), "wb") as f:
            f.write(numbered(40))
        pane = Pane(folder, "sh", timeout=TIMEOUT, args=["-c", "cat f.nfo | %s" % QUARVEN])
        self.panes.append(pane)
        pane.wait_row(2, "LINE 1 ╔═╗")
        pane.keys("End")
        pane.wait_row(24, "LINE 40 ╔═╗")
        pane.keys("Escape")
        self.assertEqual(pane.wait_status(), 0)
        self.assertEqual(pane.file("stderr"), b"")
        self.assert_handed_back(pane)

    def test_24_rows_show_rows_1_to_24_and_row_25_is_noted_only_with_ink(self):
        # Row 24's line carries an LF: what follows lands on row 25.
        carried = numbered(22) + b"LINE 23 \xc9\xcd\xbb\nBELOW\r\n" + numbered(2)
        for what, nfo, note in (("nothing on row 25", numbered(40), ""),
                                ("a line carried onto row 25", carried,
                                 "quarven: row 25 of the screen held text that this terminal "
                                 "of 24 rows did not show; a terminal of 25 rows shows it\n")):
            with self.subTest(what):
                # The LF inside a line is DOS's reading of it.
                pane = self.start(nfo, rows=24, args=["--dos"])
                pane.wait_row(24, "LINE 23 ╔═╗")
                screen = pane.screen()
                self.assertEqual(screen[0], HEADER)
                self.assertEqual([line.rstrip() for line in screen[1:24]],
                                 ["LINE %d ╔═╗" % n for n in range(1, 24)])
                pane.keys("Escape")
                self.assertEqual(pane.wait_status(), 0)
                self.assertEqual(pane.file("stderr").decode(), note)
                self.assert_handed_back(pane)

    def test_a_crash_hands_the_terminal_back(self):
        pane = self.start(numbered(5))
        pane.wait_row(2, "LINE 1 ╔═╗")
        pane.kill(signal.SIGSEGV)
        self.assertEqual(pane.wait_status(), 128 + signal.SIGSEGV)
        self.assert_handed_back(pane)

    def test_a_small_terminal_is_asked_to_grow(self):
        for columns, rows in ((60, 20), (24, 12)):
            with self.subTest(size="%dx%d" % (columns, rows)):
                self.check_asked_to_grow(columns, rows)

    def check_asked_to_grow(self, columns, rows):
        pane = self.start(numbered(40), columns=columns, rows=rows)
        message = ("Make the terminal at least 80x24 to see the viewer (it is now %dx%d)."
                   % (columns, rows))
        pane.wait("the size message",
                  lambda: pane.screen()[0].startswith("Make the terminal"))
        # Broken at spaces, no word cut by the terminal's wrap.
        shown = [line.rstrip() for line in pane.screen()[:rows] if line.strip()]
        self.assertEqual(" ".join(shown), message)
        pane.tmux("resize-window", "-t", "t", "-x", "80", "-y", "25")
        pane.wait_row(2, "LINE 1 ╔═╗")
        self.assertEqual(pane.screen()[0], HEADER)
        pane.keys("End")
        pane.wait_row(24, "LINE 40 ╔═╗")
        pane.keys("Escape")
        self.assertEqual(pane.wait_status(), 0)
        self.assert_handed_back(pane)


class NoTerminal(unittest.TestCase):
    """Needs no terminal: runs without tmux too."""

    def test_no_terminal_is_one_line_on_standard_error(self):
        run = subprocess.run([QUARVEN], stdin=subprocess.DEVNULL, capture_output=True,
                             start_new_session=True, timeout=TIMEOUT)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, b"")
        lines = run.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1)
        self.assertIn("terminal", lines[0])


if __name__ == "__main__":
    test_main.main()
