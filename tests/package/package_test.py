#!/usr/bin/env python3
"""What `cmake --install` puts where, and the Debian package made of it:
its control fields, its contents, lintian's verdict, and the programs run
from the extracted package on the installed sample. The desktop's files are
judged by the desktop's own tools: desktop-file-validate and appstreamcli on
the installed entries, update-mime-database and GIO's type detection on the
installed MIME package, and the thumbnailer run as a file manager runs it.
As root, the package is installed with dpkg
and removed again, and the system must be as it was."""

import contextlib
import fcntl
import glob
import hashlib
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
WITH_WINDOW = os.path.exists(os.path.join(BIN, "quarven-window"))
WITH_DOS = os.path.exists(os.path.join(BIN, "QUARVEN.COM"))
TRACE = os.path.join(BIN, "quarven-trace")
SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", "."))
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

DESKTOP_ENTRY = "share/applications/quarven-window.desktop"
METAINFO = "share/metainfo/org.example.quarven.metainfo.xml"
THUMBNAILER = "share/thumbnailers/quarven.thumbnailer"
COMPLETIONS = "share/bash-completion/completions"
FREEDESKTOP_MIME = "/usr/share/mime/packages/freedesktop.org.xml"


def installed_files(manual_suffix):
    files = {"bin/quarven", "share/man/man1/quarven.1" + manual_suffix,
             "share/man/man1/quarven-window.1" + manual_suffix,
             "share/doc/quarven/examples/QUARVEN.NFO", "share/doc/quarven/copyright",
             "share/mime/packages/quarven.xml", THUMBNAILER, COMPLETIONS + "/quarven",
             "share/zsh/vendor-completions/_quarven"}
    if WITH_WINDOW:
        files |= {"bin/quarven-window", DESKTOP_ENTRY, METAINFO, COMPLETIONS + "/quarven-window",
                  "share/icons/hicolor/scalable/apps/quarven.svg"}
    if WITH_DOS:
        files.add("share/quarven/QUARVEN.COM")
    return files


def png_size(path):
    with open(path, "rb") as f:
        data = f.read(24)
    assert data[:8] == PNG_SIGNATURE, data[:8]
    return struct.unpack(">II", data[16:24])


def thumbnailer_command(entry, source, out, size):
    """The Exec line of a .thumbnailer file as a file manager runs it: split
    into words, then %i (the file), %u (its URI), %o (the picture) and %s
    (the size) put in."""
    with open(entry) as f:
        lines = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    values = {"%i": source, "%u": "file://" + source, "%o": out, "%s": str(size), "%%": "%"}
    words = shlex.split(lines["Exec"])
    return lines, [re.sub(r"%[iuos%]", lambda m: values[m.group(0)], w) for w in words]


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
    @classmethod
    def setUpClass(cls):
        if not shutil.which("cmake"):
            raise unittest.SkipTest("cmake missing")
        cls.prefix = tempfile.mkdtemp(prefix="quarven-install-")
        subprocess.run(["cmake", "--install", BIN, "--prefix", cls.prefix], check=True,
                       capture_output=True)
        cls.installed = files_under(cls.prefix)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def scratch(self):
        folder = tempfile.mkdtemp(prefix="quarven-desktop-")
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def test_install_puts_each_file_in_its_place(self):
        prefix = self.prefix
        self.assertEqual(self.installed, installed_files(""))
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

    def test_desktop_and_catalogue_entries_pass_their_validators(self):
        if not WITH_WINDOW:
            self.skipTest("quarven-window was not built (no SDL2): no desktop entry")
        # validator, its arguments, the installed file
        # The catalogue's entry with and without the network: it names no
        # address that does not answer.
        validators = [("desktop-file-validate", [], DESKTOP_ENTRY),
                      ("appstreamcli", ["validate", "--no-net", "--pedantic"], METAINFO),
                      ("appstreamcli", ["validate", "--pedantic"], METAINFO)]
        for tool, args, name in validators:
            with self.subTest(tool=tool, args=args):
                if not shutil.which(tool):
                    self.skipTest(tool + " is not installed")
                done = subprocess.run([tool, *args, os.path.join(self.prefix, name)],
                                      capture_output=True, text=True, timeout=120)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                # Not even a hint or a pedantic note.
                findings = [line for line in done.stdout.splitlines()
                            if re.match(r"^\S+: (hint|warning|error)|^[IWEP]: ", line)]
                self.assertEqual(findings, [])

    def test_the_screenshot_built_is_the_traces_first_page(self):
        if not WITH_WINDOW:
            self.skipTest("quarven-window was not built (no SDL2): no screenshot")
        built = os.path.join(BIN, "desktop", "screenshots", "first-page.png")
        folder = self.scratch()
        subprocess.run([TRACE, "--png", folder, "Esc"], cwd=os.path.join(SOURCE, "samples"),
                       check=True, capture_output=True, timeout=60)
        with open(built, "rb") as a, open(os.path.join(folder, "0001-key.png"), "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_nfo_and_diz_files_have_their_type_after_update_mime_database(self):
        for tool in ("update-mime-database", "gio"):
            if not shutil.which(tool):
                self.skipTest(tool + " is not installed")
        if not os.path.exists(FREEDESKTOP_MIME):
            self.skipTest("shared-mime-info is not installed")
        # A copy of the tree beside shared-mime-info's own package: the
        # database's files are made there.
        share = os.path.join(self.scratch(), "share")
        shutil.copytree(os.path.join(self.prefix, "share", "mime"), os.path.join(share, "mime"))
        shutil.copy(FREEDESKTOP_MIME, os.path.join(share, "mime", "packages"))
        subprocess.run(["update-mime-database", os.path.join(share, "mime")], check=True,
                       capture_output=True, timeout=120)
        files = self.scratch()
        # file name, the type GIO gives it from the installed tree alone
        cases = [("release.nfo", "text/x-nfo"), ("RELEASE.NFO", "text/x-nfo"),
                 ("file_id.diz", "text/x-nfo"), ("FILE_ID.DIZ", "text/x-nfo"),
                 ("notes.txt", "text/plain")]
        env = dict(os.environ, XDG_DATA_DIRS=share, XDG_DATA_HOME=os.path.join(files, "none"))
        for name, expected in cases:
            with self.subTest(name=name):
                path = os.path.join(files, name)
                with open(path, "wb") as f:
                    f.write(b"RELEASE NOTES\r\n\xdb\xdb\xb1\xb0 PRESENTS\r\n")
                done = subprocess.run(["gio", "info", "-a", "standard::content-type", path],
                                      capture_output=True, text=True, env=env, timeout=60)
                self.assertIn("standard::content-type: %s\n" % expected, done.stdout,
                              done.stderr)

    def test_thumbnailer_run_as_a_file_manager_runs_it(self):
        folder = self.scratch()
        source = os.path.join(folder, "a release", "file_id.diz")
        os.mkdir(os.path.dirname(source))
        shutil.copy(os.path.join(SOURCE, "samples", "QUARVEN.NFO"), source)
        out = os.path.join(folder, "thumbnail.png")
        entry, command = thumbnailer_command(os.path.join(self.prefix, THUMBNAILER), source,
                                             out, 256)
        self.assertEqual(entry["MimeType"], "text/x-nfo;")
        path = os.path.join(self.prefix, "bin")
        self.assertEqual(shutil.which(entry["TryExec"], path=path),
                         os.path.join(path, entry["TryExec"]))
        done = subprocess.run(command, capture_output=True, stdin=subprocess.DEVNULL,
                              env=dict(os.environ, PATH=path + os.pathsep + os.environ["PATH"]),
                              start_new_session=True, timeout=60)
        self.assertEqual((done.returncode, done.stderr, done.stdout), (0, b"", b""))
        width, height = png_size(out)
        self.assertLessEqual(max(width, height), 256)
        self.assertEqual((width, height), (256, 192))


# What an installation touches, beside the package's own files: contents
# are compared where dpkg's triggers rewrite them, names elsewhere.
SYSTEM_CONTENTS = ["/usr/share/mime", "/usr/share/applications", "/usr/share/thumbnailers",
                   "/usr/share/metainfo", "/usr/share/icons/hicolor",
                   "/usr/share/bash-completion/completions", "/usr/share/zsh/vendor-completions"]
SYSTEM_NAMES = ["/usr/bin", "/usr/share/man/man1", "/usr/share/doc", "/usr/share/quarven",
                "/var/lib/dpkg/info"]
# dpkg's front-end lock, which apt and dpkg take: held for the whole of an
# install and removal, so that no other package manager (such as this test
# run from another build at the same time) changes the system in between.
DPKG_FRONTEND_LOCK = "/var/lib/dpkg/lock-frontend"
DPKG_LOCK_WAIT = 600  # seconds to wait for another holder


def system_state():
    """The installed packages and their states, and the files (with a hash
    of each, where contents count) under the folders above."""
    packages = subprocess.run(
        ["dpkg-query", "-W", "-f", "${Package}:${Architecture} ${Version} ${db:Status-Abbrev}\n"],
        capture_output=True, text=True, check=True).stdout.splitlines()
    state = {"package " + line: "" for line in packages}
    for roots, hashed in ((SYSTEM_CONTENTS, True), (SYSTEM_NAMES, False)):
        for root in roots:
            for folder, _, names in os.walk(root):
                for name in names:
                    path = os.path.join(folder, name)
                    digest = ""
                    if hashed and os.path.isfile(path):
                        with open(path, "rb") as f:
                            digest = hashlib.sha256(f.read()).hexdigest()
                    state[path] = digest
    return state


# Caches that the desktop's triggers make over a whole folder, whether or not
# they were there before: not the package's files. One that names nothing of
# the package after its removal is the folder's, made again.
TRIGGER_CACHES = ["/usr/share/icons/hicolor/icon-theme.cache"]


def remade_without_the_package(path, after):
    if path not in TRIGGER_CACHES or path not in after:
        return False
    with open(path, "rb") as f:
        return b"quarven" not in f.read()


@contextlib.contextmanager
def dpkg_frontend_lock():
    fd = os.open(DPKG_FRONTEND_LOCK, os.O_RDWR | os.O_CREAT, 0o640)
    try:
        deadline = time.monotonic() + DPKG_LOCK_WAIT
        while True:
            try:
                fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise AssertionError("dpkg's lock was held for %d s" % DPKG_LOCK_WAIT)
                time.sleep(1)
        yield
    finally:
        os.close(fd)


def dpkg(*args):
    """dpkg with args, under the front-end lock this process holds."""
    return subprocess.run(["dpkg", *args], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=600,
                          env=dict(os.environ, DEBIAN_FRONTEND="noninteractive",
                                   DPKG_FRONTEND_LOCKED="1"))


def fortified_build():
    """Whether the build fortified its libc calls (not where unoptimised or
    sanitized), as the build's cache says."""
    with open(os.path.join(BIN, "CMakeCache.txt")) as f:
        return "QUARVEN_FORTIFIED:INTERNAL=ON" in f.read().splitlines()


def dpkg_knows(package):
    return subprocess.run(["dpkg-query", "-W", package], capture_output=True).returncode == 0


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

    def test_dpkg_install_then_remove_leaves_the_system_as_before(self):
        if os.geteuid() != 0:
            self.skipTest("dpkg -i needs root")
        with dpkg_frontend_lock():
            if dpkg_knows("quarven"):
                self.skipTest("a quarven package is installed here; it is left alone")
            pending = [line for line in subprocess.run(
                ["dpkg-query", "-W", "-f", "${db:Status-Abbrev}${Package}\n"],
                capture_output=True, text=True, check=True).stdout.splitlines()
                if line[1] in "tW"]
            if pending:
                self.skipTest("packages await their triggers (%s); dpkg would run them"
                              % pending[:3])
            before = system_state()
            try:
                self.install_and_remove()
            finally:
                if dpkg_knows("quarven"):
                    dpkg("--purge", "quarven")
            after = system_state()
        changed = sorted(k for k in before.keys() | after.keys() if before.get(k) != after.get(k)
                         and not remade_without_the_package(k, after))
        self.assertEqual(changed, [])

    def install_and_remove(self):
        done = dpkg("-i", self.deb)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        # Installed: the triggers have made the type and the desktop entry known.
        done = subprocess.run(["/usr/bin/quarven", "--version"], capture_output=True, text=True)
        self.assertEqual(done.stdout, "quarven %s\n" % version())
        with open("/usr/share/mime/globs2") as f:
            globs = f.read().splitlines()
        self.assertIn("50:text/x-nfo:*.diz", globs)
        if WITH_WINDOW and shutil.which("update-desktop-database"):
            with open("/usr/share/applications/mimeinfo.cache") as f:
                self.assertRegex(f.read(), r"\ntext/x-nfo=([^\n]*;)?quarven-window\.desktop;")
        done = dpkg("-r", "quarven")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_the_source_package_builds_the_same_files_and_lintian_finds_nothing(self):
        for tool in ("dpkg-buildpackage", "dh", "lintian", "git"):
            if not shutil.which(tool):
                self.skipTest(tool + " is not installed (debhelper, dpkg-dev, lintian, git)")
        # The tree as committed, in a folder of its own: the build writes
        # into the source's debian/ folder and beside it.
        root = tempfile.mkdtemp(prefix="quarven-debian-")
        self.addCleanup(shutil.rmtree, root, True)
        tree = os.path.join(root, "quarven-" + version())
        archive = subprocess.run(["git", "-C", SOURCE, "archive", "--format=tar",
                                  "--prefix=%s/" % os.path.basename(tree), "HEAD"],
                                 capture_output=True, check=True).stdout
        subprocess.run(["tar", "-x", "-C", root], input=archive, check=True)
        env = dict(os.environ, DEB_BUILD_OPTIONS="parallel=%d" % min(8, os.cpu_count() or 1))
        for how in (["-b"], ["-S", "-d"]):
            done = subprocess.run(["dpkg-buildpackage", "-us", "-uc", *how], cwd=tree, env=env,
                                  capture_output=True, text=True, timeout=900)
            self.assertEqual(done.returncode, 0, (done.stdout + done.stderr)[-3000:])
        built = glob.glob(os.path.join(root, "quarven_*.deb"))
        self.assertEqual(len(built), 1, os.listdir(root))

        def files(deb):
            listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True,
                                     check=True).stdout
            names = {line.split()[5].rstrip("/") for line in listing.splitlines()}
            return names - {"."}

        self.assertEqual(files(built[0]), files(self.deb))
        for package in (built[0], glob.glob(os.path.join(root, "*.dsc"))[0]):
            with self.subTest(lintian=os.path.basename(package)):
                done = subprocess.run(["lintian", "--pedantic", package], capture_output=True,
                                      text=True, timeout=300)
                findings = [line for line in done.stdout.splitlines()
                            if re.match(r"^[EWIP]: ", line)]
                self.assertEqual((done.returncode, findings), (0, []), done.stderr)

    def test_lintian_finds_nothing_above_info_and_no_hardening_gap(self):
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed")
        done = subprocess.run(["lintian", "--display-info", self.deb], capture_output=True,
                              text=True, timeout=300)
        lines = done.stdout.splitlines()
        self.assertEqual([line for line in lines if line[:2] in ("E:", "W:")], [])
        # An unoptimised build cannot fortify; every other gap counts.
        allowed = [] if fortified_build() else ["hardening-no-fortify-functions"]
        gaps = [line for line in lines
                if "hardening" in line and not any(tag in line for tag in allowed)]
        self.assertEqual(gaps, [])
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    test_main.main()
