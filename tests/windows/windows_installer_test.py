#!/usr/bin/env python3
"""The installer under wine: msiexec /i /qn puts both programs and the
README in Program Files\\quarven and the window in the Start menu; cmd's
assoc and ftype show .nfo and .diz opened by the window; a newer version
replaces the older one (one product installed, the newer's version), an
older one is refused over a newer; msiexec /x removes every file, key and
the shortcut. The zip holds both programs and the README."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402
import wine_support as wine  # noqa: E402

INSTALLERS = glob.glob(os.path.join(wine.WINDOWS_BIN, "quarven-*-windows-x64.msi"))
ZIPS = glob.glob(os.path.join(wine.WINDOWS_BIN, "quarven-*-windows-x64.zip"))
WXS = os.path.join(wine.WINDOWS_BIN, "quarven.wxs")
FILES = ["quarven.exe", "quarven-window.exe", "README.txt"]
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"


class WindowsInstallerTest(wine.WineTestCase):
    NEEDS = (INSTALLERS[0] if INSTALLERS else os.path.join(wine.WINDOWS_BIN, "quarven.msi"),)

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-msi-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.installed = os.path.join(self.prefix.folder, "drive_c", "Program Files", "quarven")

    def wine(self, *args):
        result = self.prefix.run(*args, cwd=self.folder)
        return result.returncode, result.stdout.decode("utf-8", "replace").replace("\r", "")

    def msiexec(self, *args):
        return self.wine("msiexec", *args)[0]

    def cmd(self, command):
        return self.wine("cmd", "/c", command)[1].strip()

    def shortcuts(self):
        drive = os.path.join(self.prefix.folder, "drive_c")
        return glob.glob(os.path.join(drive, "**", "Start Menu", "Programs", "quarven.lnk"),
                         recursive=True)

    def versions(self):
        """The DisplayVersion of each installed quarven."""
        listing = self.wine("reg", "query", UNINSTALL, "/s")[1]
        found, name = [], False
        for line in listing.splitlines():
            fields = line.split()
            if line.startswith("HKEY_"):
                name = False
            elif fields[:2] == ["DisplayName", "REG_SZ"]:
                name = fields[2:] == ["quarven"]
            elif fields[:2] == ["DisplayVersion", "REG_SZ"] and name:
                found.append(fields[2])
        return found

    def newer(self, version):
        """The installer again, of another version, from the same source."""
        if not shutil.which("wixl"):
            self.skipTest("needs wixl")
        for name in FILES + ["quarven.wxs"]:
            shutil.copy(os.path.join(wine.WINDOWS_BIN, name), self.folder)
        out = os.path.join(self.folder, f"quarven-{version}.msi")
        subprocess.run(["wixl", "-a", "x64", "-D", f"Version={version}", "-o", out,
                        "quarven.wxs"], cwd=self.folder, check=True, capture_output=True)
        return out

    def test_install_associate_upgrade_and_remove(self):
        installer = INSTALLERS[0]
        version = os.path.basename(installer).split("-")[1]
        self.assertEqual(self.msiexec("/i", installer, "/qn"), 0)
        self.assertEqual(sorted(os.listdir(self.installed)), sorted(FILES))
        self.assertEqual(len(self.shortcuts()), 1)
        self.assertEqual(self.versions(), [version])
        window = r'"C:\Program Files\quarven\quarven-window.exe" "%1"'
        for extension in (".nfo", ".diz"):
            with self.subTest(extension):
                self.assertEqual(self.cmd("assoc " + extension), extension + "=quarven.nfo")
        self.assertEqual(self.cmd("ftype quarven.nfo"), "quarven.nfo=" + window)
        # The installed console program runs.
        code, out = self.wine(os.path.join(self.installed, "quarven.exe"), "--version")
        self.assertEqual((code, out), (0, f"quarven {version}\n"))

        newer = self.newer("99.0.0")
        self.assertEqual(self.msiexec("/i", newer, "/qn"), 0)
        self.assertEqual(self.versions(), ["99.0.0"])
        self.assertEqual(sorted(os.listdir(self.installed)), sorted(FILES))
        # An older one over the newer is refused, and changes nothing.
        self.assertNotEqual(self.msiexec("/i", installer, "/qn"), 0)
        self.assertEqual(self.versions(), ["99.0.0"])

        self.assertEqual(self.msiexec("/x", newer, "/qn"), 0)
        self.assertEqual(self.versions(), [])
        self.assertFalse(os.path.exists(self.installed))
        self.assertEqual(self.shortcuts(), [])
        for key in (r"HKLM\Software\Classes\.nfo", r"HKLM\Software\Classes\.diz",
                    r"HKLM\Software\Classes\quarven.nfo", r"HKLM\Software\quarven"):
            with self.subTest(removed=key):
                self.assertNotEqual(self.wine("reg", "query", key)[0], 0)
        # assoc and ftype show nothing more (they say so on standard error).
        self.assertEqual(self.cmd("assoc .nfo"), "")
        self.assertEqual(self.cmd("ftype quarven.nfo"), "")


class WindowsZipTest(unittest.TestCase):
    @unittest.skipUnless(ZIPS, "needs the zip (make windows, with mingw-w64 and zip)")
    def test_the_zip_holds_both_programs_and_the_readme(self):
        with zipfile.ZipFile(ZIPS[0]) as archive:
            self.assertEqual(sorted(archive.namelist()), sorted(FILES))
            readme = archive.read("README.txt")
        self.assertIn(b"\r\n", readme)
        self.assertNotIn(b"\n", readme.replace(b"\r\n", b""))


if __name__ == "__main__":
    test_main.main()
