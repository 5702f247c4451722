#!/usr/bin/env python3
"""What only DOS raises, raised in software by the launcher inside DOSBox:
Ctrl+Break (INT 1Bh from the keyboard), Ctrl+C noticed by DOS (INT 23h) and
critical errors (INT 24h) during file reads, and a plain DOS error. Each end
must give its exit code (as a batch file's IF ERRORLEVEL sees it too), its
report or none, and leave no interrupt vector of the program behind."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402
import dos_support as ds  # noqa: E402

HUNDRED = ds.hundred_lines()  # more than one 512-byte read
REPORT = re.compile(r"^Runtime error (\d{3}) at ([0-9A-F]{4}):([0-9A-F]{4})\.\r\n$")

CASES = [
    # name, keys, options, exit code, report number (None: no report), font at the end
    ("Esc ends normally", ["Esc"], [], 0, None, "rom"),
    ("Ctrl+Break at a key read", ["Break"], [], 255, None, "builtin"),
    ("Ctrl+Break after paging", ["PgDn", "Down", "Break"], [], 255, None, "builtin"),
    ("Ctrl+C noticed by DOS", ["Int23"], [], 255, None, "builtin"),
    ("Ctrl+C noticed by DOS after paging", ["PgDn", "Int23"], [], 255, None, "builtin"),
    ("critical read fault on the first read", ["Esc"], ["--critical-read", "1:0x0B"], 161, 161,
     "builtin"),
    ("critical general failure on a later read", ["Esc"], ["--critical-read", "2:0x0C"], 162,
     162, "builtin"),
    ("critical write protect, code 0", ["Esc"], ["--critical-read", "1:0"], 150, 150,
     "builtin"),
    ("plain DOS error on a read", ["Esc"], ["--fail-read", "1:6"], 6, 6, "builtin"),
]


@unittest.skipIf(ds.missing(), ds.missing())
class DosHandlersTest(unittest.TestCase):
    def test_each_end_gives_its_code_report_and_restores_vectors(self):
        runs = ds.run_many([(ds.DOS_TRACE, HUNDRED, keys, options, True)
                            for _, keys, options, _, _, _ in CASES])
        for (name, keys, _, code, report, font), run in zip(CASES, runs):
            with self.subTest(name, keys=keys):
                self.assertEqual(run.stderr, "")
                self.assertEqual(run.status, code)
                self.assertEqual(run.facts.get("errorlevel"), code)
                self.assertEqual(run.facts.get("vectors_left_changed"), [])
                end = run.objects[-1]
                self.assertEqual(end["at"], "exit")
                self.assertEqual(end["code"], code)
                self.assertEqual(end["font"], font)
                stdout = bytes.fromhex(end["stdout"]).decode("ascii")
                if report is None:
                    self.assertEqual(stdout, "")
                    continue
                match = REPORT.match(stdout)
                self.assertIsNotNone(match, repr(stdout))
                self.assertEqual(int(match.group(1)), report)
                # The location is the loader's call of the failing file service,
                # in the program's own code segment (its PSP, a .COM program).
                self.assertEqual(match.group(2), run.facts["psp"])
                self.assertIn("LoadLines", ds.symbol_at(int(match.group(3), 16)) or "")
                # The run ended during loading: no page was ever shown.
                self.assertEqual([o["at"] for o in run.objects], ["exit"])

    def test_ctrl_c_from_dos_leaves_the_screen_as_it_was(self):
        # Unlike Ctrl+Break at the console, DOS's Ctrl+C ends the run at
        # once: nothing more is written, the closing steps do not run.
        run = ds.run_trace(ds.DOS_TRACE, HUNDRED, ["Down", "Int23"])
        self.assertEqual(run.status, 255)
        last_page, end = run.objects[-2], run.objects[-1]
        for field in ("text", "cursor", "shape", "dac", "crtc9", "font"):
            self.assertEqual(end[field], last_page[field], field)

    def test_heap_block_is_the_size_asked_for(self):
        # The launcher leaves exactly --heap bytes (in paragraphs) free, and
        # the program takes that whole block.
        sizes = [16, 2000, 100000]
        runs = ds.run_many([(ds.DOS_TRACE, HUNDRED, ["Esc"], ["--heap", str(size)], True)
                            for size in sizes])
        for size, run in zip(sizes, runs):
            with self.subTest(heap=size):
                self.assertEqual(run.facts.get("heap_paragraphs"), size // 16)


if __name__ == "__main__":
    test_main.main()
