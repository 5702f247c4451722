#!/usr/bin/env python3
"""Runs a program in a pseudo-terminal of its own inside the terminal this
runs in (a real kitty), passing bytes both ways unchanged and the window's
size on, and notes every image id the program transmits (a=T or a=t).

When the file STOP appears, the program is killed (SIGKILL: it deletes
nothing on the way out) and the terminal is asked, for every id noted,
to place that image: it answers OK for an image it still holds and ENOENT
for one it does not. COUNT then holds "held sent" (the images it still
holds, the ids noted).

    kitty_relay.py STOP COUNT PROGRAM [ARG ...]
"""

import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time
import tty

SENT = re.compile(rb"\x1b_Ga=[tT],i=(\d+)")
ANSWER = re.compile(rb"\x1b_Gi=(\d+)(?:,p=\d+)?;([^\x1b]*)\x1b\\")
DEVICE_ATTRIBUTES = re.compile(rb"\x1b\[\?[0-9;]*c")


def copy_size(master):
    size = fcntl.ioctl(0, termios.TIOCGWINSZ, struct.pack("HHHH", 0, 0, 0, 0))
    fcntl.ioctl(master, termios.TIOCSWINSZ, size)


def write_all(fd, data):
    while data:
        data = data[os.write(fd, data):]


def held(ids):
    """How many of ids the terminal answers with anything but ENOENT."""
    for image in sorted(ids):
        write_all(1, b"\x1b_Ga=p,i=%d,p=4242,w=1,h=1,C=1\x1b\\" % image)
    write_all(1, b"\x1b[c")
    answers, deadline = b"", time.monotonic() + 20
    while not DEVICE_ATTRIBUTES.search(answers) and time.monotonic() < deadline:
        ready, _, _ = select.select([0], [], [], 0.5)
        if ready:
            answers += os.read(0, 65536)
    found = {int(image): message for image, message in ANSWER.findall(answers)}
    missing = ids - set(found)
    if missing:
        raise SystemExit("no answer for %d ids" % len(missing))
    return sum(not message.startswith(b"ENOENT") for message in found.values())


def main():
    stop, count, program = sys.argv[1], sys.argv[2], sys.argv[3:]
    before = termios.tcgetattr(0)
    master, slave = os.openpty()
    copy_size(master)
    child = subprocess.Popen(program, stdin=slave, stdout=slave, stderr=None,
                             start_new_session=True,
                             preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    signal.signal(signal.SIGWINCH, lambda *_: copy_size(master))
    tty.setraw(0)
    ids, tail = set(), b""
    try:
        while child.poll() is None and not os.path.exists(stop):
            try:
                ready, _, _ = select.select([0, master], [], [], 0.1)
            except InterruptedError:
                continue
            if 0 in ready:
                write_all(master, os.read(0, 65536))
            if master in ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    break
                write_all(1, data)
                seen = tail + data
                ids.update(int(i) for i in SENT.findall(seen))
                tail = seen[-32:]
        if child.poll() is None:
            child.send_signal(signal.SIGKILL)
            child.wait()
            with open(count + ".new", "w") as f:
                f.write("%d %d\n" % (held(ids), len(ids)))
            os.rename(count + ".new", count)
        return child.wait()
    finally:
        termios.tcsetattr(0, termios.TCSAFLUSH, before)


if __name__ == "__main__":
    sys.exit(main())
