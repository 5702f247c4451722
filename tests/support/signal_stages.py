"""The stages of a run on a terminal at which a signal is sent, and the time
from the signal to the end of the run, for the signal test and the bench."""

import os
import shutil
import signal
import time

from pty_run import PtyRun

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ESC_KEY = b"\x1b"
TWO_GB = 2 << 30


def environment():
    # 24-bit colour: every frame of a fade recolours the whole screen.
    return dict(os.environ, TERM="xterm", LANG="C.UTF-8", COLORTERM="truecolor")


def after(seconds):
    def reach(run):
        time.sleep(seconds)
        return True
    return reach


def paging(run):
    return run.wait_for(b"KELMOR", 15) and after(0.3)(run)


def closing(run):
    if not paging(run):
        return False
    run.send(ESC_KEY)
    return after(0.3)(run)


def writing_to_a_full_terminal(run):
    """The closing fade's output fills a terminal that has read nothing since
    the start, and the write blocks."""
    run.hold_output()
    time.sleep(3.0)  # the first page is up
    run.send(ESC_KEY)
    return after(0.6)(run)


def big_file(folder):
    with open(os.path.join(folder, "QUARVEN.NFO"), "wb") as f:
        f.truncate(TWO_GB)  # sparse: all zeros, one endless line


def bundled_sample(folder):
    shutil.copy(os.path.join(ROOT, "samples", "QUARVEN.NFO"), folder)


def sample(folder):
    with open(os.path.join(folder, "QUARVEN.NFO"), "wb") as f:
        f.write(b"".join(b"LINE %d \xc9\xcd\xbb\r\n" % n for n in range(1, 100)))


KERNEL_LOG = "/proc/kmsg"


def blocking_file(folder):
    """A regular file whose read blocks once the messages so far are read:
    the kernel's log, as a stalled network or FUSE file would."""
    os.symlink(KERNEL_LOG, os.path.join(folder, "QUARVEN.NFO"))


def blocking_file_readable():
    """The kernel's log opens for root (CAP_SYSLOG) only."""
    try:
        os.close(os.open(KERNEL_LOG, os.O_RDONLY | os.O_NONBLOCK))
        return True
    except OSError:
        return False


# A read of a regular file that blocks, where the machine lets one be made.
BLOCKED_READ = ("a read of a regular file that blocks (%s)" % KERNEL_LOG, "quarven", blocking_file,
                after(3.0), True)

# (stage, the program, how to fill its folder, how to reach the stage, ^C
# reaches the terminal). The first fade lasts 0.9 s, the pause after it as
# long; loading 2 GB takes seconds more; the effects demo's transitions
# start after 0.5 s.
STAGES = [
    ("the first fade", "quarven", sample, after(0.4), True),
    ("the pause after the colours come back", "quarven", sample, after(1.3), True),
    ("loading 2 GB", "quarven", big_file, after(3.0), True),
    ("paging", "quarven", sample, paging, True),
    ("the closing fade", "quarven", sample, closing, True),
    ("writing to a terminal that takes nothing more", "quarven", bundled_sample,
     writing_to_a_full_terminal, False),
    ("a transition of the effects demo", "quarven-effects", sample, after(1.0), True),
]

SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT]


class Ending:
    def __init__(self, status, seconds, output, modes_kept, reached):
        self.status, self.seconds, self.output = status, seconds, output
        self.modes_kept, self.reached = modes_kept, reached


def time_to_exit(bin_folder, program, folder, reach, signal_number):
    run = PtyRun([os.path.join(bin_folder, program)], folder, environment())
    reached = reach(run)
    sent = time.monotonic()
    os.kill(run.process.pid, signal_number)
    try:
        run.process.wait(15)
    finally:
        seconds = time.monotonic() - sent
    modes_kept = run.modes_kept()
    status, _ = run.finish(15)
    return Ending(status, seconds, run.bytes(), modes_kept, reached)
