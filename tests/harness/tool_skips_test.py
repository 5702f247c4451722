#!/usr/bin/env python3
"""The end-to-end scripts without their tools: on a PATH that holds Python
alone (no tmux, Xvfb, xdotool or dosbox), every script exits with ctest's
skip status, and one with cases that need none (a refused argument, no
terminal, no display) still runs those."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
import test_main  # noqa: E402
import windows_installer_test  # noqa: E402

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# script, the status it ends with, whether some of its cases still run
SCRIPTS = [
    ("dos/dos_parity_test.py", test_main.SKIPPED, False),
    ("dos/dos_handlers_test.py", test_main.SKIPPED, False),
    ("terminal/terminal_run_test.py", test_main.SKIPPED, True),
    ("effects/effects_demo_test.py", test_main.SKIPPED, True),
    ("window/window_test.py", test_main.SKIPPED, True),
    ("window/window_acts_test.py", test_main.SKIPPED, False),
    ("windows/windows_picture_test.py", test_main.SKIPPED, False),
    ("windows/windows_window_test.py", test_main.SKIPPED, False),
    ("windows/windows_window_acts_test.py", test_main.SKIPPED, False),
    ("windows/windows_console_test.py", test_main.SKIPPED, False),
    # Its zip case needs no tool: it runs where the zip is (a build-windows
    # folder below the folder it runs in, or QUARVEN_WINDOWS_BIN).
    ("windows/windows_installer_test.py", test_main.SKIPPED, bool(windows_installer_test.ZIPS)),
    ("windows/windows_stop_test.py", test_main.SKIPPED, False),
    ("windows/windows_thumbnail_test.py", test_main.SKIPPED, False),
    ("terminal/gnu_screen_test.py", test_main.SKIPPED, False),
    ("harness/layering_test.py", test_main.SKIPPED, False),
    ("harness/format_test.py", test_main.SKIPPED, False),
    ("harness/build_graph_test.py", test_main.SKIPPED, True),
    ("terminal/differential_test.py", test_main.SKIPPED, False),
    ("terminal/repeat_real_test.py", test_main.SKIPPED, False),
    ("terminal/xterm_wheel_test.py", test_main.SKIPPED, False),
    ("terminal/links_test.py", test_main.SKIPPED, False),
    ("programs/exports_test.py", test_main.SKIPPED, True),
    ("terminal/find_run_test.py", test_main.SKIPPED, False),
    ("terminal/saved_copies_test.py", test_main.SKIPPED, False),
    ("sixel/real_terminals_test.py", test_main.SKIPPED, False),
    ("sixel/pixels_run_test.py", test_main.SKIPPED, False),
    ("sixel/hostile_answers_test.py", test_main.SKIPPED, False),
    ("kitty/kitty_pixels_test.py", test_main.SKIPPED, False),
    ("web/web_page_test.py", test_main.SKIPPED, False),
    ("desktop/completion_test.py", test_main.SKIPPED, False),
    ("package/package_test.py", test_main.SKIPPED, False),
    ("package/release_test.py", test_main.SKIPPED, False),
    ("harness/setup_line_test.py", test_main.SKIPPED, True),
    # Without setpriv the other user's cases skip; as root the carried-over
    # owner and attributes still run.
    ("programs/picture_other_users_test.py", test_main.SKIPPED, os.geteuid() == 0),
    ("ansi/ansilove_judge_test.py", test_main.SKIPPED, False),
    ("ansi/art_displays_test.py", test_main.SKIPPED, True),
]


class ToolSkips(unittest.TestCase):
    def test_scripts_skip_what_needs_a_missing_tool_and_run_the_rest(self):
        with tempfile.TemporaryDirectory() as bare:
            os.symlink(os.path.realpath(sys.executable), os.path.join(bare, "python3"))
            env = dict(os.environ, PATH=bare)
            env.pop("DISPLAY", None)
            for script, status, some_run in SCRIPTS:
                with self.subTest(script):
                    done = subprocess.run([sys.executable, os.path.join(TESTS, script)], env=env,
                                          capture_output=True, text=True, timeout=120)
                    self.assertEqual(done.returncode, status, done.stderr[-3000:])
                    self.assertIn("skipped", done.stderr)
                    self.assertEqual(" ... ok" in done.stderr, some_run, done.stderr[-3000:])


if __name__ == "__main__":
    test_main.main()
