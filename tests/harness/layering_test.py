#!/usr/bin/env python3
"""The layers the README draws, read from the built libraries' symbols
(nm): a display reaches neither the run time nor the portable core, so it
cannot end a run by a jump that would skip its own destructors (it queues
the end, and the machine ends the run once the display has returned); no
display reaches another; the run's input queue reaches neither the machine
nor a display, so input never re-enters the machine from inside its own
call (the machine pulls it); and the emulated PC reaches no display and no
run time, nor the core it runs. From the sources: the PC's services (the
BIOS and the VGA's units) cannot reach the display at all, so none calls
up into it while an interrupt is being served; the bus alone does, between
services."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", os.path.join(os.path.dirname(__file__),
                                                                 "../../build")))
HOST = os.path.join(BIN, "platform", "host")
LIBRARIES = {
    "core": os.path.join(BIN, "libquarven_core.a"),
    "run": os.path.join(HOST, "run", "libquarven_run.a"),
    "pc": os.path.join(HOST, "pc", "libquarven_pc.a"),
    "keys": os.path.join(HOST, "keys", "libquarven_keys.a"),
    "display": os.path.join(HOST, "frontends", "libquarven_display.a"),
    "terminal": os.path.join(HOST, "frontends", "terminal", "libquarven_terminal.a"),
    "window": os.path.join(HOST, "frontends", "window", "libquarven_window.a"),
    "script": os.path.join(HOST, "frontends", "script", "libquarven_script.a"),
    # What the pixel displays share, and what every display finds in its text.
    "pixel": os.path.join(HOST, "frontends", "pixel", "libquarven_pixel.a"),
    "finding": os.path.join(HOST, "finding", "libquarven_finding.a"),
}
DISPLAYS = ["terminal", "window", "script"]


def symbols(library, defined):
    option = "--defined-only" if defined else "--undefined-only"
    out = subprocess.run(["nm", "-C", "-j", option, library], capture_output=True, text=True,
                         check=True).stdout
    # Weak and inline definitions (templates, the standard library's) are
    # shared by everyone: only a library's own strong code counts.
    if defined:
        out = subprocess.run(["nm", "-C", option, library], capture_output=True, text=True,
                             check=True).stdout
        return {line.split(" ", 2)[2] for line in out.splitlines()
                if line.count(" ") >= 2 and line.split(" ")[1] in "TDBR"}
    return {line.strip() for line in out.splitlines() if line.strip() and ":" not in line[-1:]}


class Layering(unittest.TestCase):
    def setUp(self):
        if not shutil.which("nm"):
            self.skipTest("nm (binutils) is not installed")
        missing = [name for name, path in LIBRARIES.items() if not os.path.exists(path)
                   and name != "window"]
        if missing:
            self.fail("not built: " + ", ".join(missing))

    def reaches(self, user, provider):
        return sorted(symbols(LIBRARIES[user], False) & symbols(LIBRARIES[provider], True))

    def test_each_layer_reaches_only_those_below_it(self):
        forbidden = [(display, below) for display in DISPLAYS for below in ("run", "core")]
        forbidden += [(a, b) for a in DISPLAYS for b in DISPLAYS if a != b]
        forbidden += [("pc", "run"), ("pc", "core"), ("pc", "display"), ("display", "run"),
                      ("display", "core"), ("run", "core")]
        forbidden += [("keys", provider) for provider in ["pc", "display", "run", "core"] + DISPLAYS]
        # A base the pixel displays build on, knowing none of them.
        forbidden += [("pixel", provider) for provider in ["run", "core"] + DISPLAYS]
        forbidden += [("finding", provider) for provider in ["pc", "run", "core", "pixel"] + DISPLAYS]
        for user, provider in forbidden:
            if not all(os.path.exists(LIBRARIES[n]) for n in (user, provider)):
                continue  # no SDL: no window
            with self.subTest(user=user, provider=provider):
                self.assertEqual(self.reaches(user, provider), [])

    def test_no_service_of_the_pc_reaches_the_display(self):
        pc = os.path.join(SOURCE, "platform", "host", "pc")
        with open(os.path.join(pc, "machine.h")) as f:
            machine = f.read()
        # The link is the machine's own: no accessor hands it to a service.
        self.assertNotRegex(machine, r"MachineLink\s*\*\s*link\s*\(")
        for unit in ("bios", "vga"):
            for name in sorted(os.listdir(os.path.join(pc, unit))):
                with self.subTest(unit=unit, source=name):
                    with open(os.path.join(pc, unit, name)) as f:
                        self.assertNotRegex(f.read(), r"\blink\(|\bMachineLink\b|\blink_\b")

    def test_no_display_jumps(self):
        for display in DISPLAYS + ["display"]:
            if not os.path.exists(LIBRARIES[display]):
                continue
            with self.subTest(display):
                jumps = [s for s in symbols(LIBRARIES[display], False) if "longjmp" in s]
                self.assertEqual(jumps, [])


if __name__ == "__main__":
    test_main.main()
