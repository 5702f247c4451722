"""Running the Windows programs under wine: one fresh prefix for a test
script (made once, about 7 s), wine's own messages off, and one wineserver
for it, ended at the end."""

import os
import shutil
import subprocess
import tempfile
import unittest

WINDOWS_BIN = os.path.abspath(os.environ.get("QUARVEN_WINDOWS_BIN", "build-windows"))
CONSOLE = os.path.join(WINDOWS_BIN, "quarven.exe")
WINDOW = os.path.join(WINDOWS_BIN, "quarven-window.exe")


def missing(*programs, tools=("wine", "wineserver")):
    """Why a test cannot run here, or None."""
    for tool in tools:
        if not shutil.which(tool):
            return f"needs {tool}"
    for program in programs:
        if not os.path.exists(program):
            return f"needs {os.path.basename(program)} (make windows, with mingw-w64)"
    return None


class Prefix:
    """A wine prefix of its own, removed with its wineserver at the end."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quarven-wine-")
        self.env = dict(os.environ, WINEPREFIX=self.folder, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win64")
        self.env.pop("DISPLAY", None)
        # wineboot makes the prefix; its first run is the slow one.
        self.call(["wineboot", "--init"], timeout=300)

    def call(self, command, env=None, cwd=None, timeout=120, **kwargs):
        """subprocess.run with the output caught in files: a wineserver that
        a run starts inherits the run's output, and would hold a pipe open
        for seconds after the run."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            result = subprocess.run(command, env=env or self.env, cwd=cwd, stdout=out,
                                    stderr=err, timeout=timeout, **kwargs)
            out.seek(0)
            err.seek(0)
            result.stdout, result.stderr = out.read(), err.read()
        return result

    def stop_server(self):
        """Ends the prefix's wineserver: a live one from a run without a
        display keeps the next run from opening a window."""
        self.call(["wineserver", "-k"], timeout=60)
        self.call(["wineserver", "-w"], timeout=60)

    def run(self, program, *args, cwd=None, display=None, timeout=120, **kwargs):
        env = dict(self.env, DISPLAY=display) if display else self.env
        return self.call(["wine", program, *args], env=env, cwd=cwd, timeout=timeout, **kwargs)

    def close(self):
        self.stop_server()
        shutil.rmtree(self.folder, True)


def write_files(folder, files, sample):
    """Writes a table of (name, contents) into folder; None as contents
    stands for a copy of sample."""
    for name, contents in files:
        path = os.path.join(folder, name)
        if contents is None:
            shutil.copy(sample, path)
        else:
            with open(path, "wb") as f:
                f.write(contents)


class WineTestCase(unittest.TestCase):
    """One prefix for all the cases of a class; skipped without wine or the
    programs it needs (NEEDS)."""

    NEEDS = (CONSOLE,)
    prefix = None

    @classmethod
    def setUpClass(cls):
        reason = missing(*cls.NEEDS)
        if reason:
            raise unittest.SkipTest(reason)
        cls.prefix = Prefix()

    @classmethod
    def tearDownClass(cls):
        if cls.prefix:
            cls.prefix.close()
