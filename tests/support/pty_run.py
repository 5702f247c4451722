"""A program on a pseudo-terminal of its own, for tests that need every byte
it writes to its terminal: the pty is its controlling terminal, a thread
collects what it writes, keys go in as bytes, standard error apart."""

import fcntl
import os
import pty
import struct
import subprocess
import termios
import threading
import time


class PtyRun:
    def __init__(self, argv, cwd, env, columns=80, rows=25):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.modes_before = termios.tcgetattr(slave)  # as the program finds them
        self.output = bytearray()
        self.lock = threading.Lock()
        self.reading = threading.Event()
        self.reading.set()
        self.process = subprocess.Popen(
            argv, cwd=cwd, env=env, stdin=slave, stdout=slave, stderr=subprocess.PIPE,
            start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            self.reading.wait()
            try:
                chunk = os.read(self.master, 65536)
            except OSError:  # the last holder of the terminal is gone
                return
            if not chunk:
                return
            with self.lock:
                self.output += chunk

    def bytes(self):
        with self.lock:
            return bytes(self.output)

    def wait_for(self, needle, timeout):
        """Waits until the output holds needle (bytes); False on timeout."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if needle in self.bytes():
                return True
            if self.process.poll() is not None:
                return needle in self.bytes()
            time.sleep(0.02)
        return False

    def modes_kept(self):
        """The terminal's modes are as the program found them."""
        return termios.tcgetattr(self.master) == self.modes_before

    def hold_output(self):
        """Reads nothing more until finish: the terminal takes nothing more
        once its buffer is full, as a stopped one does."""
        self.reading.clear()

    def send(self, data):
        os.write(self.master, data)

    def finish(self, timeout):
        """Waits for the end; the exit status (negative: the signal), standard error."""
        self.reading.set()
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise
        finally:
            error = self.process.stderr.read()
            self.process.stderr.close()
        self.reader.join(2)
        os.close(self.master)
        return self.process.returncode, error
