#!/usr/bin/env python3
"""quarven --thumbnail SIZE FILE OUT.png: the viewer's first page, as the
trace draws the screen at its first key request, scaled to fit SIZE x SIZE
at 4:3. ImageMagick judges the scaling: the same picture averaged over each
pixel's area in linear light (-colorspace RGB -scale) must match within one
level. Refused command lines leave no file behind."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")
WINDOW = os.path.join(BIN, "quarven-window")
TRACE = os.path.join(BIN, "quarven-trace")
SAMPLE = os.path.join(os.environ.get("QUARVEN_SOURCE", "."), "samples", "QUARVEN.NFO")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

USAGE = ("usage: quarven [--help] [--version] [--dos] [--lf] [--png OUT.png] [--text OUT.txt]"
         " [--html OUT.html] [--pixels] [--links] [--no-links] [--] [FILE]\n"
         "       quarven --thumbnail SIZE FILE OUT.png")


def refused(problem):
    return "quarven: %s\n%s\nTry 'quarven --help' for more.\n" % (problem, USAGE)


SIZE_PROBLEM = "--thumbnail's SIZE is a number of pixels from 1 to 1024, not '%s'"

# argv, exit status, standard error exactly
REFUSED = [
    (["--thumbnail"], 2, refused("--thumbnail needs SIZE, FILE and OUT.png")),
    (["--thumbnail", "256", "a.nfo"], 2, refused("--thumbnail needs SIZE, FILE and OUT.png")),
    (["--thumbnail", "0", "a.nfo", "out.png"], 2, refused(SIZE_PROBLEM % "0")),
    (["--thumbnail", "1025", "a.nfo", "out.png"], 2, refused(SIZE_PROBLEM % "1025")),
    (["--thumbnail", "-5", "a.nfo", "out.png"], 2, refused(SIZE_PROBLEM % "-5")),
    (["--thumbnail", "256px", "a.nfo", "out.png"], 2, refused(SIZE_PROBLEM % "256px")),
    (["--thumbnail", "", "a.nfo", "out.png"], 2, refused(SIZE_PROBLEM % "")),
    (["--thumbnail", "256", "", "out.png"], 2,
     refused("--thumbnail needs SIZE, FILE and OUT.png, none of them empty")),
    (["--thumbnail", "256", "a.nfo", ""], 2,
     refused("--thumbnail needs SIZE, FILE and OUT.png, none of them empty")),
    (["a.nfo", "--thumbnail", "256", "a.nfo", "out.png"], 2,
     refused("--thumbnail names its own FILE, not also another")),
    (["--thumbnail", "256", "a.nfo", "out.png", "b.nfo"], 2,
     refused("one FILE at most, not also 'b.nfo'")),
    (["--png", "whole.png", "--thumbnail", "256", "a.nfo", "out.png"], 2,
     refused("--png and --thumbnail: one output at a time")),
    (["--thumbnail", "256", "missing.nfo", "out.png"], 2,
     "quarven: cannot read missing.nfo: no such file\n"),
    (["--thumbnail", "256", "folder", "out.png"], 2,
     "quarven: cannot read folder: a folder, not a file\n"),
    (["--thumbnail", "256", "a.nfo", "b.nfo"], 2,
     "quarven: will not replace b.nfo: it is not a PNG picture; name a new file for the "
     "picture, or remove it first\n"),
    (["--thumbnail", "256", "old.png", "old.png"], 2,
     "quarven: old.png is the file to draw; name another file for the picture\n"),
    (["--thumbnail", "256", "a.nfo", "nowhere/out.png"], 73,
     "quarven: cannot write nowhere/out.png: No such file or directory\n"),
]


def png_size(path):
    with open(path, "rb") as f:
        data = f.read(24)
    assert data[:8] == PNG_SIGNATURE, data[:8]
    return struct.unpack(">II", data[16:24])


def rgb(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                          check=True).stdout


class ThumbnailTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-thumbnail-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        for name, data in (("a.nfo", b"A\r\n"), ("b.nfo", b"B\r\n"), ("old.png", PNG_SIGNATURE)):
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(data)
        os.mkdir(os.path.join(self.folder, "folder"))

    def run_quarven(self, argv, program=QUARVEN):
        return subprocess.run([program, *argv], cwd=self.folder, capture_output=True,
                              stdin=subprocess.DEVNULL, start_new_session=True, timeout=60)

    def test_refused_command_lines_write_nothing(self):
        before = sorted(os.listdir(self.folder))
        for argv, status, stderr in REFUSED:
            with self.subTest(argv=argv):
                done = self.run_quarven(argv)
                self.assertEqual(done.stderr.decode(errors="replace"), stderr)
                self.assertEqual((done.returncode, done.stdout), (status, b""))
                self.assertEqual(sorted(os.listdir(self.folder)), before)

    def test_only_a_png_is_replaced(self):
        # what OUT is beforehand, whether it is replaced
        text = b"notes, not a picture\n"
        # An empty file of the caller's is the one a file manager made for
        # the picture: written in place.
        cases = [("text", text, False), ("empty", b"", True),
                 ("older picture", PNG_SIGNATURE + b"old", True), ("a folder", None, False)]
        for name, before, replaced in cases:
            with self.subTest(out=name):
                out = os.path.join(self.folder, name)
                if before is None:
                    os.mkdir(out)
                else:
                    with open(out, "wb") as f:
                        f.write(before)
                done = self.run_quarven(["--thumbnail", "64", "a.nfo", name])
                self.assertEqual(done.returncode, 0 if replaced else 2, done.stderr)
                if before is None:
                    self.assertTrue(os.path.isdir(out))
                elif replaced:
                    self.assertEqual(png_size(out), (64, 48))
                else:
                    with open(out, "rb") as f:
                        self.assertEqual(f.read(), before)
                    self.assertTrue(done.stderr.startswith(b"quarven: will not replace " +
                                                           name.encode() + b": "), done.stderr)
                leftovers = [n for n in os.listdir(self.folder) if n.startswith(".")]
                self.assertEqual(leftovers, [])

    def test_the_file_managers_own_file_read_back_through_it(self):
        # As tumbler does: it makes OUT, holds it open and reads the picture
        # back through its own descriptor once the thumbnailer has ended.
        out = os.path.join(self.folder, "tumbler-out.png")
        held = os.open(out, os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o600)
        self.addCleanup(os.close, held)
        inode = os.fstat(held).st_ino
        done = self.run_quarven(["--thumbnail", "64", "a.nfo", out])
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        data = os.pread(held, 1 << 20, 0)
        self.assertEqual(data[:8], PNG_SIGNATURE)
        self.assertEqual(struct.unpack(">II", data[16:24]), (64, 48))
        self.assertEqual(os.stat(out).st_ino, inode)
        self.assertEqual([n for n in os.listdir(self.folder) if n.startswith(".")], [])

    def test_to_standard_output(self):
        done = self.run_quarven(["--thumbnail", "64", "a.nfo", "-"])
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        out = os.path.join(self.folder, "piped.png")
        with open(out, "wb") as f:
            f.write(done.stdout)
        self.assertEqual(png_size(out), (64, 48))

    def test_an_xml_nfo_gets_no_thumbnail_but_is_still_shown(self):
        movie = "<movie>\n  <title>T</title>\n</movie>\n"
        xml = [("a declaration", b'<?xml version="1.0" encoding="UTF-8"?>\n' + movie.encode()),
               ("a root element after blanks", b"\r\n  " + movie.encode()),
               ("a self-closing root", b"<movie/>"),
               ("UTF-16 with its mark", movie.encode("utf-16")),
               ("UTF-8 with its mark", b"\xef\xbb\xbf" + movie.encode())]
        art = [("a tag-like banner", b"<GROUP> presents\r\n\xc9\xcd\xbb\r\n"),
               ("a declaration's look-alike", b"<?xmlish\r\n")]
        for what, data, is_xml in [(w, d, True) for w, d in xml] + [(w, d, False) for w, d in art]:
            with self.subTest(what):
                with open(os.path.join(self.folder, "m.nfo"), "wb") as f:
                    f.write(data)
                # A file manager's own empty OUT, which a picture would fill.
                out = os.path.join(self.folder, "out.png")
                open(out, "wb").close()
                done = self.run_quarven(["--thumbnail", "64", "m.nfo", out])
                if is_xml:
                    self.assertEqual((done.returncode, done.stderr.decode()),
                                     (2, "quarven: m.nfo: an XML document, not text art: no "
                                         "picture of it\n"))
                    self.assertEqual(os.path.getsize(out), 0)
                else:
                    self.assertEqual((done.returncode, done.stderr), (0, b""))
                    self.assertEqual(png_size(out), (64, 48))
                self.assertEqual([n for n in os.listdir(self.folder) if n.startswith(".")], [])
                # Through standard input too.
                piped = subprocess.run([QUARVEN, "--thumbnail", "64", "-", "-"], input=data,
                                       cwd=self.folder, capture_output=True, timeout=60)
                self.assertEqual((piped.returncode, piped.stdout == b""), (2, True) if is_xml
                                 else (0, False))
                # The viewer still draws it when asked.
                done = self.run_quarven(["--png", "whole.png", "m.nfo"])
                self.assertEqual(done.returncode, 0, done.stderr)

    def test_standard_input_as_file(self):
        # '-' is standard input, as everywhere else; a file named '-' is not read.
        with open(os.path.join(self.folder, "-"), "wb") as f:
            f.write(b"the file named -\r\n")
        by_name = self.run_quarven(["--thumbnail", "64", "a.nfo", "-"])
        with open(os.path.join(self.folder, "a.nfo"), "rb") as f:
            piped = subprocess.run([QUARVEN, "--thumbnail", "64", "-", "-"], cwd=self.folder,
                                   stdin=f, capture_output=True, timeout=60)
        self.assertEqual((piped.returncode, piped.stderr), (0, b""))
        self.assertEqual(piped.stdout, by_name.stdout)
        done = self.run_quarven(["--thumbnail", "64", "-", "out.png"])
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"cannot read standard input", done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "out.png")))

    def test_the_window_offers_no_thumbnail(self):
        if not os.path.exists(WINDOW):
            self.skipTest("quarven-window was not built (no SDL2)")
        done = self.run_quarven(["--thumbnail", "256", "a.nfo", "out.png"], WINDOW)
        self.assertEqual(done.returncode, 2)
        self.assertIn("unknown option '--thumbnail'", done.stderr.decode())

    def test_sizes_keep_four_to_three(self):
        # SIZE: width x height of the picture
        for size, expected in [(256, (256, 192)), (128, (128, 96)), (1, (1, 1)), (2, (2, 2)),
                               (5, (5, 4)), (1024, (1024, 768))]:
            with self.subTest(size=size):
                out = os.path.join(self.folder, "out.png")
                done = self.run_quarven(["--thumbnail", str(size), SAMPLE, out])
                self.assertEqual((done.returncode, done.stderr, done.stdout), (0, b"", b""))
                self.assertEqual(png_size(out), expected)

    def test_first_page_area_averaged_as_imagemagick_does(self):
        if not shutil.which("convert"):
            self.skipTest("ImageMagick (convert) is not installed")
        pictures = os.path.join(self.folder, "trace")
        os.mkdir(pictures)
        shutil.copy(SAMPLE, os.path.join(self.folder, "QUARVEN.NFO"))
        subprocess.run([TRACE, "--png", pictures, "Esc"], cwd=self.folder, check=True,
                       capture_output=True, timeout=60)
        screen = os.path.join(pictures, "0001-key.png")
        # Odd sizes too, where pixels split the screen's dots, a single
        # pixel, and more pixels than dots across and down.
        for width, height in [(256, 192), (97, 73), (1, 1), (1024, 768)]:
            with self.subTest(width=width):
                out = os.path.join(self.folder, "out.png")
                done = self.run_quarven(["--thumbnail", str(width), "QUARVEN.NFO", out])
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                judged = os.path.join(self.folder, "judged.png")
                subprocess.run(["convert", screen, "-colorspace", "RGB", "-scale",
                                "%dx%d!" % (width, height), "-colorspace", "sRGB", judged],
                               check=True)
                ours, theirs = rgb(out), rgb(judged)
                self.assertEqual(len(ours), len(theirs))
                worst = max(abs(a - b) for a, b in zip(ours, theirs))
                self.assertLessEqual(worst, 1)


if __name__ == "__main__":
    test_main.main()
