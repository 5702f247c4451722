"""A program in a real terminal for tests: a private tmux server with one
pane, its screen read back with capture-pane, keys sent with send-keys."""

import os
import random
import shlex
import subprocess
import time

import leftovers


class Pane:
    """One tmux server of our own with one pane running a script that runs
    a program and records its pid, its status and the terminal modes around it."""

    def __init__(self, folder, program, columns=80, rows=25, env=None, stdout_to_terminal=False,
                 timeout=15.0, args=()):
        self.folder = folder
        self.timeout = timeout
        self.socket = "quarven-test-%d-%d" % (os.getpid(), random.randrange(1 << 30))
        output = "" if stdout_to_terminal else " >stdout 2>stderr"
        script = os.path.join(folder, "run.sh")
        with open(script, "w") as f:
            f.write(
                "cd %s\n"
                "stty -g >before\n"
                "sh -c 'echo $$ >pid; exec \"$0\" \"$@\"' %s%s\n"
                "status=$?\n"
                "stty -g >after\n"
                "echo $status >status.new; mv status.new status\n"
                "exec sleep 600\n" % (shlex.quote(folder),
                                      " ".join(shlex.quote(a) for a in (program, *args)), output)
            )
        flat = []
        # A UTF-8 locale unless the test says otherwise: the viewer's output
        # follows the locale's character set.
        env = {"LANG": "C.UTF-8", "LC_ALL": "", "LC_CTYPE": "", **(env or {})}
        for name, value in env.items():
            flat += ["-e", "%s=%s" % (name, value)]
        self.tmux("new-session", "-d", "-x", str(columns), "-y", str(rows), "-s", "t", *flat,
                  "sh " + shlex.quote(script))
        self.tmux("set-option", "-g", "window-size", "manual")
        self.tmux("select-pane", "-t", "t", "-T", "before the viewer")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              capture_output=True, text=True, check=True).stdout

    def close(self):
        """Ends the server and everything in its pane; fails where any of it
        lives on (a program that detached from the pane, as GNU screen does)."""
        started = set()
        server = subprocess.run(["tmux", "-L", self.socket, "display-message", "-p", "#{pid}"],
                                capture_output=True, text=True).stdout.strip()
        if server.isdigit():
            started = {int(server)} | leftovers.descendants(int(server))
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        left = leftovers.gone(started, "the tmux pane")
        if left:
            raise AssertionError(left)

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "t").split("\n")[:25]

    def coloured(self):
        return self.tmux("capture-pane", "-p", "-e", "-t", "t")

    def show(self, name):
        return self.tmux("display-message", "-p", "-t", "t", "#{%s}" % name).strip()

    def keys(self, *names):
        self.tmux("send-keys", "-t", "t", *names)

    def file(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def wait(self, what, check):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            got = check()
            if got:
                return got
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, "\n".join(self.screen())))

    def wait_row(self, row, text):
        """Row (1-based) reads text, trailing blanks aside."""
        return self.wait("row %d to read %r" % (row, text),
                         lambda: self.screen()[row - 1].rstrip() == text)

    def wait_status(self):
        path = os.path.join(self.folder, "status")
        self.wait("the run to end", lambda: os.path.exists(path))
        return int(self.file("status"))

    def kill(self, signal_number):
        os.kill(int(self.wait("the pid", lambda: self.file("pid").strip())), signal_number)
