#!/usr/bin/env python3
"""What `cmake --install` puts where, and the Debian package made of it:
its control fields, its contents, lintian's verdict, and the programs run
from the extracted package on the installed sample."""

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
WITH_WINDOW = os.path.exists(os.path.join(BIN, "quarven-window"))
WITH_DOS = os.path.exists(os.path.join(BIN, "QUARVEN.COM"))


def installed_files(manual_suffix):
    files = {"bin/quarven", "share/man/man1/quarven.1" + manual_suffix,
             "share/man/man1/quarven-window.1" + manual_suffix,
             "share/doc/quarven/examples/QUARVEN.NFO", "share/doc/quarven/copyright"}
    if WITH_WINDOW:
        files.add("bin/quarven-window")
    if WITH_DOS:
        files.add("share/quarven/QUARVEN.COM")
    return files


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def version():
    done = subprocess.run([os.path.join(BIN, "quarven"), "--version"], capture_output=True,
                          text=True, check=True)
    return done.stdout.split()[1]


class InstallTest(unittest.TestCase):
    def test_install_puts_each_file_in_its_place(self):
        prefix = tempfile.mkdtemp(prefix="quarven-install-")
        self.addCleanup(shutil.rmtree, prefix, True)
        subprocess.run(["cmake", "--install", BIN, "--prefix", prefix], check=True,
                       capture_output=True)
        self.assertEqual(files_under(prefix), installed_files(""))
        with open(os.path.join(prefix, "share/man/man1/quarven.1")) as f:
            page = f.read()
        self.assertIn('"quarven %s"' % version(), page.partition("\n")[0])

        # The manual pages: no warning from groff, and every option the
        # programs' --help names.
        if shutil.which("groff"):
            for name in ("quarven.1", "quarven-window.1"):
                done = subprocess.run(["groff", "-man", "-ww", "-z", "man1/" + name],
                                      cwd=os.path.join(prefix, "share/man"), capture_output=True,
                                      text=True)
                self.assertEqual((done.returncode, done.stderr), (0, ""), name)
        programs = ["quarven"] + (["quarven-window"] if WITH_WINDOW else [])
        for program in programs:
            helped = subprocess.run([os.path.join(BIN, program), "--help"], capture_output=True,
                                    text=True, check=True).stdout
            for option in set(re.findall(r"(?<![\w-])--?[a-z][a-z-]*", helped)):
                self.assertIn(option.replace("-", "\\-"), page, "%s %s" % (program, option))


@unittest.skipUnless(shutil.which("cpack") and shutil.which("dpkg-deb") and
                     shutil.which("dpkg-shlibdeps"), "cpack, dpkg-deb or dpkg-shlibdeps missing")
class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="quarven-package-")
        subprocess.run(["cpack", "-G", "DEB", "-B", cls.folder, "--config",
                        os.path.join(BIN, "CPackConfig.cmake")], check=True, capture_output=True)
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                              check=True).stdout.strip()
        cls.deb = os.path.join(cls.folder, "quarven_%s_%s.deb" % (version(), arch))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_control_fields(self):
        self.assertTrue(os.path.exists(self.deb), os.listdir(self.folder))
        self.assertEqual(self.field("Package"), "quarven")
        self.assertEqual(self.field("Version"), version())
        self.assertEqual(self.field("Section"), "utils")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>]+@[^@<>]+\.[a-z]+>$")
        self.assertTrue(self.field("Description").startswith("full-screen viewer for NFO files"))
        depends = [d.split()[0] for d in self.field("Depends").split(", ")]
        self.assertTrue(any(d.startswith("libpng") for d in depends), depends)
        if WITH_WINDOW:
            self.assertTrue(any(d.startswith("libsdl2") for d in depends), depends)

    def test_contents_and_the_installed_programs(self):
        root = tempfile.mkdtemp(prefix="quarven-deb-", dir=self.folder)
        subprocess.run(["dpkg-deb", "-x", self.deb, root], check=True)
        usr = os.path.join(root, "usr")
        self.assertEqual(files_under(usr),
                         installed_files(".gz") | {"share/doc/quarven/changelog.gz"})
        quarven = os.path.join(usr, "bin", "quarven")
        done = subprocess.run([quarven, "--version"], capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stdout), (0, "quarven %s\n" % version()))
        out = os.path.join(root, "sample.png")
        done = subprocess.run([quarven, "--png", out,
                               os.path.join(usr, "share/doc/quarven/examples/QUARVEN.NFO")],
                              capture_output=True, stdin=subprocess.DEVNULL)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        with open(out, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

    def test_lintian_finds_no_error_or_warning(self):
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed")
        done = subprocess.run(["lintian", self.deb], capture_output=True, text=True, timeout=300)
        findings = [line for line in done.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(findings, [])
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    test_main.main()
