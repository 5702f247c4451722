#!/usr/bin/env python3
"""quarven --png and --thumbnail cannot be turned against the user who runs
them. Another local user (nobody, through setpriv) lays symbolic links for
root, or runs quarven on root's files; root's files in a folder only root
may enter are never changed. A link in a sticky, world-writable folder is
followed only where its owner is the caller or the folder's owner, as the
kernel's protected-symlinks rule has it; the race between a link to the
other user's own picture and one to root's file is lost every time.
Needs root and setpriv; skipped otherwise."""

import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
QUARVEN = os.path.join(BIN, "quarven")
PNG = b"\x89PNG\r\n\x1a\n"
ROOTS_PICTURE = PNG + b"root's picture"
ROOTS_TEXT = b"root's own text\n"
NOBODY = 65534
AS_NOBODY = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"]
RACE_ROUNDS = 2000

# What the other user lays (a link's folder, its name and target), who runs
# quarven, the option, and the exit status and piece of standard error.
# Folders: "shared" is sticky and world-writable (as /tmp), "theirs" the
# other user's own, "root" only root may enter. A link laid by "root" is
# root's own.
CASES = [
    ("their link in a shared folder to root's picture", ("nobody", "shared", "root/picture.png"),
     "root", "--png", 2, "another user's symbolic link in a shared folder"),
    ("the same for a thumbnail", ("nobody", "shared", "root/picture.png"), "root", "--thumbnail",
     2, "another user's symbolic link in a shared folder"),
    ("their link in a shared folder to root's text", ("nobody", "shared", "root/notes.txt"),
     "root", "--png", 2, "another user's symbolic link in a shared folder"),
    ("their link in their folder to root's text", ("nobody", "theirs", "root/notes.txt"), "root",
     "--png", 2, "it is not a PNG picture"),
    ("their link to a link", ("nobody", "theirs", "root/picture-link.png"), "root", "--png", 2,
     "a symbolic link to another link"),
    ("run by them: root's read-only picture in their folder", (None, "theirs", "roots.png"),
     "nobody", "--png", 2, "you may not write it (Permission denied)"),
    ("run by them: root's empty file in their folder", (None, "theirs", "roots-empty.png"),
     "nobody", "--thumbnail", 2, "it is not a PNG picture"),
    ("run by them through a link in a shared folder", ("nobody", "shared", "root/picture.png"),
     "nobody", "--png", 73, "Permission denied"),
]


def state(path):
    """A file's bytes, inode, owner and mode: all a write could change."""
    st = os.lstat(path)
    with open(path, "rb") as f:
        return f.read(), st.st_ino, st.st_uid, stat.S_IMODE(st.st_mode)


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"),
                     "needs root and setpriv (util-linux)")
class PictureOtherUsersTest(unittest.TestCase):
    def setUp(self):
        base = tempfile.mkdtemp(prefix="quarven-other-users-")
        self.addCleanup(shutil.rmtree, base, True)
        os.chmod(base, 0o755)
        self.root = os.path.join(base, "root")
        self.shared = os.path.join(base, "shared")
        self.theirs = os.path.join(base, "theirs")
        os.mkdir(self.root, 0o700)
        os.mkdir(self.shared)
        os.chmod(self.shared, 0o1777)
        os.mkdir(self.theirs)
        os.chown(self.theirs, NOBODY, NOBODY)
        self.files = {}
        for path, data, mode in ((os.path.join(self.root, "picture.png"), ROOTS_PICTURE, 0o644),
                                 (os.path.join(self.root, "notes.txt"), ROOTS_TEXT, 0o644),
                                 (os.path.join(self.theirs, "roots.png"), ROOTS_PICTURE, 0o444),
                                 (os.path.join(self.theirs, "roots-empty.png"), b"", 0o666)):
            with open(path, "wb") as f:
                f.write(data)
            os.chmod(path, mode)
        os.symlink("picture.png", os.path.join(self.root, "picture-link.png"))
        self.art = os.path.join(base, "art.nfo")
        with open(self.art, "wb") as f:
            f.write(b"ART\r\n" * 30)
        self.watched = [os.path.join(self.root, n) for n in ("picture.png", "notes.txt")] + [
            os.path.join(self.theirs, n) for n in ("roots.png", "roots-empty.png")]

    def folder(self, name):
        return {"root": self.root, "shared": self.shared, "theirs": self.theirs}[name]

    def lay_link(self, owner, folder, target):
        link = os.path.join(self.folder(folder), "x.png")
        to = os.path.join(os.path.dirname(self.root), target)
        if owner == "nobody":
            subprocess.run([*AS_NOBODY, "ln", "-s", to, link], check=True)
        else:
            os.symlink(to, link)
        return link

    def quarven(self, who, option, out):
        argv = [QUARVEN, "--png", out, self.art] if option == "--png" else [
            QUARVEN, "--thumbnail", "64", self.art, out]
        prefix = AS_NOBODY if who == "nobody" else []
        return subprocess.run([*prefix, *argv], stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=60)

    def test_nothing_of_roots_is_changed(self):
        for what, (owner, folder, target), who, option, status, error in CASES:
            with self.subTest(what):
                before = [state(p) for p in self.watched]
                if owner:
                    out = self.lay_link(owner, folder, target)
                else:
                    out = os.path.join(self.folder(folder), target)
                done = self.quarven(who, option, out)
                if owner:
                    os.remove(out)
                err = done.stderr.decode()
                self.assertEqual(done.returncode, status, err)
                self.assertIn(error, err)
                self.assertEqual(err.count("\n"), 1, err)
                self.assertEqual([state(p) for p in self.watched], before)
                self.assertEqual(sorted(os.listdir(self.root)),
                                 ["notes.txt", "picture-link.png", "picture.png"])

    def test_a_link_the_kernel_would_follow_is_followed(self):
        # Root's own link in the shared folder, and the other user's link
        # in their own folder to their own picture.
        mine = os.path.join(self.theirs, "mine.png")
        subprocess.run([*AS_NOBODY, "sh", "-c", "printf '\\211PNG\\r\\n\\032\\n' > " + mine],
                       check=True)
        for owner, folder, target, who, replaced in (
                ("root", "shared", "root/picture.png", "root", "root/picture.png"),
                ("nobody", "theirs", "theirs/mine.png", "nobody", "theirs/mine.png")):
            with self.subTest(link=owner, run_by=who):
                out = self.lay_link(owner, folder, target)
                done = self.quarven(who, "--png", out)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertTrue(os.path.islink(out))
                path = os.path.join(os.path.dirname(self.root), replaced)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(8), PNG)
                self.assertGreater(os.path.getsize(path), 100)
                os.remove(out)

    def test_the_race_is_lost_every_time(self):
        # The other user swaps x.png between a link to their own picture and
        # a link to root's file, as fast as they can, while root writes.
        mine = os.path.join(self.theirs, "mine.png")
        subprocess.run([*AS_NOBODY, "sh", "-c", "printf '\\211PNG\\r\\n\\032\\n' > " + mine],
                       check=True)
        swapper = (
            "import os, sys\n"
            "folder, a, b = sys.argv[1:]\n"
            "tmp, link = os.path.join(folder, '.swap'), os.path.join(folder, 'x.png')\n"
            "while True:\n"
            "    for to in (a, b):\n"
            "        try:\n"
            "            os.remove(tmp)\n"
            "        except FileNotFoundError:\n"
            "            pass\n"
            "        os.symlink(to, tmp)\n"
            "        os.rename(tmp, link)\n")
        for folder, roots in (("theirs", "notes.txt"), ("shared", "picture.png")):
            with self.subTest(folder=folder, target=roots):
                before = [state(p) for p in self.watched]
                swapping = subprocess.Popen(
                    [*AS_NOBODY, sys.executable, "-c", swapper, self.folder(folder), mine,
                     os.path.join(self.root, roots)])
                try:
                    out = os.path.join(self.folder(folder), "x.png")
                    while not os.path.islink(out):
                        self.assertIsNone(swapping.poll(), "the swapper ended")
                    statuses = set()
                    for _ in range(RACE_ROUNDS):
                        done = subprocess.run([QUARVEN, "--png", out, self.art],
                                              stdin=subprocess.DEVNULL, capture_output=True,
                                              timeout=60)
                        statuses.add(done.returncode)
                        self.assertIn(done.returncode, (0, 2, 73), done.stderr)
                finally:
                    swapping.kill()
                    swapping.wait()
                self.assertEqual([state(p) for p in self.watched], before)
                self.assertEqual(sorted(os.listdir(self.root)),
                                 ["notes.txt", "picture-link.png", "picture.png"])
                self.assertIn(2, statuses)


ACL_USER_NOBODY_RW = struct.pack("<I", 2) + b"".join(
    struct.pack("<HHI", tag, perm, ident) for tag, perm, ident in (
        (0x01, 6, 0xFFFFFFFF), (0x02, 6, NOBODY), (0x04, 4, 0xFFFFFFFF), (0x10, 6, 0xFFFFFFFF),
        (0x20, 4, 0xFFFFFFFF)))


@unittest.skipUnless(os.geteuid() == 0, "needs root to give the picture another owner")
class PictureKeepsWhatTheFileHadTest(unittest.TestCase):
    def test_owner_mode_acl_and_attributes_carried_over(self):
        folder = tempfile.mkdtemp(prefix="quarven-keeps-")
        self.addCleanup(shutil.rmtree, folder, True)
        art, out, other = (os.path.join(folder, n) for n in ("art.nfo", "old.png", "hard.png"))
        with open(art, "wb") as f:
            f.write(b"ART\r\n")
        with open(out, "wb") as f:
            f.write(PNG + b"old")
        os.chown(out, NOBODY, NOBODY)
        os.chmod(out, 0o640)
        os.setxattr(out, "user.origin", b"a camera")
        try:
            os.setxattr(out, "system.posix_acl_access", ACL_USER_NOBODY_RW)
            acl = os.getxattr(out, "system.posix_acl_access")
        except OSError:
            acl = None  # a file system without ACLs
        mode = stat.S_IMODE(os.stat(out).st_mode)
        os.link(out, other)
        done = subprocess.run([QUARVEN, "--png", out, art], capture_output=True, timeout=60)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        st = os.stat(out)
        self.assertEqual((st.st_uid, st.st_gid, stat.S_IMODE(st.st_mode)), (NOBODY, NOBODY, mode))
        self.assertEqual(os.getxattr(out, "user.origin"), b"a camera")
        if acl is not None:
            self.assertEqual(os.getxattr(out, "system.posix_acl_access"), acl)
        # A hard link keeps the old file, as the manual says.
        with open(other, "rb") as f:
            self.assertEqual(f.read(), PNG + b"old")
        with open(out, "rb") as f:
            self.assertGreater(len(f.read()), len(PNG + b"old"))


if __name__ == "__main__":
    test_main.main()
