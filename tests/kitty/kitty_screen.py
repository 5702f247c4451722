"""The screen in pixels as a kitty graphics terminal's output leaves it,
for tests where no real kitty can be made to act (error answers, resizes to
any size): images by id, placements by image and placement id at the cursor
with their offsets, stacked by z then id; deletion by id, by placement, of
everything; the screen erased in the background colour. As kitty 0.26 does,
deleting any image (d=I, d=A) or erasing the screen frees every image left
without a placement. A command that refers to an image not held is noted."""

import base64
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from sixel_pty import rgb  # noqa: E402

TOKEN = re.compile(rb"\x1b\[([0-9;?]*)([A-Za-z])|\x1b_G([^;\x1b]*)(?:;([^\x1b]*))?\x1b\\")


class KittyScreen:
    def __init__(self, width, height, cell=(9, 16)):
        self.width, self.height, self.cell = width, height, cell
        self.images = {}  # id: (width, height, rgb)
        self.placements = {}  # (id, placement or a number of its own): (x, y, z, order)
        self.cursor = (1, 1)
        self.background = (0, 0, 0)
        self.fill = (0, 0, 0)
        self.errors = []  # commands that refer to an image not held
        self.seen = 0
        self.chunked = None  # the keys and payload of a transfer in chunks
        self.order = 0
        self.decoded = {}

    def resize(self, width, height):
        """The window resized: the cells stay where they are."""
        self.width, self.height = width, height
        return self

    def update(self, output):
        for m in TOKEN.finditer(output, self.seen):
            if m.group(2):
                self._control(m.group(1).decode(), m.group(2).decode())
            else:
                keys = dict(k.split(b"=", 1) for k in m.group(3).split(b",") if b"=" in k)
                self._graphics({k.decode(): v.decode() for k, v in keys.items()}, m.group(4) or b"")
            self.seen = m.end()
        return self

    def _control(self, parameters, final):
        numbers = [int(p) if p.isdigit() else 0 for p in parameters.split(";")] if parameters else []
        first = numbers[0] if numbers and numbers[0] else 1
        row, column = self.cursor
        if final == "H":
            self.cursor = (first, numbers[1] if len(numbers) > 1 and numbers[1] else 1)
        elif final == "A":
            self.cursor = (row - first, column)
        elif final == "B":
            self.cursor = (row + first, column)
        elif final == "J" and numbers == [2]:
            self.fill = self.background
            self.placements.clear()
            self.images.clear()
        elif final == "m":
            if not numbers or numbers[0] == 0:
                self.background = (0, 0, 0)
            if len(numbers) >= 5 and numbers[0] == 48 and numbers[1] == 2:
                self.background = tuple(numbers[2:5])

    def _graphics(self, keys, payload):
        if self.chunked is not None:
            self.chunked[1].append(payload)
            if keys.get("m", "0") == "1":
                return
            keys, parts = self.chunked
            self.chunked = None
            payload = b"".join(parts)
        elif keys.get("m") == "1":
            self.chunked = (keys, [payload])
            return
        action = keys.get("a", "t")
        image = int(keys.get("i", 0))
        if action in "tT":  # an image of the same id goes, with its placements
            for key in [k for k in self.placements if k[0] == image]:
                del self.placements[key]
            self.images.pop(image, None)
            decoded = self._decode(payload)
            if decoded is None:  # a transfer cut short: no image, as kitty refuses it
                return
            self.images[image] = decoded
        if action in "Tp":
            if image not in self.images:
                self.errors.append(keys)
                return
            self.order += 1
            placement = int(keys.get("p", 0)) or -self.order
            row, column = self.cursor
            x = (column - 1) * self.cell[0] + int(keys.get("X", 0))
            y = (row - 1) * self.cell[1] + int(keys.get("Y", 0))
            self.placements[(image, placement)] = (x, y, int(keys.get("z", 0)), self.order)
        elif action == "d":
            what = keys.get("d", "a")
            if what in "aA":
                self.placements.clear()
            elif what in "iI":
                placement = int(keys.get("p", 0))
                for key in [k for k in self.placements
                            if k[0] == image and placement in (0, k[1])]:
                    del self.placements[key]
                if what == "I":
                    self.images.pop(image, None)
            if what.isupper():
                placed = {k[0] for k in self.placements}
                self.images = {i: v for i, v in self.images.items() if i in placed}

    def _decode(self, payload):
        if payload not in self.decoded:
            try:
                self.decoded[payload] = rgb(base64.b64decode(payload), False)
            except (subprocess.CalledProcessError, ValueError):
                self.decoded[payload] = None
        return self.decoded[payload]

    def pixels(self):
        """The screen as RGB bytes, row by row."""
        screen = bytearray(bytes(self.fill) * (self.width * self.height))
        for (image, _), (x, y, z, _) in sorted(self.placements.items(),
                                               key=lambda p: (p[1][2], p[0][0], p[1][3])):
            width, height, data = self.images[image]
            for row in range(height):
                if 0 <= y + row < self.height:
                    left, right = max(x, 0), min(x + width, self.width)
                    at = 3 * ((y + row) * self.width + left)
                    source = 3 * (row * width + left - x)
                    screen[at:at + 3 * (right - left)] = data[source:source + 3 * (right - left)]
        return bytes(screen)

    def differences(self, picture, left, top, scale=1):
        """Pixels of the picture (width, height, rgb) shown at (left, top) at
        the scale that differ from it."""
        width, height, data = picture
        screen = self.pixels()
        wrong = 0
        for y in range(height * scale):
            line = data[3 * width * (y // scale):3 * width * (y // scale + 1)]
            if scale > 1:
                line = b"".join(line[3 * x:3 * x + 3] * scale for x in range(width))
            at = 3 * ((top + y) * self.width + left)
            shown = screen[at:at + len(line)]
            if shown != line:
                wrong += sum(shown[i:i + 3] != line[i:i + 3] for i in range(0, len(line), 3))
        return wrong
