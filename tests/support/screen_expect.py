"""The screen a terminal should show, made from a quarven-trace object: text
cells through the attribute palette and the DAC, glyphs as their code page
437 pictures, the picture centred in a larger terminal with the border
(overscan) colour around it. Also the terminal's own colour tables, to read
what a terminal reports back."""

import json
import os
import subprocess

# The attribute controller's palette as the mode set leaves it, and the
# text colour the border shows.
ATTRIBUTE_PALETTE = [0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F]
OVERSCAN = 0
PICTURE_COLUMNS, PICTURE_ROWS = 80, 25
# Code page 437's pictures for 01h-1Fh and 7Fh; 00h, 20h and FFh are blank.
LOW_PICTURES = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
BLANK_CODES = (0x00, 0x20, 0xFF)

# The keys of the trace's arguments and the bytes a terminal sends for them.
KEY_BYTES = {"Up": b"\x1b[A", "Down": b"\x1b[B", "PgUp": b"\x1b[5~", "PgDn": b"\x1b[6~",
             "Home": b"\x1b[H", "End": b"\x1b[F", "Esc": b"\x1b"}
for _letter in "ABCDEF":
    KEY_BYTES["Ctrl+" + _letter] = bytes([ord(_letter) - 64])
# The same keys as tmux send-keys names them.
TMUX_KEYS = {"Up": "Up", "Down": "Down", "PgUp": "PPage", "PgDn": "NPage", "Home": "Home",
             "End": "End"}
for _letter in "ABCDEF":
    TMUX_KEYS["Ctrl+" + _letter] = "C-" + _letter.lower()


def glyph(code):
    if code in BLANK_CODES:
        return " "
    if code < 0x20:
        return LOW_PICTURES[code - 1]
    if code == 0x7F:
        return "⌂"
    return bytes([code]).decode("cp437")


def dac_level(value):
    """A 6-bit DAC value as 8 bits: the DAC's linear output, rounded."""
    return int((value & 63) * 255 / 63 + 0.5)


def xterm_palette(index):
    """The RGB of entries 16-255 of the 256-colour palette."""
    if index >= 232:
        level = 8 + 10 * (index - 232)
        return (level, level, level)
    index -= 16
    levels = (0, 95, 135, 175, 215, 255)
    return (levels[index // 36], levels[index // 6 % 6], levels[index % 6])


def nearest_palette(rgb):
    """The entry 16-255 nearest to rgb; the lowest of equally near ones."""
    def distance(index):
        return sum((a - b) ** 2 for a, b in zip(rgb, xterm_palette(index)))
    return min(range(16, 256), key=lambda i: (distance(i), i))


class Screen:
    """What a terminal shows: per cell the glyph, and foreground and
    background as ("rgb", (r, g, b)), ("palette", n) or None where unknown."""

    def __init__(self, columns, rows):
        self.columns, self.rows = columns, rows
        self.glyphs = [[" "] * columns for _ in range(rows)]
        self.fg = [[None] * columns for _ in range(rows)]
        self.bg = [[None] * columns for _ in range(rows)]


def expected_screen(trace_object, columns, rows, true_colour):
    text = bytes.fromhex(trace_object["text"])
    dac = bytes.fromhex(trace_object["dac"])
    field = int(trace_object["crtc9"], 16) & 0x1F
    colours = {}

    def colour(text_colour):
        if text_colour not in colours:
            entry = ATTRIBUTE_PALETTE[text_colour]
            rgb = tuple(dac_level(v) for v in dac[3 * entry:3 * entry + 3])
            colours[text_colour] = ("rgb", rgb) if true_colour else ("palette", nearest_palette(rgb))
        return colours[text_colour]

    # With blinking off, bit 7 of an attribute lights the background.
    background_bits = 15 if trace_object.get("blink", 1) == 0 else 7
    screen = Screen(columns, rows)
    # A terminal of fewer rows than the picture shows its top rows.
    shown_rows = min(rows, PICTURE_ROWS)
    top, left = (rows - shown_rows) // 2, (columns - PICTURE_COLUMNS) // 2
    border = colour(OVERSCAN)
    for r in range(rows):
        for c in range(columns):
            screen.bg[r][c] = border
            t, x = r - top, c - left
            if not (0 <= t < shown_rows and 0 <= x < PICTURE_COLUMNS):
                continue
            index = (16 * t + 8) // (field + 1) * PICTURE_COLUMNS + x
            code, attribute = (text[2 * index], text[2 * index + 1]) if 2 * index < len(text) \
                else (0, 0)
            screen.glyphs[r][c] = glyph(code)
            screen.bg[r][c] = colour(attribute >> 4 & background_bits)
            if code not in BLANK_CODES:
                screen.fg[r][c] = colour(attribute & 15)
    return screen


def differences(expected, shown, limit=6):
    """Where shown differs from expected: glyphs everywhere, backgrounds where
    shown knows them, foregrounds where the cell has ink."""
    found = []
    for r in range(expected.rows):
        for c in range(expected.columns):
            want = (expected.glyphs[r][c], expected.fg[r][c], expected.bg[r][c])
            got = (shown.glyphs[r][c], shown.fg[r][c], shown.bg[r][c])
            bad = want[0] != got[0] or (got[2] is not None and want[2] != got[2]) or \
                (want[1] is not None and want[1] != got[1])
            if bad:
                found.append("row %d column %d: want %r, shown %r" % (r + 1, c + 1, want, got))
                if len(found) >= limit:
                    return found
    return found


def trace_objects(trace, folder, keys, timeout=60, options=()):
    """quarven-trace's objects after 0, 1, ... len(keys) keys, run in folder
    with options before the keys."""
    run = subprocess.run([trace, *options, *keys], cwd=folder, capture_output=True,
                         timeout=timeout)
    objects = [json.loads(line) for line in run.stdout.splitlines()]
    objects = [o for o in objects if o["at"] == "key"]
    if len(objects) != len(keys) + 1:
        raise AssertionError("quarven-trace gave %d key objects for %d keys: %s" %
                             (len(objects), len(keys), run.stderr.decode(errors="replace")))
    return objects

