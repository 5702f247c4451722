"""Nothing a test starts may outlive it. A test script is made its
processes' subreaper, so that whatever they start and leave behind (a
server that detached, a daemon) becomes its own child instead of init's;
at the end every such process is named, killed and counted as a failure.
A harness that starts a server or a terminal checks its own with gone()."""

import ctypes
import os
import signal
import time

PR_SET_CHILD_SUBREAPER = 36
GRACE = 10.0  # seconds a process may take to end after its test let it go


def become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def _parents():
    parents = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                stat = f.read()
        except OSError:
            continue
        # pid (comm) state ppid ...: comm may hold spaces and parentheses.
        fields = stat[stat.rindex(")") + 2:].split()
        if fields[0] != "Z":
            parents[int(name)] = int(fields[1])
    return parents


def descendants(pid):
    """The living processes below pid."""
    parents = _parents()
    found, frontier = set(), {pid}
    while frontier:
        frontier = {p for p, parent in parents.items() if parent in frontier} - found
        found |= frontier
    return found


def _command(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def _alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return False
    return stat[stat.rindex(")") + 2] != "Z"


def _reap(pids):
    """Reaps those of pids that ended as this process's children (orphans
    it took on as their subreaper), and no other child: a test's own
    subprocesses keep their exit statuses for it."""
    for pid in pids:
        try:
            os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            pass


def _still_alive(pids, seconds, step):
    """Reaps pids as they end, for up to seconds; the ones still alive."""
    deadline = time.monotonic() + seconds
    left = set(pids)
    while True:
        _reap(left)
        left = {p for p in left if _alive(p)}
        if not left or time.monotonic() >= deadline:
            return left
        time.sleep(step)


def gone(pids, what, grace=GRACE):
    """Waits up to grace seconds for pids to end; kills the ones left and
    returns a line naming each (empty when none was left)."""
    left = _still_alive(pids, grace, 0.05)
    names = ["%d %s" % (p, _command(p)) for p in sorted(left)]
    for p in left:
        try:
            os.kill(p, signal.SIGKILL)
        except OSError:
            pass
    # A killed process dies a little later: wait until each has, so that
    # what it leaves is reaped and no caller still sees it.
    _still_alive(left, 5.0, 0.01)
    return ("%s left running: %s" % (what, "; ".join(names))) if names else ""


def left_by_script():
    """At the end of a script: what its tests left running."""
    return gone(descendants(os.getpid()), "the tests")
