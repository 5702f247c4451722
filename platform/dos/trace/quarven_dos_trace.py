#!/usr/bin/env python3
"""quarven-dos-trace: the real DOS program QUARVEN.COM in DOSBox, traced.

Takes the arguments of quarven-trace (keys, --heap BYTES, --file NAME,
--hide N and --show M), runs the program in the current directory under DOSBox
(headless, fixed cycles, a folder and configuration of its own) through the
launcher QTRACE.COM, and prints the same JSON lines: one object each time
the program waits for a key, one at its end. The exit status is the
program's; 2 when the keys ran out first. With --hide (and --show) the
launcher has the program run its own HideScreen (and ShowScreen) at its
first key request, an object after each, then end as a break ends it.

DOS-only additions, for testing what DOSBox never raises by itself:
  Int23                  a key step: DOS notices Ctrl+C (INT 23h is raised)
  --critical-read N:CODE the Nth file read fails with critical error CODE
                         (INT 24h is raised first)
  --fail-read N:ERROR    the Nth file read fails with DOS error ERROR
  --facts FILE           write what only DOS knows as JSON: the program's PSP,
                         its heap block, vectors it left changed, the exit
                         code as a batch file's IF ERRORLEVEL saw it
  --keep DIR             keep the DOS folder (script, records, output) in DIR
  --timeout SECONDS      give up on DOSBox after this long (default 120)
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAM = os.path.join(HERE, "QUARVEN.COM")
LAUNCHER = os.path.join(HERE, "QTRACE.COM")
SYMBOLS = os.path.join(HERE, "quarven-com.sym")

USAGE_STATUS = 64
NO_KEYS_LEFT_STATUS = 2
FAILED_STATUS = 70

TRACE_CELLS = 2080
RECORD = struct.Struct("<cI%dsHHB768sBBBBBBBHH" % (TRACE_CELLS * 2))
OBJECT_KINDS = {b"K": "key", b"H": "hide", b"S": "show"}  # records printed as they come
US_PER_TICK = 65536 / 1.193182  # the BIOS timer: 18.2065 ticks a second
FRAMES_PER_SECOND = 70.087

# quarven-trace, beside this script, holds the one table of key names and codes.
HOST_TRACE = os.path.join(HERE, "quarven-trace")

DOSBOX_CONF = """\
[sdl]
output=surface
usescancodes=false
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
[cpu]
core=normal
cputype=386_slow
cycles=fixed 20000
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=false
ems=false
umb=false
[ipx]
ipx=false
[autoexec]
"""


def usage(problem):
    sys.stderr.write(
        "quarven-dos-trace: %s\n"
        "usage: quarven-dos-trace [--heap BYTES] [--file NAME] [KEY ...]\n"
        "       quarven-dos-trace [--heap BYTES] [--file NAME] --hide N [--show M]\n"
        "  KEY: Int23, or a key as quarven-trace names it (Up, Esc, Ctrl+C, Break,\n"
        "       a single printable character, 0xNN, ...: its usage lists them all)\n"
        "  --file NAME: the file named on the program's command line\n"
        "  --hide N, --show M: at the first key request, hide transition N and\n"
        "       show transition M (0 to 255), an object after each, then the end\n"
        "       a break gives (exit code 255)\n"
        "  also: --critical-read N:CODE, --fail-read N:ERROR, --facts FILE,\n"
        "        --keep DIR, --timeout SECONDS (see the head of this script)\n" % problem)
    sys.exit(USAGE_STATUS)


def script_step(name):
    """The launcher's script line for a key name, or None."""
    if name == "Int23":
        return "X"
    try:
        done = subprocess.run([HOST_TRACE, "--key-code", name], capture_output=True, text=True,
                              timeout=30)
    except OSError as error:
        sys.exit("quarven-dos-trace: cannot run %s for the key codes (%s); build it first" %
                 (HOST_TRACE, error))
    if done.returncode != 0:
        return None
    code = done.stdout.strip()
    return "B" if code == "break" else "K " + code


def number(option, text, limit):
    try:
        value = int(text, 0)
    except ValueError:
        value = -1
    if not 0 <= value <= limit:
        usage("%s needs a number 0 to %d, not '%s'" % (option, limit, text))
    return value


def effect_number(option, text):
    """A decimal effect number 0 to 255, as quarven-trace takes it."""
    if not (text.isascii() and text.isdigit()) or int(text) > 255:
        usage("%s needs an effect number 0 to 255, not '%s'" % (option, text))
    return int(text)


TRANSITION_FUNCTIONS = ("_Z10HideScreenh", "_Z10ShowScreenh", "_Z10SystemExith")


def read_symbols():
    symbols = {}
    try:
        with open(SYMBOLS) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3:
                    symbols[parts[2]] = int(parts[0], 16)
    except OSError as error:
        sys.exit("quarven-dos-trace: cannot read %s (%s); build the DOS program first" %
                 (SYMBOLS, error.strerror))
    for name in ("TextAttribute", "__program_paragraphs") + TRANSITION_FUNCTIONS:
        if name not in symbols:
            sys.exit("quarven-dos-trace: %s lacks %s; rebuild the DOS program" % (SYMBOLS, name))
    return symbols


def trace_object(record, at, code=None, stdout=b""):
    (kind, ticks, text, cursor, shape, attr, dac, crtc9, height, mode, font, _code, _type,
     _vectors, _psp, _heap) = record
    us = int(ticks * US_PER_TICK)
    frame = int(us * FRAMES_PER_SECOND / 1e6)
    parts = [
        '{"at":"%s"' % at,
        '"frame":%d' % frame,
        '"us":%d' % us,
        '"cursor":[%d,%d]' % ((cursor & 0xFF) + 1, (cursor >> 8) + 1),
        '"shape":"%04x"' % shape,
        '"attr":"%02x"' % attr,
        '"text":"%s"' % text.hex(),
        '"dac":"%s"' % dac.hex(),
        '"crtc9":"%02x"' % crtc9,
        '"height":%d' % height,
        '"mode":%d' % mode,
        '"font":"%s"' % ("builtin" if font else "rom"),
    ]
    if code is not None:
        parts.append('"code":%d' % code)
        parts.append('"stdout":"%s"' % stdout.hex())
    return ",".join(parts) + "}"


def batch_file():
    lines = ["@ECHO OFF", "D:\\QTRACE.COM D:\\SCRIPT.TXT >D:\\OUT.TXT"]
    # Each test that holds overwrites the last: L ends as the level.
    lines += ["IF ERRORLEVEL %d SET L=%d" % (n, n) for n in range(256)]
    lines += ["ECHO %L% >D:\\LEVEL.TXT"]
    return "\r\n".join(lines) + "\r\n"


def main(argv):
    steps = []
    heap = None
    faults = []
    facts_path = None
    keep = None
    timeout = 120.0
    hide = show = None
    file_name = None
    i = 0
    while i < len(argv):
        arg = argv[i]
        if arg in ("--hide", "--show"):
            if i + 1 == len(argv):
                usage("%s needs an effect number 0 to 255" % arg)
            if arg == "--hide":
                hide = effect_number(arg, argv[i + 1])
            else:
                show = effect_number(arg, argv[i + 1])
            i += 2
            continue
        if arg == "--file":
            if i + 1 == len(argv):
                usage("--file needs a file name")
            file_name = argv[i + 1]
            if not file_name or len(file_name) > 120 or not all(
                    0x21 <= ord(c) < 0x7F for c in file_name):
                usage("--file needs a DOS file name of up to 120 characters, not '%s'" %
                      file_name)
            i += 2
            continue
        if arg in ("--heap", "--critical-read", "--fail-read", "--facts", "--keep", "--timeout"):
            if i + 1 == len(argv):
                usage("%s needs a value" % arg)
            value = argv[i + 1]
            i += 2
            if arg == "--heap":
                heap = number(arg, value, 0xFFFFFFFF)
            elif arg in ("--critical-read", "--fail-read"):
                read, sep, code = value.partition(":")
                if not sep:
                    usage("%s needs N:CODE, N counting the reads from 1" % arg)
                read = number(arg, read, 0xFFFF)
                if read == 0:
                    usage("%s counts the reads from 1" % arg)
                if arg == "--critical-read":
                    # DOS gives "access denied" for a call failed from INT 24h.
                    faults = ["F %X %X 5" % (read, number(arg, code, 0x7F))]
                else:
                    faults = ["F %X FF %X" % (read, number(arg, code, 0xFFFF))]
            elif arg == "--facts":
                facts_path = value
            elif arg == "--keep":
                keep = value
            else:
                timeout = float(number(arg, value, 3600))
            continue
        if arg in ("--png", "--dump-font"):
            usage("%s is quarven-trace's alone: the DOS program runs as built" % arg)
        step = script_step(arg)
        if step is None:
            usage("unknown key '%s'" % arg)
        steps.append(step)
        i += 1
    if show is not None and hide is None:
        usage("--show needs a --hide before it")
    if hide is not None and steps:
        usage("--hide ends the run at the first key request: give no keys with it")

    symbols = read_symbols()
    for path in (PROGRAM, LAUNCHER):
        if not os.path.exists(path):
            sys.exit("quarven-dos-trace: %s is missing; build the DOS program first" % path)
    dosbox = shutil.which("dosbox")
    if not dosbox:
        sys.exit("quarven-dos-trace: dosbox is not installed; install the dosbox package")

    folder = tempfile.mkdtemp(prefix="quarven-dos-")
    try:
        shutil.copy(PROGRAM, os.path.join(folder, "QUARVEN.COM"))
        shutil.copy(LAUNCHER, os.path.join(folder, "QTRACE.COM"))
        script = ["P D:\\QUARVEN.COM", "T D:\\TRACE.DAT",
                  "A %X" % symbols["TextAttribute"],
                  "C %X" % symbols["__program_paragraphs"]]
        if heap is not None:
            script.append("H %X" % heap)
        if file_name is not None:
            script.append("N " + file_name)
        if hide is not None:
            script.append("L %X %X %X" % tuple(symbols[name] for name in TRANSITION_FUNCTIONS))
            script.append("Z %X" % hide)
            if show is not None:
                script.append("S %X" % show)
        script += faults + steps
        with open(os.path.join(folder, "SCRIPT.TXT"), "w", newline="\r\n") as f:
            f.write("\n".join(script) + "\n")
        with open(os.path.join(folder, "RUN.BAT"), "w", newline="") as f:
            f.write(batch_file())
        conf = os.path.join(folder, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(DOSBOX_CONF)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        command = [dosbox, "-conf", conf, "-c", 'mount c "%s"' % os.getcwd(),
                   "-c", 'mount d "%s"' % folder, "-c", "c:", "-c", "CALL D:\\RUN.BAT",
                   "-c", "exit"]
        try:
            subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=timeout, cwd=folder)
        except subprocess.TimeoutExpired:
            sys.stderr.write("quarven-dos-trace: DOSBox did not finish within %g s\n" % timeout)
        return report(folder, facts_path)
    finally:
        if keep:
            shutil.rmtree(keep, ignore_errors=True)
            shutil.copytree(folder, keep)
        shutil.rmtree(folder, ignore_errors=True)


def read_file(folder, name):
    # DOSBox may write the names in either case.
    for candidate in (name, name.lower()):
        path = os.path.join(folder, candidate)
        if os.path.exists(path):
            with open(path, "rb") as f:
                return f.read()
    return None


def report(folder, facts_path):
    data = read_file(folder, "TRACE.DAT")
    if not data:
        sys.stderr.write("quarven-dos-trace: the launcher left no records; run with --keep to "
                         "look at the DOS folder\n")
        return FAILED_STATUS
    stdout = read_file(folder, "OUT.TXT") or b""
    out = sys.stdout
    status = FAILED_STATUS
    facts = {}
    for at in range(0, len(data) - RECORD.size + 1, RECORD.size):
        record = RECORD.unpack_from(data, at)
        kind = record[0]
        if kind == b"E":
            message = record[2].split(b"\0", 1)[0].decode("ascii", "replace")
            sys.stderr.write("quarven-dos-trace: the launcher failed: %s\n" % message)
            return FAILED_STATUS
        if kind in OBJECT_KINDS:
            out.write(trace_object(record, OBJECT_KINDS[kind]) + "\n")
            if record[15]:
                facts["heap_paragraphs"] = record[15]
        elif kind in (b"X", b"N"):
            facts.update(exit_code=record[11], exit_type=record[12],
                         vectors_left_changed=[v for bit, v in enumerate(("1Bh", "23h", "24h"))
                                               if record[13] & 1 << bit],
                         psp="%04X" % record[14])
            if kind == b"X":
                out.write(trace_object(record, "exit", record[11], stdout) + "\n")
                status = record[11]
            else:
                status = NO_KEYS_LEFT_STATUS
    out.flush()
    level = read_file(folder, "LEVEL.TXT")
    if level is not None and level.strip().isdigit():
        facts["errorlevel"] = int(level.strip())
    if facts_path:
        with open(facts_path, "w") as f:
            json.dump(facts, f)
    if status == FAILED_STATUS:
        sys.stderr.write("quarven-dos-trace: the records end before the program did\n")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
