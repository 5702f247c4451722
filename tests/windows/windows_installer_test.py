#!/usr/bin/env python3
"""The installer under wine: msiexec /i /qn puts both programs and the
README in Program Files\\quarven and the window in the Start menu; .nfo
and .diz offer the window under "Open with" and in Default Apps, and it
becomes the default and Explorer's thumbnail handler (its class in the
installed DLL) only of an extension where no program is; a newer version
replaces the older one (one product installed, the newer's version), an
older one is refused over a newer; msiexec /x removes every file and the
shortcut, and leaves the extensions' keys as they were, a default and a
handler that another program set afterwards included. An install or an
uninstall that fails after the defaults were taken or given back leaves
them as they were before it. The zip holds both programs and the README."""

import glob
import os
import re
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
# The installer adds Explorer's thumbnail handler.
INSTALLED = FILES + ["quarven-thumbnails.dll"]
THUMBNAIL_CLASS = "{7BF53945-731C-454D-B7A5-6FAEB665136D}"
THUMBNAIL_HANDLER = "{e357fccd-a995-4576-b01f-234630154e96}"
# Another program's thumbnail handler.
OTHER_THUMBNAILS = "{0C5A3E2B-6D41-4F8A-9B27-E1D3C5A7F904}"
# Makes a test installer fail after the defaults were taken (just after
# WriteRegistryValues) or given back (just after GiveBackDefaults) where
# QUARVEN_FAIL is set: a deferred action whose program exits with 1, put in
# before each anchor.
FAILING = {
    "    <InstallExecuteSequence>": """
    <Property Id="QUARVEN_CMD" Value="C:\\windows\\system32\\cmd.exe"/>
    <CustomAction Id="FailAfterTaking" Property="QUARVEN_CMD" ExeCommand="/c exit 1"
                  Execute="deferred" Impersonate="no" Return="check"/>
    <CustomAction Id="FailAfterGivingBack" Property="QUARVEN_CMD" ExeCommand="/c exit 1"
                  Execute="deferred" Impersonate="no" Return="check"/>""",
    "    </InstallExecuteSequence>": """
      <Custom Action="FailAfterTaking" Sequence="5001">QUARVEN_FAIL AND NOT REMOVE~="ALL"</Custom>
      <Custom Action="FailAfterGivingBack" Sequence="2602">QUARVEN_FAIL AND REMOVE~="ALL"</Custom>""",
}
ROLLBACK_ACTIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "packaging", "windows", "msi_rollback_actions.py")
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

    def user(self):
        return self.cmd("echo %USERNAME%")

    def shortcut_folder(self):
        """The working folder of the Start menu's shortcut: the .lnk's
        strings (UTF-16) after its link target's, the one that is a folder."""
        with open(self.shortcuts()[0], "rb") as f:
            link = f.read()
        strings = [text.decode("utf-16-le") for text in
                   re.findall(rb"(?:[ -~]\x00){3,}", link)]
        folders = [text.rstrip("\\") for text in strings if text[1:3] == ":\\"
                   and not text.lower().endswith(".exe")]
        return folders[-1] if folders else None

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

    def build(self, version, failing=False):
        """The installer again, of another version, from the same source, as
        make windows builds it; failing, with FAILING's actions added."""
        if not shutil.which("wixl"):
            self.skipTest("needs wixl")
        for name in INSTALLED + ["quarven.wxs", "quarven-setup.dll", "quarven.ico"]:
            shutil.copy(os.path.join(wine.WINDOWS_BIN, name), self.folder)
        source = os.path.join(self.folder, "quarven.wxs")
        if failing:
            with open(source) as f:
                text = f.read()
            for anchor, added in FAILING.items():
                self.assertEqual(text.count(anchor), 1, anchor)
                text = text.replace(anchor, added.lstrip("\n") + "\n" + anchor)
            with open(source, "w") as f:
                f.write(text)
        out = os.path.join(self.folder, f"quarven-{version}.msi")
        subprocess.run(["wixl", "-a", "x64", "-D", f"Version={version}", "-D", "ProductCode=*",
                        "-D", "PackageCode=*", "-o", out, source], cwd=self.folder,
                       check=True, capture_output=True)
        subprocess.run([sys.executable, ROLLBACK_ACTIONS, out, source], check=True,
                       capture_output=True)
        return out

    def classes(self):
        """Every key and value under HKCR\\.nfo and HKCR\\.diz, as reg lists them."""
        return {extension: self.wine("reg", "query", "HKCR\\" + extension, "/s")[1]
                for extension in (".nfo", ".diz")}

    def set_default(self, extension, program):
        key = "HKLM\\Software\\Classes\\" + extension
        if program:
            self.assertEqual(self.wine("reg", "add", key, "/ve", "/d", program, "/f")[0], 0)
        else:
            self.wine("reg", "delete", key, "/f")

    def handler_key(self, extension):
        return f"HKLM\\Software\\Classes\\{extension}\\ShellEx\\{THUMBNAIL_HANDLER}"

    def handler(self, extension):
        """The class of an extension's thumbnail handler, or None."""
        listing = self.wine("reg", "query", self.handler_key(extension), "/ve")[1]
        found = re.search(r"REG_SZ\s+(\S+)", listing)
        return found.group(1) if found else None

    def state(self):
        """The extensions' keys and the viewer's own, with its record."""
        return dict(self.classes(), quarven=self.wine("reg", "query", r"HKLM\Software\quarven",
                                                       "/s")[1])

    def offered(self, extension):
        """The file types that "Open with" offers for an extension."""
        listing = self.wine("reg", "query", f"HKCR\\{extension}\\OpenWithProgids")[1]
        return [line.split()[0] for line in listing.splitlines() if line.startswith("    ")]

    def test_a_guest_of_owned_extensions_over_an_older_version_and_removed(self):
        # Windows gives .nfo to System Information, and another program draws
        # its thumbnails; .diz is nobody's.
        self.set_default(".nfo", "MSInfoFile")
        self.assertEqual(self.wine("reg", "add", self.handler_key(".nfo"), "/ve", "/d",
                                   OTHER_THUMBNAILS, "/f")[0], 0)
        self.set_default(".diz", None)
        before = self.classes()
        installer = INSTALLERS[0]
        version = os.path.basename(installer).split("-")[1]
        self.assertEqual(self.msiexec("/i", self.build("0.0.1"), "/qn"), 0)
        self.assertEqual(self.msiexec("/i", installer, "/qn"), 0)
        self.assertEqual(self.versions(), [version])
        self.assertEqual(sorted(os.listdir(self.installed)), sorted(INSTALLED))
        self.assertEqual(len(self.shortcuts()), 1)
        # .nfo stays System Information's; .diz, owned by nobody, is taken,
        # and the record says so.
        self.assertEqual(self.cmd("assoc .nfo"), ".nfo=MSInfoFile")
        self.assertEqual(self.cmd("assoc .diz"), ".diz=quarven.nfo")
        for extension in (".nfo", ".diz"):
            with self.subTest(offered=extension):
                self.assertEqual(self.offered(extension), ["quarven.nfo"])
        window = r'"C:\Program Files\quarven\quarven-window.exe" "%1"'
        self.assertEqual(self.cmd("ftype quarven.nfo"), "quarven.nfo=" + window)
        # The same for the thumbnail handler.
        self.assertEqual(self.handler(".nfo"), OTHER_THUMBNAILS)
        self.assertEqual(self.handler(".diz"), THUMBNAIL_CLASS)
        record = self.wine("reg", "query", r"HKLM\Software\quarven\Defaults")[1]
        self.assertIn(".diz", record)
        self.assertIn(f".diz\\ShellEx\\{THUMBNAIL_HANDLER}", record)
        self.assertNotIn(".nfo", record)
        # Default Apps finds the viewer's capabilities.
        capabilities = self.wine("reg", "query", r"HKLM\Software\RegisteredApplications",
                                 "/v", "quarven")[1]
        self.assertIn(r"Software\quarven\Capabilities", capabilities)
        associations = self.wine("reg", "query",
                                 r"HKLM\Software\quarven\Capabilities\FileAssociations")[1]
        for extension in (".nfo", ".diz"):
            self.assertRegex(associations, extension.replace(".", r"\.") + r"\s+REG_SZ\s+quarven\.nfo")
        # Explorer finds the thumbnail handler in the installed DLL, in the
        # apartment it calls it from.
        server = self.wine("reg", "query", f"HKCR\\CLSID\\{THUMBNAIL_CLASS}\\InprocServer32")[1]
        self.assertIn(r"C:\Program Files\quarven\quarven-thumbnails.dll", server)
        self.assertRegex(server, r"ThreadingModel\s+REG_SZ\s+Apartment")
        # Add/Remove Programs shows the project's icon; the shortcut starts
        # the window in the user's documents.
        with open(os.path.join(wine.WINDOWS_BIN, "quarven.ico"), "rb") as f:
            icon = f.read()
        cached = glob.glob(os.path.join(self.prefix.folder, "drive_c", "windows", "Installer",
                                        "*", "quarven.ico"))
        self.assertEqual(len(cached), 1)
        with open(cached[0], "rb") as f:
            self.assertEqual(f.read(), icon)
        self.assertEqual(self.shortcut_folder(), r"C:\users\%s\Documents" % self.user())
        # The installed console program runs.
        code, out = self.wine(os.path.join(self.installed, "quarven.exe"), "--version")
        self.assertEqual((code, out), (0, f"quarven {version}\n"))

        self.assertEqual(self.msiexec("/x", installer, "/qn"), 0)
        self.assertEqual(self.versions(), [])
        self.assertFalse(os.path.exists(self.installed))
        self.assertEqual(self.shortcuts(), [])
        self.assertEqual(self.classes(), before)
        for key in (r"HKLM\Software\Classes\quarven.nfo", r"HKLM\Software\quarven",
                    "HKLM\\Software\\Classes\\CLSID\\" + THUMBNAIL_CLASS):
            with self.subTest(removed=key):
                self.assertNotEqual(self.wine("reg", "query", key)[0], 0)
        self.assertEqual(self.cmd("ftype quarven.nfo"), "")

    def test_a_default_and_a_handler_another_program_takes_afterwards_stay(self):
        self.set_default(".nfo", None)
        self.set_default(".diz", None)
        installer = INSTALLERS[0]
        self.assertEqual(self.msiexec("/i", installer, "/qn"), 0)
        self.assertEqual(self.cmd("assoc .nfo"), ".nfo=quarven.nfo")
        self.assertEqual(self.handler(".nfo"), THUMBNAIL_CLASS)
        taken = {"HKLM\\Software\\Classes\\.nfo": "OtherViewer.nfo",
                 self.handler_key(".nfo"): OTHER_THUMBNAILS}
        for key, value in taken.items():
            self.assertEqual(self.wine("reg", "add", key, "/ve", "/d", value, "/f")[0], 0)
        self.assertEqual(self.msiexec("/x", installer, "/qn"), 0)
        self.assertEqual(self.cmd("assoc .nfo"), ".nfo=OtherViewer.nfo")
        self.assertEqual(self.handler(".nfo"), OTHER_THUMBNAILS)
        # The ones the viewer took and still held are given back whole.
        self.assertNotEqual(self.wine("reg", "query", r"HKCR\.diz")[0], 0)
        self.assertEqual(self.offered(".nfo"), [])
        self.set_default(".nfo", None)

    def test_a_failed_install_or_uninstall_leaves_things_as_they_were(self):
        # .nfo's default is another program's, and longer than any name the
        # viewer writes: it stays that program's.
        self.set_default(".nfo", "OtherViewer.NfoDocument." + "LongerThanAnyNameTheViewerWrites" * 2)
        self.set_default(".diz", None)
        before = self.state()
        failing = self.build("0.0.2", failing=True)
        # Each run fails after the defaults and handlers were taken or given
        # back, and is rolled back; the same run then passes.
        for action in ("/i", "/x"):
            with self.subTest(action):
                state = self.state()
                self.assertNotEqual(self.msiexec(action, failing, "/qn", "QUARVEN_FAIL=1"), 0)
                self.assertEqual(self.state(), state)
                self.assertEqual(self.msiexec(action, failing, "/qn"), 0)
        self.assertEqual(self.state(), before)

    def test_a_newer_version_replaces_and_an_older_is_refused(self):
        installer = INSTALLERS[0]
        version = os.path.basename(installer).split("-")[1]
        self.assertEqual(self.msiexec("/i", installer, "/qn"), 0)
        self.assertEqual(self.versions(), [version])
        newer = self.build("99.0.0")
        self.assertEqual(self.msiexec("/i", newer, "/qn"), 0)
        self.assertEqual(self.versions(), ["99.0.0"])
        self.assertEqual(sorted(os.listdir(self.installed)), sorted(INSTALLED))
        # An older one over the newer is refused, and changes nothing.
        self.assertNotEqual(self.msiexec("/i", installer, "/qn"), 0)
        self.assertEqual(self.versions(), ["99.0.0"])
        self.assertEqual(self.msiexec("/x", newer, "/qn"), 0)
        self.assertEqual(self.versions(), [])


class WindowsResourcesTest(unittest.TestCase):
    """Both programs carry the project's icon (every size of quarven.ico)
    and their version, as windres reads them back."""

    @unittest.skipUnless(shutil.which("x86_64-w64-mingw32-windres"), "needs mingw-w64's windres")
    def test_both_programs_carry_the_icon_and_their_version(self):
        if not (os.path.exists(wine.WINDOW) and INSTALLERS):
            self.skipTest("needs the programs and the installer (make windows)")
        version = os.path.basename(INSTALLERS[0]).split("-")[1]
        with open(os.path.join(wine.WINDOWS_BIN, "quarven.ico"), "rb") as f:
            images = int.from_bytes(f.read()[4:6], "little")
        for program in ("quarven.exe", "quarven-window.exe"):
            with self.subTest(program):
                listing = subprocess.run(
                    ["x86_64-w64-mingw32-windres", "-i", os.path.join(wine.WINDOWS_BIN, program),
                     "-O", "rc"], capture_output=True, text=True, check=True).stdout
                self.assertRegex(listing, r"1 14 /\* RT_GROUP_ICON \*/\s+BEGIN\s+0, 1, %d," % images)
                self.assertIn('VALUE "FileVersion", "%s"' % version, listing)
                self.assertIn('VALUE "ProductVersion", "%s"' % version, listing)
                self.assertIn('VALUE "OriginalFilename", "%s"' % program, listing)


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
