#!/usr/bin/env python3
"""Mutation check of the portable core, run by hand (not part of make test).

Copies the source tree (with any uncommitted changes) to a scratch folder,
builds the unit-test programs there once, then for each mutant below makes
its one edit to a core file, rebuilds, runs every unit-test program and
expects at least one to fail. A mutant that every test survives is a fault
the tests would not catch. Prints one line a mutant and ends with status 1
when any survived.

usage: tests/mutation/mutants.py [--keep DIR] [--only NAME] [--jobs N]
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# name, file, the text replaced (it must occur exactly once), its replacement.
MUTANTS = [
    ("break keeps the keys typed ahead", "platform/console.cpp",
     "while (KeyWaiting()) TakeKey();", "while (false && KeyWaiting()) TakeKey();"),
    ("break leaves no caret", "platform/console.cpp",
     "const uint8_t caretC[] = {'^', 'C', 13, 10};", "const uint8_t caretC[] = {' ', 'C', 13, 10};"),
    ("the last row does not scroll", "platform/console.cpp",
     "if (Row < WindowRows) {", "if (Row <= WindowRows) {"),
    ("the blink bit kept in the start attribute", "platform/console.cpp",
     "ReadScreenCell(CellIndex(Column, Row))) & 0x7F)", "ReadScreenCell(CellIndex(Column, Row))) & 0xFF)"),
    ("fade out darkens entry 0 too", "effects/palette_fades.cpp",
     "for (int16_t entry = 1; entry <= 255; ++entry)", "for (int16_t entry = 0; entry <= 255; ++entry)"),
    ("fade out stops one short of black", "effects/palette_fades.cpp",
     "return component > 0 ? (uint8_t)(component - 1) : 0;",
     "return component > 1 ? (uint8_t)(component - 1) : component;"),
    ("fade in overshoots", "effects/palette_fades.cpp",
     "return component < target ? (uint8_t)(component + 1) : component;",
     "return component <= target ? (uint8_t)(component + 1) : component;"),
    ("retrace wait does not wait for the retrace to end", "platform/video_bios.cpp",
     "  while (ReadPort(InputStatus) & VerticalRetrace) {\n  }\n", ""),
    ("63 fade steps", "effects/palette_fades.h",
     "constexpr int FadeSteps = 64;", "constexpr int FadeSteps = 63;"),
    ("restore writes entry 0 only once", "effects/palette_fades.cpp",
     "void RestorePalette() {\n  for (int16_t entry = 0;", "void RestorePalette() {\n  for (int16_t entry = 1;"),
    ("wipe from the middle stops a row early", "effects/row_wipes.cpp",
     "} while (bottom != 24);", "} while (bottom != 23);"),
    ("wipe from the edges does not scroll", "effects/row_wipes.cpp",
     "AppendSpaces(blank, 79);", "AppendSpaces(blank, 80);"),
    ("interlaced wipe skips row 2", "effects/row_wipes.cpp",
     "  row = 2;\n", "  row = 4;\n"),
    ("wipe pause 40 ms", "effects/row_wipes.cpp",
     "PassPauseMs = 50;", "PassPauseMs = 40;"),
    ("cell height 0 accepted", "effects/char_height.cpp",
     "if (value == 0 || value > HighestField) return Refused;",
     "if (value > HighestField) return Refused;"),
    ("squash stops at three lines", "effects/char_height.cpp",
     "for (uint8_t v = full; v >= 1; --v)", "for (uint8_t v = full; v >= 2; --v)"),
    ("cell height set at once", "effects/char_height.cpp",
     "  WaitRetrace();\n  WritePort(CrtcIndex, CrtcMaxScanLine);", "  WritePort(CrtcIndex, CrtcMaxScanLine);"),
    ("collapse one pass short", "effects/collapse.cpp",
     "Passes = 12;", "Passes = 11;"),
    ("collapse leaves the centre of the middle row", "effects/collapse.cpp",
     "i < Columns / 2;", "i < Columns / 2 - 1;"),
    ("collapse blanks with spaces", "effects/collapse.cpp",
     "BlankCell = 0x0700;", "BlankCell = 0x0720;"),
    ("hide transition 4 wipes from the middle", "effects/transitions.cpp",
     "WipeFromEdges();", "WipeFromMiddle();"),
    ("show does not restore the palette", "effects/transitions.cpp",
     "  RestorePalette();\n", "\n"),
    ("hide does not save the palette", "effects/transitions.cpp",
     "  SavePalette();\n", "\n"),
    ("long lines kept whole", "viewer/line_table.cpp",
     "if (text.length > MaxLineLength) text.length = MaxLineLength;", ""),
    ("the table takes one line less", "viewer/line_table.cpp",
     "count < MaxLines)", "count < MaxLines - 1)"),
    ("heap test at the limit", "viewer/line_table.cpp",
     "LargestFreeBlock() > MaxLineLength", "LargestFreeBlock() >= MaxLineLength"),
    ("the first line never freed", "viewer/line_table.cpp",
     "for (int16_t n = TotalLines; n >= 1; --n)", "for (int16_t n = TotalLines; n >= 2; --n)"),
    ("End one line too far", "viewer/pager.cpp",
     "      topLine = (int16_t)(TotalLines - (PageHeight - 1));\n      break;",
     "      topLine = (int16_t)(TotalLines - PageHeight);\n      break;"),
    ("no top clamp", "viewer/pager.cpp",
     "  if (topLine < 1) topLine = 1;\n", ""),
    ("Home goes to line 2", "viewer/pager.cpp",
     "      topLine = 1;\n      break;", "      topLine = 2;\n      break;"),
    ("the row below the page left", "viewer/pager.cpp",
     "  // Behind the row-24 line; on row 25 when that line filled its row.\n  ClearToEndOfRow();\n", ""),
    ("LF after CR kept", "platform/text_file.cpp",
     "if (HaveData(caller) && Buffer[Position] == LineFeedChar) ++Position;", ""),
    ("Ctrl+Z not the end", "platform/text_file.cpp",
     "return !HaveData(caller) || Buffer[Position] == EndOfFileMark;", "return !HaveData(caller);"),
    ("read errors ignored", "platform/text_file.cpp",
     "if (error != 0) RunError(error, location);", "if (error != 0 && false) RunError(error, location);"),
    ("close errors ignored", "platform/text_file.cpp",
     "if (error != 0) RunError(error, caller);\n}", "if (error != 0 && false) RunError(error, caller);\n}"),
    ("heap blocks never merge with the next", "platform/heap.cpp",
     "if (next != NoBlock && (uint16_t)(p + count) == next) {",
     "if (false && next != NoBlock && (uint16_t)(p + count) == next) {"),
    ("heap skips a block of the exact size", "platform/heap.cpp",
     "if (have < need) continue;", "if (have <= need) continue;"),
    ("run-time error without its line end", "platform/run_time.cpp",
     'WriteString(".\\r\\n");', 'WriteString(".");'),
    ("the cursor shown as a block", "platform/video_bios.h",
     "UnderlineCursorShape = 0x0607;", "UnderlineCursorShape = 0x000F;"),
    ("the end leaves the built-in font", "viewer/program_run.cpp",
     "  SetTextMode();\n  FreeLines();", "  FreeLines();"),
]


def run(command, cwd, quiet=True):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE if quiet else None,
                          stderr=subprocess.STDOUT if quiet else None, text=True)


def copy_tree(target):
    files = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                           cwd=SOURCE, check=True, stdout=subprocess.PIPE).stdout.split(b"\0")
    for name in files:
        name = name.decode()
        if not name or not os.path.isfile(os.path.join(SOURCE, name)):
            continue
        os.makedirs(os.path.dirname(os.path.join(target, name)), exist_ok=True)
        shutil.copy2(os.path.join(SOURCE, name), os.path.join(target, name))


def test_programs(build):
    return sorted(p for p in glob.glob(os.path.join(build, "tests", "test_*"))
                  if os.access(p, os.X_OK) and os.path.isfile(p))


def build_and_test(tree, build, jobs):
    """'build failed', 'killed' (a test failed) or 'survived'."""
    made = run(["cmake", "--build", build, "-j", str(jobs)], tree)
    if made.returncode != 0:
        return "build failed", made.stdout[-2000:]
    env = dict(os.environ, QUARVEN_BIN=build, QUARVEN_SOURCE=tree)
    for program in test_programs(build):
        done = subprocess.run([program, "--gtest_brief=1"], cwd=build, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            return "killed", os.path.basename(program)
    return "survived", ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--keep", help="work in this folder and keep it")
    parser.add_argument("--only", action="append",
                        help="run only the mutants whose name contains this (may be repeated)")
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="quarven-mutants-")
    tree, build = os.path.join(work, "tree"), os.path.join(work, "build")
    try:
        if not os.path.isdir(tree):
            copy_tree(tree)
        configured = run(["cmake", "-S", tree, "-B", build, "-DQUARVEN_WERROR=ON"], tree)
        if configured.returncode != 0:
            sys.exit("cannot configure the copy:\n" + configured.stdout)
        state, detail = build_and_test(tree, build, args.jobs)
        if state != "survived":
            sys.exit("the unmutated tree does not pass (%s %s); fix that first" % (state, detail))
        survivors = 0
        for name, path, old, new in MUTANTS:
            if args.only and not any(part in name for part in args.only):
                continue
            file = os.path.join(tree, path)
            with open(file) as f:
                original = f.read()
            if original.count(old) != 1:
                print("STALE     %s: the text to change is in %s %d times" %
                      (name, path, original.count(old)))
                survivors += 1
                continue
            with open(file, "w") as f:
                f.write(original.replace(old, new))
            try:
                state, detail = build_and_test(tree, build, args.jobs)
            finally:
                with open(file, "w") as f:
                    f.write(original)
            if state == "survived":
                survivors += 1
            print("%-9s %s (%s)%s" % (state.upper(), name, path, ": " + detail if detail else ""),
                  flush=True)
        sys.exit(1 if survivors else 0)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
