#!/usr/bin/env python3
"""The viewers' command lines: options, FILE forms and errors, each with its
exit status and exact standard error. Runs without a controlling terminal
(and without a display), so a command line that gets past its checks ends
with the "no terminal" status, 1, having touched nothing."""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")
WINDOW = os.path.join(BIN, "quarven-window")

USAGE = ("usage: quarven [--help] [--version] [--dos] [--lf] [--png OUT.png] [--text OUT.txt]"
         " [--html OUT.html] [--pixels] [--links] [--no-links] [--] [FILE]\n"
         "       quarven --thumbnail SIZE FILE OUT.png")
WINDOW_USAGE = "usage: quarven-window [--help] [--version] [--dos] [--lf] [--] [FILE]"
NO_TERMINAL = ("quarven: there is no terminal to show the viewer on (/dev/tty: No such device "
               "or address); run quarven in a terminal")
LF_NOTE = ("quarven: unix.nfo: the lines end in LF without CR, so it was read as one line, as DOS "
           "reads it; without --dos each LF ends a line")
READ_AS_SAVED = "quarven: unix.nfo: read as saved: LF line ends (--dos reads it as DOS does)"


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def refused(program, usage, problem):
    return "%s: %s\n%s\nTry '%s --help' for more.\n" % (program, problem, usage, program)


# argv, exit status, standard error exactly, what standard output starts with
CASES = [
    (["--version"], 0, "", "quarven 1.1.0\n"),
    (["--help"], 0, "", USAGE + "\n"),
    (["-h", "missing.nfo"], 0, "", USAGE + "\n"),
    (["--png", "out.png", "--help"], 0, "", USAGE + "\n"),
    (["--bogus"], 2, refused("quarven", USAGE, "unknown option '--bogus'"), ""),
    (["-x.nfo"], 2, refused("quarven", USAGE, "unknown option '-x.nfo'"), ""),
    (["a.nfo", "b.nfo"], 2, refused("quarven", USAGE, "one FILE at most, not also 'b.nfo'"), ""),
    (["--png"], 2, refused("quarven", USAGE, "--png needs the name of the PNG file to write"), ""),
    (["--png="], 2, refused("quarven", USAGE, "--png needs the name of the PNG file to write"), ""),
    (["missing.nfo"], 2, "quarven: cannot read missing.nfo: no such file\n", ""),
    (["folder"], 2, "quarven: cannot read folder: a folder, not a file\n", ""),
    (["-"], 2, "quarven: cannot read standard input: a device, not a regular file\n", ""),
    (["a.nfo/x"], 2, "quarven: cannot read a.nfo/x: a part of its path is not a folder\n", ""),
    (["n" * 256], 2, "quarven: cannot read %s: the name is longer than 255 bytes\n" % ("n" * 256),
     ""),
    # A name's control characters never reach the terminal as such.
    (["bad\x1b[2J\x07.nfo"], 2, "quarven: cannot read bad\\x1B[2J\\x07.nfo: no such file\n", ""),
    (["--\x1b]0;x\x07"], 2, refused("quarven", USAGE, "unknown option '--\\x1B]0;x\\x07'"), ""),
    (["a.nfo"], 1, NO_TERMINAL + "\n", ""),
    (["--", "-x.nfo"], 1, NO_TERMINAL + "\n", ""),
    ([], 1, NO_TERMINAL + "\n", ""),
    (["--png", "out.png", "missing.nfo"], 2, "quarven: cannot read missing.nfo: no such file\n", ""),
    (["--png", "pic.png", "pic.png"], 2,
     "quarven: pic.png is the file to draw; name another file for the picture\n", ""),
    (["--text", "empty.txt", "empty.txt"], 2,
     "quarven: empty.txt is the file to draw; name another file for the text\n", ""),
    (["--html", "empty.txt", "empty.txt"], 2,
     "quarven: empty.txt is the file to draw; name another file for the page\n", ""),
    (["--png", "nowhere/out.png", "a.nfo"], 73,
     "quarven: cannot write nowhere/out.png: No such file or directory\n", ""),
    (["--png", "out.png", "a.nfo"], 0, "", ""),
    (["--png=out.png", "--", "-x.nfo"], 0, "", ""),
    (["--png", "out.png"], 0, "", ""),  # QUARVEN.NFO of the current folder
    (["--png", "out.png", "empty.nfo"], 0, "", ""),
    (["--png", "out.png", "big.nfo"], 0,
     "quarven: big.nfo: only the first 10000 lines were read: the viewer holds no more\n", ""),
    (["--png", "out.png", "unix.nfo"], 0, READ_AS_SAVED + "\n", ""),
    (["--dos", "--png", "out.png", "unix.nfo"], 0, LF_NOTE + "\n", ""),
    (["--lf", "--png", "out.png", "unix.nfo"], 0, "", ""),
    (["--png", "out.png", "wide.nfo"], 0, "quarven: wide.nfo: 2 lines are wider than 80 columns "
     "(the widest 120); the columns past 80 are not shown\n", ""),
    (["--dos", "--lf", "a.nfo"], 2, refused("quarven", USAGE, "--dos reads no line end as saved, "
                                            "--lf reads them so: give one of them"), ""),
]

WINDOW_CASES = [
    (["--version"], 0, "", "quarven-window 1.1.0\n"),
    (["--help"], 0, "", WINDOW_USAGE + "\n"),
    (["--png", "out.png"], 2, refused("quarven-window", WINDOW_USAGE, "unknown option '--png'"),
     ""),
    (["missing.nfo"], 2, "quarven-window: cannot read missing.nfo: no such file\n", ""),
    # No display: one line, and none of what SDL's drivers say while probing.
    (["a.nfo"], 1, "quarven-window: no display to open a window on (DISPLAY or WAYLAND_DISPLAY "
     "not set or not reachable); run it on a graphical display\n", ""),
]


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-command-line-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        files = {
            "QUARVEN.NFO": b"DEFAULT\r\n",
            "a.nfo": b"A\r\n",
            "-x.nfo": b"DASH\r\n",
            "empty.nfo": b"",
            "empty.txt": b"",
            "unix.nfo": b"ONE\nTWO\nTHREE\n",
            "wide.nfo": b"W" * 81 + b"\r\n" + b"N" * 80 + b"\r\n" + b"W" * 120 + b"\r\n",
            "big.nfo": b"L\r\n" * 10001,
            "pic.png": PNG_SIGNATURE + b"rest",
        }
        for name, data in files.items():
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(data)
        os.mkdir(os.path.join(self.folder, "folder"))
        os.mkfifo(os.path.join(self.folder, "fifo"))

    def run_program(self, program, argv):
        # A session of its own: no controlling terminal; no display either.
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR")}
        return subprocess.run([program, *argv], cwd=self.folder, capture_output=True,
                              stdin=subprocess.DEVNULL, start_new_session=True, env=env,
                              timeout=60)

    def check(self, program, cases):
        for argv, status, stderr, stdout in cases:
            with self.subTest(argv=argv):
                out = os.path.join(self.folder, "out.png")
                if os.path.exists(out):
                    os.remove(out)
                done = self.run_program(program, argv)
                self.assertEqual(done.stderr.decode(errors="replace"), stderr)
                self.assertEqual(done.returncode, status)
                self.assertTrue(done.stdout.decode().startswith(stdout), done.stdout)
                wrote = any(a.startswith("--png") for a in argv) and status == 0 and \
                    "--help" not in argv
                self.assertEqual(os.path.exists(out), wrote, "out.png written")
                if wrote:
                    with open(out, "rb") as f:
                        self.assertEqual(f.read(8), PNG_SIGNATURE)

    def test_quarven(self):
        self.check(QUARVEN, CASES)

    def test_quarven_window(self):
        if not os.path.exists(WINDOW):
            self.skipTest("quarven-window was not built (no SDL2)")
        self.check(WINDOW, WINDOW_CASES)

    def test_help_tells_the_keys_and_exit_statuses(self):
        done = self.run_program(QUARVEN, ["--help"])
        for text in ("PgUp, PgDn", "Esc", "Exit status:", "  2    ", "  255  ", "--png OUT.png"):
            self.assertIn(text, done.stdout.decode())

    def test_picture_cut_short_leaves_no_file_of_its_own(self):
        # Writes fail past 4 KB (as on a full disk): the picture that was
        # there before stays as it was, and nothing else is left.
        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        for existing in (False, True):
            with self.subTest(existing=existing):
                out = os.path.join(self.folder, "out.png")
                old = PNG_SIGNATURE + b"old picture"
                if existing:
                    with open(out, "wb") as f:
                        f.write(old)
                elif os.path.exists(out):
                    os.remove(out)
                before = sorted(os.listdir(self.folder))
                done = subprocess.run([QUARVEN, "--png", "out.png", "big.nfo"], cwd=self.folder,
                                      capture_output=True, preexec_fn=limit, timeout=60)
                self.assertEqual(done.stderr.decode(),
                                 "quarven: cannot write out.png: File too large\n")
                self.assertEqual(done.returncode, 73)
                self.assertEqual(sorted(os.listdir(self.folder)), before)
                if existing:
                    with open(out, "rb") as f:
                        self.assertEqual(f.read(), old)

if __name__ == "__main__":
    test_main.main()
