"""Shared by the DOS tests: the programs, fixture folders, and runs of
quarven-trace and quarven-dos-trace side by side."""

import json
import os
import shutil
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
HOST_TRACE = os.path.join(BIN, "quarven-trace")
DOS_TRACE = os.path.join(BIN, "quarven-dos-trace")
SYMBOLS = os.path.join(BIN, "quarven-com.sym")

# DOSBox runs four at a time: each takes a few seconds of mostly waiting.
PARALLEL_RUNS = 4


def missing():
    """Why the DOS tests cannot run here, or None."""
    if not os.path.exists(os.path.join(BIN, "QUARVEN.COM")):
        return "QUARVEN.COM was not built (the compiler lacks -m16)"
    if not shutil.which("dosbox"):
        return "dosbox is not installed"
    return None


def hundred_lines():
    """100 lines of differing lengths, each telling its number."""
    lines = []
    for n in range(1, 101):
        lines.append(b"LINE %03d " % n + b"\xdb\xb1" * (n % 30) + b" END")
    return b"\r\n".join(lines) + b"\r\n"


class Run:
    """One traced run: the objects printed, the exit status, DOS facts."""

    def __init__(self, status, objects, facts=None, stderr=""):
        self.status = status
        self.objects = objects
        self.facts = facts or {}
        self.stderr = stderr


def run_trace(program, content, keys, options=(), facts=False, timeout=180):
    """Runs a trace program in a fresh folder that holds QUARVEN.NFO with
    content (none when content is None), or the files of a {name: bytes}."""
    folder = tempfile.mkdtemp(prefix="quarven-dos-test-")
    try:
        files = content if isinstance(content, dict) else (
            {} if content is None else {"QUARVEN.NFO": content})
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        # The DOS program reads files as DOS does; the host does so with --dos.
        command = [program, *(["--dos"] if program == HOST_TRACE else []), *options]
        facts_path = os.path.join(folder, "facts.json")
        if facts:
            command += ["--facts", facts_path]
        command += list(keys)
        done = subprocess.run(command, cwd=folder, capture_output=True, timeout=timeout)
        objects = [json.loads(line) for line in done.stdout.decode().splitlines() if line]
        found = None
        if facts and os.path.exists(facts_path):
            with open(facts_path) as f:
                found = json.load(f)
        return Run(done.returncode, objects, found, done.stderr.decode(errors="replace"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def run_many(jobs):
    """Runs (program, content, keys, options, facts) jobs, PARALLEL_RUNS at
    a time; the runs in the order of the jobs."""
    with ThreadPoolExecutor(PARALLEL_RUNS) as pool:
        futures = [pool.submit(run_trace, *job) for job in jobs]
        return [future.result() for future in futures]


def symbol_at(offset):
    """The name of the function of QUARVEN.COM that holds a code offset."""
    functions = []
    with open(SYMBOLS) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[1] in "tT":
                functions.append((int(parts[0], 16), parts[2]))
    functions.sort()
    name = None
    for start, symbol in functions:
        if start > offset:
            break
        name = symbol
    return name


def screen_text(obj, row):
    """The characters of a 1-based screen row of a trace object."""
    cells = obj["text"][(row - 1) * 320:row * 320]
    return bytes(int(cells[i:i + 2], 16) for i in range(0, 320, 4))
