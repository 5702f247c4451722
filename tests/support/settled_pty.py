"""A program on a pseudo-terminal of its own, driven one input at a time:
after each key or resize it waits until the program is idle again (blocked
reading its terminal without a time limit, every byte of input taken) and
hands back every byte the program wrote meanwhile, in the chunks read.

Idle is read from /proc: the system call the program waits in, and its
count of read calls and of bytes written, so that no step depends on how
long output takes to arrive. Bytes written elsewhere (a sanitizer's runtime
writes to pipes of its own) are taken for such once output has been still
for a while with the program idle. Linux only."""

import array
import fcntl
import os
import platform
import pty
import select
import signal
import struct
import subprocess
import termios
import time

# The numbers of poll and ppoll, by machine (aarch64 has no poll).
POLL_CALLS = {"x86_64": (7, 271), "aarch64": (None, 73)}
POLL, PPOLL = POLL_CALLS.get(platform.machine(), (None, None))
STILL = 0.3  # seconds without output after which bytes written elsewhere are taken as such


def unsupported_reason():
    """Why programs cannot be settled here; "" when they can."""
    if PPOLL is None:
        return "the system call numbers of poll on %s are not known" % platform.machine()
    if not os.path.exists("/proc/self/syscall"):
        return "/proc/PID/syscall is missing"
    return ""


class SettledPty:
    def __init__(self, argv, cwd, env, columns=80, rows=25, timeout=30.0):
        self.timeout = timeout
        self.master, self.slave = pty.openpty()
        self._set_size(columns, rows)
        self.process = subprocess.Popen(
            argv, cwd=cwd, env=env, stdin=self.slave, stdout=self.slave, stderr=subprocess.PIPE,
            start_new_session=True, preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.set_blocking(self.master, False)
        self.received = 0
        self.wakes = 0  # bytes the program's signal handlers wrote to its own pipe
        self.elsewhere = 0  # bytes written not to the terminal, as far as known
        self.reads = 0

    def _set_size(self, columns, rows):
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def _proc(self):
        pid = self.process.pid
        with open("/proc/%d/syscall" % pid) as f:
            call = f.read().split()
        with open("/proc/%d/io" % pid) as f:
            io = dict(line.split(": ") for line in f.read().splitlines())
        return call, int(io["syscr"]), int(io["wchar"])

    def _waiting_for_input(self, call):
        if not call or call[0] == "running":
            return False
        number = int(call[0])
        if POLL is not None and number == POLL:
            return int(call[3], 16) & 0xFFFFFFFF == 0xFFFFFFFF  # no time limit
        return number == PPOLL and int(call[3], 16) == 0

    def _unread_input(self):
        count = array.array("i", [0])
        fcntl.ioctl(self.slave, termios.FIONREAD, count)
        return count[0]

    def _drain(self, chunks, wait=0.0):
        while True:
            ready, _, _ = select.select([self.master], [], [], wait)
            if not ready:
                return
            try:
                chunk = os.read(self.master, 65536)
            except (BlockingIOError, OSError):
                return
            if not chunk:
                return
            chunks.append(chunk)
            self.received += len(chunk)
            wait = 0.0

    def _idle(self):
        """(reads, written) while the program waits for input; None otherwise."""
        try:
            call, reads, written = self._proc()
        except (FileNotFoundError, ProcessLookupError, ValueError):
            return None
        if not self._waiting_for_input(call) or self._unread_input():
            return None
        return reads, written

    def settle(self):
        """Waits for the program to have taken its input and to wait again;
        the bytes it wrote since the last settle, chunk by chunk."""
        chunks = []
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            self._drain(chunks)
            if self.process.poll() is not None:
                raise AssertionError("the program ended with %d: %s" % (
                    self.process.returncode, self.process.stderr.read().decode(errors="replace")))
            first = self._idle()
            if first and first[0] > self.reads:
                target = first[1] - self.wakes - self.elsewhere
                still = time.monotonic() + STILL
                while self.received < target and time.monotonic() < min(deadline, still):
                    before = self.received
                    self._drain(chunks, 0.05)
                    if self.received != before:
                        still = time.monotonic() + STILL
                time.sleep(0.01)
                if self._idle() == first:
                    self.reads = first[0]
                    self.elsewhere += target - self.received
                    return chunks
            time.sleep(0.002)
        raise AssertionError("the program did not settle within %.0f s" % self.timeout)

    def send(self, data):
        os.write(self.master, data)
        return self.settle()

    def resize(self, columns, rows):
        self._set_size(columns, rows)  # the kernel signals the program
        self.wakes += 1
        return self.settle()

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.process.stderr.close()
        os.close(self.master)
        os.close(self.slave)
