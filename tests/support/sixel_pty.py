"""A sixel terminal of our own for tests and benchmarks: runs a program in a
pseudo-terminal, answers its questions as a sixel terminal would (device
attributes, sixel display mode, colour registers, cell size, and where
asked to, XTVERSION and DA2 as a terminal seen answering them), records
what it writes, optionally reading no faster than a slow link; and the
screen those writes make, decoded by libsixel's sixel2png, a scroll in a
region moving its pixels as a terminal that scrolls images does."""

import fcntl
import os
import re
import shutil
import struct
import subprocess
import tempfile
import termios
import threading
from concurrent.futures import ThreadPoolExecutor
import time

KEYS = {"Down": b"\x1b[B", "Up": b"\x1b[A", "PgDn": b"\x1b[6~", "PgUp": b"\x1b[5~",
        "Home": b"\x1b[H", "End": b"\x1b[F", "Esc": b"\x1b"}

KITTY_QUERY = b"\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
IMAGE = re.compile(rb"\x1bP[0-9;]*q(.*?)\x1b\\", re.S)
# What places an image: sixel display mode (80: set, images at the top-left
# corner; reset, at the cursor), the cursor's place, or the image itself;
# and what moves images: the scroll margins and a scroll up or down in them.
PLACING = re.compile(rb"\x1b\[\?80([hl])|\x1b\[(\d+);(\d+)H|\x1bP[0-9;]*q.*?\x1b\\|"
                     rb"\x1b\[(?:(\d+);(\d+))?r|\x1b\[(\d+)([ST])", re.S)
COLOUR = re.compile(rb"#(\d+);2;\d+;\d+;\d+")
# What terminals say of themselves, as they were seen to: the XTVERSION and
# the DA2 answers (empty where a terminal gives none).
IDENTITIES = {
    "xterm": (b"\x1bP>|XTerm(379)\x1b\\", b"\x1b[>41;379;0c"),
    "mlterm": (b"", b"\x1b[>24;279;0c"),
    "foot": (b"\x1bP>|foot(1.13.1)\x1b\\", b"\x1b[>1;011301;0c"),
}


def images_ended(output):
    """The string terminators in output that end no question (the kitty
    graphics query is one): those that end sixel images."""
    return output.replace(KITTY_QUERY, b"").count(b"\x1b\\")


def tools_missing():
    """The tools the screen needs, those not installed."""
    return [tool for tool in ("sixel2png", "convert") if not shutil.which(tool)]


class Answers:
    """What the terminal says of itself; None leaves a question unanswered."""

    def __init__(self, cell=(9, 16), sixel=True, display_mode=2, registers=256, window=None,
                 replies=None, bytewise=False, kitty=False, identity=None):
        self.cell, self.sixel, self.display_mode = cell, sixel, display_mode
        self.identity = IDENTITIES[identity] if identity else (b"", b"")  # none answered
        self.kitty = kitty  # answers the kitty graphics query
        self.registers, self.window = registers, window
        self.overrides = replies or {}  # question: the reply to give instead
        self.bytewise = bytewise  # each reply a byte at a time, each in a read of its own

    def replies(self, columns, rows):
        return [(q, self.overrides.get(q, a)) for q, a in self._replies(columns, rows)]

    def _replies(self, columns, rows):
        cell_w, cell_h = self.cell if self.cell else (0, 0)
        window = self.window or (columns * cell_w, rows * cell_h)
        return [
            (KITTY_QUERY, b"\x1b_Gi=31;OK\x1b\\" if self.kitty else b""),
            (b"\x1b[?80$p", b"\x1b[?80;%d$y" % self.display_mode if self.display_mode else b""),
            (b"\x1b[?1;1S", b"\x1b[?1;0;%dS" % self.registers if self.registers else b""),
            (b"\x1b[?2;1S", b""),
            (b"\x1b[14t", b"\x1b[4;%d;%dt" % (window[1], window[0]) if window[0] else b""),
            (b"\x1b[16t", b"\x1b[6;%d;%dt" % (cell_h, cell_w) if self.cell else b""),
            (b"\x1b[>0q", self.identity[0]),
            (b"\x1b[>c", self.identity[1]),
            (b"\x1b[c", b"\x1b[?63;1;%s22c" % (b"4;" if self.sixel else b"")),
        ]


class SixelPty:
    """program (a list) in a pseudo-terminal of columns x rows cells."""

    def __init__(self, program, folder, columns=80, rows=25, answers=None, bytes_per_second=None,
                 env=None, pixel_size=None, before_start=None):
        self.columns, self.rows = columns, rows
        self.answers = answers or Answers()
        self.rate = bytes_per_second
        self.chunks = []  # (monotonic time, bytes)
        self.data = bytearray()  # all of them
        self.lock = threading.Lock()
        self.reading = threading.Event()
        self.reading.set()
        self.master, slave = os.openpty()
        self.slave_name = os.ttyname(slave)
        # The modes the program finds, taken before it can change them.
        self.modes_before = termios.tcgetattr(self.master)
        cell_w, cell_h = self.answers.cell or (0, 0)
        width, height = pixel_size or (columns * cell_w, rows * cell_h)
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, width, height))
        if before_start:
            before_start(self)  # with the terminal as the program will find it
        self.stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            program, cwd=folder, stdin=slave, stdout=slave, stderr=self.stderr,
            start_new_session=True, env=dict(os.environ, **(env or {})),
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        scanned = 0
        pending = self.answers.replies(self.columns, self.rows)
        budget_start = time.monotonic()
        taken = 0
        while True:
            self.reading.wait()
            size = 65536
            if self.rate:
                allowed = int((time.monotonic() - budget_start) * self.rate) - taken
                if allowed <= 0:
                    time.sleep(0.002)
                    continue
                size = min(size, allowed)
            try:
                data = os.read(self.master, size)
            except OSError:
                return
            if not data:
                return
            taken += len(data)
            with self.lock:
                self.chunks.append((time.monotonic(), data))
                self.data += data
                everything = self.data
            # Questions are answered in the order they come; each is shorter than 16 bytes.
            scanned = max(scanned, len(everything) - len(data) - 16)
            while True:
                found = [(everything.find(q, scanned), q, a) for q, a in pending]
                found = [f for f in found if f[0] >= 0]
                if not found:
                    break
                at, question, answer = min(found)
                scanned = at + len(question)
                if answer and self.answers.bytewise:
                    for i in range(len(answer)):
                        os.write(self.master, answer[i:i + 1])
                        time.sleep(0.002)
                elif answer:
                    os.write(self.master, answer)

    def hold(self):
        """Reads nothing more until release: the terminal takes nothing more
        once its buffer is full, as a stopped one does."""
        self.reading.clear()

    def release(self):
        self.reading.set()

    def output(self):
        with self.lock:
            return bytes(self.data)

    def send(self, key):
        os.write(self.master, KEYS.get(key, key.encode() if isinstance(key, str) else key))

    def wait_quiet(self, quiet=0.5, timeout=20):
        """Until nothing came for `quiet` seconds (counted from the call at
        the earliest); the output then."""
        called = time.monotonic()
        deadline = called + timeout
        while time.monotonic() < deadline:
            with self.lock:
                last = max(self.chunks[-1][0] if self.chunks else 0, called)
            if time.monotonic() - last >= quiet:
                return self.output()
            time.sleep(0.05)
        raise AssertionError("the program did not stop writing within %d s" % timeout)

    def wait_picture(self, screen, picture, left=0, top=0, scale=1, timeout=20):
        """Until the screen shows the picture (the program writes in bursts,
        with pauses between); the count of pixels that differ when it never does."""
        deadline = time.monotonic() + timeout
        while True:
            output = self.wait_quiet(0.2, timeout)
            screen.update(output)
            wrong = screen.differences(picture, left, top, scale)
            if wrong == 0:
                return 0
            while len(self.output()) == len(output):
                if time.monotonic() > deadline:
                    return wrong
                time.sleep(0.1)

    def wait_for(self, text, timeout=20, start=0):
        """Until text comes in the output, from byte `start` on."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.output().find(text, start) >= 0:
                return
            time.sleep(0.05)
        raise AssertionError("%r not seen within %d s" % (text, timeout))

    def wait_exit(self, timeout=20):
        code = self.process.wait(timeout)
        self.reader.join(5)
        return code

    def error_text(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)
        self.stderr.close()


def rgb(png_or_sixel, sixel):
    """The pixels of an image as RGB bytes, with its size: a sixel image
    through sixel2png, both through ImageMagick."""
    data = png_or_sixel
    if sixel:
        data = subprocess.run(["sixel2png"], input=data, capture_output=True, check=True,
                              timeout=60).stdout
    ppm = subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"], input=data,
                         capture_output=True, check=True, timeout=60).stdout
    header = ppm.split(b"\n", 3)
    width, height = map(int, header[1].split())
    return width, height, header[3]


def png_rgb(path):
    with open(path, "rb") as f:
        return rgb(f.read(), False)


class Screen:
    """The screen in pixels as the sixel images in a terminal's output leave
    it, each image painting only the pixels it sets: which ones is found by
    decoding it twice more, with every colour white and every colour black
    (what the decoder gives pixels not set is the same in both)."""

    def __init__(self, width, height, cell=(9, 16)):
        self.width, self.height = width, height
        self.cell = cell
        self.size = 3 * width * height
        self.full = (1 << (8 * self.size)) - 1
        self.screen = 0
        self.images = 0
        self.seen = 0  # bytes of output taken
        self.at_cursor, self.cursor = False, (1, 1)
        self.margins = None  # the scroll margins, cell rows from 1; None: the whole screen

    def update(self, output):
        """Takes the images of output past what was taken before; returns self."""
        images, events = [], []
        for m in PLACING.finditer(output, self.seen):
            if m.group(1):
                self.at_cursor = m.group(1) == b"l"
            elif m.group(2):
                self.cursor = (int(m.group(2)), int(m.group(3)))
            elif m.group(0).endswith(b"r"):
                self.margins = (int(m.group(4)), int(m.group(5))) if m.group(4) else None
                self.cursor = (1, 1)
            elif m.group(7):
                events.append((self.margins, int(m.group(6)) * (1 if m.group(7) == b"S" else -1)))
            else:
                row, column = self.cursor if self.at_cursor else (1, 1)
                images.append((m.group(0), self.cell[0] * (column - 1), self.cell[1] * (row - 1)))
                events.append(len(images) - 1)
            self.seen = m.end()
        with ThreadPoolExecutor(8) as pool:
            layers = list(pool.map(self._layer, images))
        for event in events:
            if isinstance(event, tuple):
                self._scroll(*event)
            else:
                colours, mask = layers[event]
                self.screen = (colours & mask) | (self.screen & (self.full ^ mask))
        self.images += len(images)
        return self

    def _scroll(self, margins, rows):
        """The pixel rows of the margins' cell rows (1 on; the screen's
        where none) moved up by rows (down where negative), those left
        behind black, as a terminal that scrolls images with its text does."""
        top, bottom = margins or (1, self.height // self.cell[1])
        line = 3 * self.width * self.cell[1]
        pixels = bytearray(self.pixels)
        region = pixels[line * (top - 1):line * bottom]
        shift = min(abs(rows), bottom - top + 1) * line
        blank = bytes(shift)
        region = region[shift:] + blank if rows > 0 else blank + region[:len(region) - shift]
        pixels[line * (top - 1):line * bottom] = region
        self.screen = int.from_bytes(pixels, "big")

    def _layer(self, placed):
        image, left, top = placed
        colours = self._decode(image, left, top)
        white = self._decode(COLOUR.sub(rb"#\1;2;100;100;100", image), left, top)
        black = self._decode(COLOUR.sub(rb"#\1;2;0;0;0", image), left, top)
        return colours, white ^ black

    def _decode(self, image, left, top):
        """The image on a black screen of our size at (left, top), as one number."""
        width, height, data = rgb(image, True)
        if left + width > self.width or top + height > self.height:
            # On a terminal, pixels below the screen would scroll it or be lost.
            raise AssertionError("a %dx%d image at %d,%d on a %dx%d screen" %
                                 (width, height, left, top, self.width, self.height))
        out = bytearray(self.size)
        for y in range(height):
            at = 3 * (self.width * (top + y) + left)
            out[at:at + 3 * width] = data[3 * width * y:3 * width * (y + 1)]
        return int.from_bytes(out, "big")

    @property
    def pixels(self):
        return self.screen.to_bytes(self.size, "big")

    def pixel(self, x, y):
        i = 3 * (self.width * y + x)
        return tuple(self.pixels[i:i + 3])

    def shows(self, picture, left=0, top=0, scale=1):
        """Whether the screen shows the picture: no pixel differs by more than 3."""
        return self.differences(picture, left, top, scale) == 0

    def differences(self, picture, left, top, scale, border=(0, 0, 0), tolerance=3):
        """Pixels off by more than tolerance in a channel from the picture
        (width, height, rgb) at that place and scale, the rest in border."""
        pw, ph, prgb = picture
        wrong = 0
        border_row = bytes(border) * self.width
        pixels = self.pixels
        for y in range(self.height):
            row = pixels[3 * self.width * y:3 * self.width * (y + 1)]
            py = (y - top) // scale
            if 0 <= y - top < ph * scale:
                source = prgb[3 * pw * py:3 * pw * (py + 1)]
                inner = b"".join(source[3 * x:3 * x + 3] * scale for x in range(pw)) \
                    if scale > 1 else source
                expected = border_row[:3 * left] + inner + \
                    border_row[:3 * self.width - 3 * left - len(inner)]
            else:
                expected = border_row
            if row != expected:
                far = [i for i, (a, b) in enumerate(zip(row, expected)) if abs(a - b) > tolerance]
                wrong += len({i // 3 for i in far})
        return wrong


def to_linear(value):
    v = value / 255
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def from_linear(light):
    v = light * 12.92 if light <= 0.0031308 else 1.055 * light ** (1 / 2.4) - 0.055
    return 255 * v


def area_average(picture, width, height):
    """picture (width, height, rgb) averaged down to width x height, each
    pixel the mean in linear light of those under it by the share of each
    it covers, as rows of [r, g, b]."""
    pw, ph, rgb = picture
    linear = [to_linear(v) for v in range(256)]

    def spans(source, target):
        step = source / target
        out = []
        for i in range(target):
            start, end = i * step, (i + 1) * step
            out.append([(s, (min(s + 1, end) - max(s, start)) / step)
                        for s in range(int(start), min(source, int(end) + 1)) if s < end])
        return out

    across, down = spans(pw, width), spans(ph, height)
    lines = []
    for y in range(ph):
        row = rgb[3 * pw * y:3 * pw * (y + 1)]
        lines.append([[sum(linear[row[3 * s + c]] * w for s, w in span) for c in range(3)]
                      for span in across])
    return [[[from_linear(sum(lines[s][x][c] * w for s, w in span)) for c in range(3)]
             for x in range(width)] for span in down]


def mean_error(pixels, width, expected, left, top):
    """The mean difference per channel of pixels (RGB, width a row) from
    expected (rows of [r, g, b]) at (left, top)."""
    total, count = 0, 0
    for y, row in enumerate(expected):
        at = 3 * (width * (top + y) + left)
        for x, colour in enumerate(row):
            for c in range(3):
                total += abs(pixels[at + 3 * x + c] - colour[c])
                count += 1
    return total / count
