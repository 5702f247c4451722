#!/usr/bin/env python3
"""Every place that lists the viewers' options says the same: --help, the
installed manual page, the installed bash and zsh completions and the
README's usage block name the same options with the same arguments, for
quarven and for quarven-window. What the README holds is what the build
makes: its usage block quarven-docs's from the tables (`make readme` writes
it), its picture the screenshot of the sample's first page."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", "."))
DOCS = os.path.join(BIN, "quarven-docs")
PROGRAMS = ["quarven", "quarven-window"]
README_BEGIN = "<!-- The usage, options, keys and exit codes: made by `quarven-docs readme`"
README_END = "<!-- end of the usage block -->"


def option(text):
    """'-h, --help' or '--png OUT.png' -> (('-h', '--help'), ()) or (('--png',), ('OUT.png',))"""
    parts = text.split(", ")
    last = parts[-1].split()
    return tuple(parts[:-1] + last[:1]), tuple(last[1:])


def from_help(program):
    text = subprocess.run([os.path.join(BIN, program), "--help"], capture_output=True,
                          text=True, check=True).stdout
    lines = text.split("Options:\n")[1].split("\n\n")[0].splitlines()
    return {option(re.split(r"\s{2,}", line.strip())[0]) for line in lines
            if line.startswith("  -")}


def roff_plain(line):
    return re.sub(r"\\f[BIR]", "", line).replace("\\-", "-")


def from_manual(page, program):
    section = page.split(".SH OPTIONS\n")[1].split("\n.SH ")[0].split(".TP\n")[1:]
    options = set()
    for entry in section:
        tag, _, body = entry.partition("\n")
        only = re.match(r"\.RB \( (\S+)\nonly\.\)", body)
        if only and roff_plain(only.group(1)) != program:
            continue
        options.add(option(roff_plain(tag)))
    return options


def from_bash(completion, program):
    """The options the completion offers, each with as many arguments as it
    completes after it."""
    script = 'source "$1"; _quarven_options "$2"; echo; for o in $(_quarven_options "$2"); do ' \
             'echo "$o $(_quarven_arguments "$2" "$o")"; done'
    out = subprocess.run(["bash", "--norc", "--noprofile", "-c", script, "bash", completion,
                          program], capture_output=True, text=True, check=True).stdout
    return {(words[0], len(words) - 1) for words in
            (line.split() for line in out.splitlines()[1:]) if words}


def from_zsh(completion, program):
    with open(completion) as f:
        text = f.read()
    section = text.split("  %s)\n" % program)[1].split(";;")[0]
    options = set()
    for word in re.findall(r"^\s+('.*)$", section, re.M):
        flags = re.search(r"\{([^}]*)\}", word)
        names = flags.group(1).split(",") if flags else \
            [re.match(r"'(?:\(- \*\))?(--?[\w-]+)", word).group(1)]
        after = re.sub(r"\\.", "", word.split("]", 1)[1])
        for name in names:
            options.add((name, after.count(":") // 2))
    return options


def from_readme(block, program):
    options = set()
    for row in re.findall(r"^\| (`-.*?) \| (.*) \|$", block, re.M):
        only = re.match(r"\((\S+) only\)", row[1])
        if only and only.group(1) != program:
            continue
        options.add(option(row[0].replace("`", "")))
    return options


def flag_counts(options):
    """(flag, argument count) of each flag and alias."""
    return {(flag, len(arguments)) for flags, arguments in options for flag in flags}


def readme_block():
    with open(os.path.join(SOURCE, "README.md")) as f:
        text = f.read()
    begin = text.index(README_BEGIN)
    return text[begin:text.index(README_END, begin) + len(README_END) + 1]


class OptionDocsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="quarven-option-docs-")
        subprocess.run(["cmake", "--install", BIN, "--prefix", cls.prefix],
                       capture_output=True, check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, True)

    def installed(self, path):
        return os.path.join(self.prefix, "share", path)

    def programs(self):
        return [p for p in PROGRAMS if os.path.exists(os.path.join(BIN, p))]

    def test_readme_block_is_what_the_tables_give(self):
        made = subprocess.run([DOCS, "readme"], capture_output=True, text=True, check=True).stdout
        self.assertEqual(readme_block(), made, "README.md's usage block is stale: make readme")

    def test_readme_picture_is_the_builds_first_page(self):
        made = os.path.join(BIN, "desktop", "screenshots", "first-page.png")
        if not os.path.exists(made):
            self.skipTest("the screenshot is made with the window (no SDL2)")
        with open(made, "rb") as f, open(os.path.join(SOURCE, "docs", "first-page.png"), "rb") as g:
            self.assertTrue(f.read() == g.read(),
                            "docs/first-page.png is stale: copy %s there" % made)

    def test_help_fits_a_terminal_of_80_columns(self):
        # The usage lines aside, which name every option on one line.
        for program in self.programs():
            with self.subTest(program=program):
                text = subprocess.run([os.path.join(BIN, program), "--help"],
                                      capture_output=True, text=True, check=True).stdout
                wide = [line for line in text.splitlines()
                        if len(line) > 79 and not line.lstrip().startswith(("usage:", program))]
                self.assertEqual(wide, [])

    def test_every_listing_names_the_same_options_and_arguments(self):
        with open(self.installed("man/man1/quarven.1")) as f:
            page = f.read()
        block = readme_block()
        for program in self.programs():
            with self.subTest(program=program):
                shown = from_help(program)
                self.assertIn((("--version",), ()), shown)
                self.assertEqual(from_manual(page, program), shown, "manual page")
                self.assertEqual(from_readme(block, program), shown, "README")
                self.assertEqual(from_bash(self.installed("bash-completion/completions/quarven"),
                                           program), flag_counts(shown), "bash completion")
                # zsh's _arguments ends the options at -- itself.
                self.assertEqual(from_zsh(self.installed("zsh/vendor-completions/_quarven"),
                                          program),
                                 flag_counts(shown) - {("--", 0)}, "zsh completion")


if __name__ == "__main__":
    test_main.main()
