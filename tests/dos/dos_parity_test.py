#!/usr/bin/env python3
"""The real DOS program in DOSBox against the emulated machine: for each
scenario quarven-dos-trace and quarven-trace must print the same objects,
field by field: screen (with the unseen row below it), cursor, palette,
cell height, mode, font, exit code and standard output exactly, the clock
within what the BIOS timer can tell. The scenarios include each hide and
show transition run at the first key request (--hide, --show)."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402
import dos_support as ds  # noqa: E402

EXACT_FIELDS = ("at", "cursor", "shape", "attr", "text", "dac", "crtc9", "height", "mode",
                "font", "code", "stdout")

# The DOS side reads the BIOS timer (54.9 ms a tick) and runs real code
# between waits; the host's virtual clock moves only while waiting.
FRAME_TOLERANCE = 8
US_TOLERANCE = FRAME_TOLERANCE * 14268
RELATIVE_TOLERANCE = 0.02
FRAMES_PER_SECOND = 70.087

HUNDRED = ds.hundred_lines()
SOURCE = os.environ.get("QUARVEN_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
with open(os.path.join(SOURCE, "samples", "QUARVEN.NFO"), "rb") as sample:
    SAMPLE = sample.read()
CONTROLS = (b"BELL\x07RINGS\r\nBACK\x08\x08SPACED\r\nTAB\tKEPT\r\n"
            b"FEED\nINSIDE THE LINE\r\n\x08AT THE START\r\nLAST")
# ANSI art, with a SAUCE record (iCE set) and a comment block after its
# Ctrl+Z: the host with --dos shows its bytes, as the DOS program does.
ANSI_ART = (b"\x1b[2J" + b"".join(
    b"\x1b[%d;%d;1mROW %02d \x1b[5m\xdb\xb2\xb1\xb0\x1b[0m\x1b[%dC*\x1b[s\x1b[A+\x1b[u\r\n"
    % (30 + n % 8, 40 + n % 8, n, n % 30) for n in range(40)) +
    b"\x1a" + b"COMNT" + b"a comment".ljust(64) +
    b"SAUCE00" + b"Title".ljust(35) + b"Author".ljust(20) + b"Group".ljust(20) + b"19960704" +
    b"\0\0\0\0\x01\x01\x50\0\x19\0" + b"\0" * 4 + b"\x01\x01" + b"IBM VGA".ljust(22, b"\0"))
SCENARIOS = [
    # name, file content (None: no file; a dict: files by name), keys, options
    ("esc at once", HUNDRED, ["Esc"], []),
    ("bundled sample", SAMPLE, ["PgDn", "End", "Esc"], []),
    ("up", HUNDRED, ["PgDn", "Up", "Esc"], []),
    ("down", HUNDRED, ["Down", "Down", "Esc"], []),
    ("page down", HUNDRED, ["PgDn", "PgDn", "PgDn", "PgDn", "PgDn", "Esc"], []),
    ("page up", HUNDRED, ["End", "PgUp", "PgUp", "Esc"], []),
    ("home", HUNDRED, ["PgDn", "Home", "Esc"], []),
    ("end", HUNDRED, ["End", "Down", "Esc"], []),
    ("ctrl+a up", HUNDRED, ["PgDn", "Ctrl+A", "Esc"], []),
    ("ctrl+b down", HUNDRED, ["Ctrl+B", "Esc"], []),
    ("ctrl+c page down", HUNDRED, ["Ctrl+C", "Ctrl+C", "Esc"], []),
    ("ctrl+d page up", HUNDRED, ["End", "Ctrl+D", "Esc"], []),
    ("ctrl+e home", HUNDRED, ["End", "Ctrl+E", "Esc"], []),
    ("ctrl+f end", HUNDRED, ["Ctrl+F", "Esc"], []),
    ("keys that are no command", HUNDRED, ["x", "F1", "Esc"], []),
    ("more keys that are no command", HUNDRED, ["Left", "Enter", "F2", "1", "!", "Esc"], []),
    ("key code 0000h, then commands", HUNDRED, ["0x00", "PgDn", "0x00", "0x00", "Esc"], []),
    ("missing file", None, ["Down", "Esc"], []),
    ("empty file", b"", ["Esc"], []),
    ("CR-only line ends", b"ONE\rTWO\r\rFOUR\r\r\nSIX", ["Esc"], []),
    ("LF-only line ends", b"".join(b"LF LINE %d\n" % n for n in range(12)), ["Esc"], []),
    ("control characters in lines", CONTROLS, ["Esc"], []),
    ("Ctrl+Z ends the file", b"BEFORE\r\nHALF\x1aAFTER\r\nNEVER\r\n", ["Esc"], []),
    ("line of 300 characters", b"L" * 299 + b"X\r\nNEXT\r\n", ["Esc"], []),
    ("more lines than the heap holds", HUNDRED, ["End", "Esc"], ["--heap", "2000"]),
    ("no heap at all", HUNDRED, ["Esc"], ["--heap", "0"]),
    ("break at the first key", HUNDRED, ["Break"], []),
    ("break after paging", HUNDRED, ["PgDn", "Break"], []),
    ("keys run out", HUNDRED, ["Down"], []),
    ("file named on the command line", {"QUARVEN.NFO": HUNDRED, "OTHER.NFO": SAMPLE},
     ["PgDn", "Esc"], ["--file", "OTHER.NFO"]),
    ("named file missing", {"QUARVEN.NFO": HUNDRED}, ["Esc"], ["--file", "NONE.NFO"]),
    ("ANSI art read as DOS reads it", ANSI_ART, ["Down", "PgDn", "End", "Esc"], []),
]

# A page of distinct rows, so that every row a transition moves or blanks shows.
PAGE = b"".join(b"ROW %02d " % n + bytes([0x41 + n]) * (n + 5) + b" %02d\r\n" % n
                for n in range(1, 27))
TRANSITIONS = [
    # hide, show (None: none), what they do, ms of computing the host's clock
    # leaves out (DOSBox runs 20000 instructions a ms; the collapse moves
    # 26 rows cell by cell 12 times, about 100 ms of work)
    (0, None, "palette saved only", 0),
    (1, 1, "fade out and in", 0),
    (1, 200, "fade out, palette put back", 0),
    (2, 0, "palette saved and put back", 0),
    (3, 2, "wipe from the middle", 0),
    (4, None, "wipe from the edges, with the scroll", 0),
    (5, None, "interlaced wipe", 0),
    (6, 3, "cell height squashed and restored", 0),
    (7, 2, "collapse, with the unseen row", 150),
    (8, None, "first number without an effect", 0),
    (255, 255, "last numbers", 0),
]
WORK_US = {}  # scenario name: the extra us allowed after the transitions
for hide, show, what, work_ms in TRANSITIONS:
    name = "hide %d%s: %s" % (hide, "" if show is None else " show %d" % show, what)
    SCENARIOS.append((name, PAGE, [],
                      ["--hide", str(hide)] + ([] if show is None else ["--show", str(show)])))
    WORK_US[name] = work_ms * 1000

# Arguments both tracers refuse, with the same first line but for the name.
REFUSED = [
    ["--show", "1"],
    ["0x-1"],
    ["Ctrl+a"],
    ["--hide", "1", "Esc"],
    ["--hide", "256"],
    ["--hide", "0x10"],
    ["--hide", "-1"],
    ["--hide"],
    ["--hide", "1", "--show"],
]


def within(host, dos, work_us):
    return abs(host - dos) <= US_TOLERANCE + RELATIVE_TOLERANCE * host + work_us


@unittest.skipIf(ds.missing(), ds.missing())
class DosParityTest(unittest.TestCase):
    def test_dos_program_matches_the_emulated_machine(self):
        jobs = []
        for _, content, keys, options in SCENARIOS:
            jobs.append((ds.HOST_TRACE, content, keys, options))
            jobs.append((ds.DOS_TRACE, content, keys, options))
        runs = ds.run_many(jobs)
        for index, (name, _, keys, _) in enumerate(SCENARIOS):
            host, dos = runs[2 * index], runs[2 * index + 1]
            with self.subTest(name, keys=keys):
                self.assertEqual(dos.stderr, "")
                self.assertEqual(dos.status, host.status)
                self.assertEqual([o["at"] for o in dos.objects], [o["at"] for o in host.objects])
                for number, (h, d) in enumerate(zip(host.objects, dos.objects)):
                    self.assertEqual(list(d), list(h), "fields of object %d, in order" % number)
                    for field in EXACT_FIELDS:
                        if field in h:
                            self.assertEqual(d[field], h[field],
                                             "%s of object %d (%s)" % (field, number, h["at"]))
                    work_us = WORK_US.get(name, 0) if number > 0 else 0
                    self.assertTrue(within(h["us"], d["us"], work_us),
                                    "us of object %d: host %d, DOS %d" % (number, h["us"], d["us"]))
                    self.assertLessEqual(abs(d["frame"] - h["frame"]),
                                         FRAME_TOLERANCE + RELATIVE_TOLERANCE * h["frame"] +
                                         work_us * FRAMES_PER_SECOND / 1e6,
                                         "frame of object %d" % number)

    def test_refused_arguments_match(self):
        for arguments in REFUSED:
            with self.subTest(arguments=arguments):
                host, dos = (subprocess.run([program, *arguments], capture_output=True, text=True,
                                            timeout=60)
                             for program in (ds.HOST_TRACE, ds.DOS_TRACE))
                self.assertEqual(host.returncode, 64)
                self.assertEqual(dos.returncode, host.returncode)
                self.assertEqual(dos.stdout, "")
                first = [run.stderr.partition("\n")[0].partition(": ")[2] for run in (host, dos)]
                self.assertEqual(first[1], first[0])


if __name__ == "__main__":
    test_main.main()
