"""An estimate of the fewest bytes that take a terminal from one screen to
the next: the changed cells' characters (a run of one character once and
repeated, REP, where shorter), the shortest cursor moves between them (CR
LF to the start of the next row, a forward move within a row, else an
absolute move), EL for a cleared tail, and at most one scroll of
the screen or of the screen without its first and/or last row, whichever
is cheapest. Colours are not counted (the screens are read as characters),
so for text in one colour it is a floor and for art a lower bound.

It counts only what a terminal does: after a scroll of a region short of
the last row, a line feed on the region's last row scrolls again, so no
CR LF leaves it. It leaves out what the display may know and a terminal
allows: the cursor's place before each screen (every screen's first move
is an absolute one), relative moves up and down, a reverse index for a
scroll down by one, and the bytes to set a region (one region may be kept
set for all keys).

The screens come from a real terminal: the program runs in a tmux pane
and the pane is read back after each key once it has been still.
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from tmux_pane import Pane  # noqa: E402

STILL = 0.3  # seconds the pane must stay the same to count as settled


def _absolute(row, column):
    """Bytes of CSI row;column H (1-based; a parameter of 1 left out)."""
    if column == 1:
        return 3 if row == 1 else len("\x1b[%dH" % row)
    return len("\x1b[;%dH" % column) if row == 1 else len("\x1b[%d;%dH" % (row, column))


def _row_cost(row, now, want, cursor, margin=None):
    """Bytes that make row (0-based) read want where it reads now, with the
    cursor at (row, column) or None where unknown; returns (bytes, cursor).
    margin: the bottom row of a scroll region short of the screen's, where
    a line feed scrolls rather than moves."""
    width = len(want)
    if now == want:
        return 0, cursor
    end = len(want.rstrip(" "))  # past here want is blank
    tail_dirty = now[end:].strip(" ") != ""
    changed = [i for i in range(end) if now[i] != want[i]]
    cost = 0
    at = cursor

    def move_to(column):
        nonlocal cost, at
        if at == (row, column):
            return
        options = [_absolute(row + 1, column + 1)]
        if at is not None and at[0] == row - 1 and at[0] != margin:
            options.append(2 + len(want[:column].encode()))  # CR LF, rewrite up to column
        if at is not None and at[0] == row and at[1] < column:
            gap = column - at[1]
            options.append(len("\x1b[%dC" % gap) if gap > 1 else 3)
            options.append(len(want[at[1]:column].encode()))  # rewrite the gap
        cost += min(options)
        at = (row, column)

    k = 0
    while k < len(changed):
        i = changed[k]
        move_to(i)
        # A run of one character: once and repeated (REP) where cheaper.
        j = i
        while j < end and want[j] == want[i]:
            j += 1
        glyph = len(want[i].encode())
        differing = [c for c in changed[k:] if c < j]
        repeated = glyph + len("\x1b[%db" % (j - i - 1)) if j - i > 1 else glyph
        if j - i > 1 and repeated < glyph * len(differing) + (differing[-1] - i + 1 - len(differing)):
            cost += repeated
            at = (row, j)
            k += len(differing)
            continue
        cost += glyph
        at = (row, i + 1)
        k += 1
    if tail_dirty:
        # EL from the first blank, or spaces over the cells that change.
        spaces = [i for i in range(end, width) if now[i] != " "]
        save_cost, save_at = cost, at
        move_to(end)
        el = cost + 3
        cost, at = save_cost, save_at
        for i in spaces:
            move_to(i)
            cost += 1
            at = (row, i + 1)
        if el <= cost:
            cost, at = el, (row, end)
    return cost, at


def _paint(before, after, margin=None):
    cost, cursor = 0, None
    for row, (now, want) in enumerate(zip(before, after)):
        got, cursor = _row_cost(row, now, want, cursor, margin)
        cost += got
    return cost


def floor_bytes(before, after):
    """The estimate for screens given as equal-length lists of rows (str)."""
    rows = len(after)
    width = max(len(r) for r in before + after)
    before = [r.ljust(width) for r in before]
    after = [r.ljust(width) for r in after]
    best = _paint(before, after)
    blank = " " * width
    for top in (0, 1):
        for bottom in (rows - 1, rows - 2):
            height = bottom - top + 1
            for shift in range(1, height):
                # Content moves up (CSI S) or down (CSI T) by shift rows.
                scroll = len("\x1b[%dS" % shift) if shift > 1 else 3
                for up in (True, False):
                    region = before[top:bottom + 1]
                    moved = (region[shift:] + [blank] * shift if up
                             else [blank] * shift + region[:-shift])
                    screen = before[:top] + moved + before[bottom + 1:]
                    if scroll >= best:
                        continue
                    margin = bottom if bottom < rows - 1 else None
                    best = min(best, scroll + _paint(screen, after, margin))
    return best


def screens(folder, program, keys, ready):
    """The pane's screen once settled after the first page (ready on it) and
    after each of keys (raw bytes), in an 80x25 tmux pane."""
    pane = Pane(folder, program, timeout=60.0)
    try:
        pane.wait("the first page", lambda: any(ready in r for r in pane.screen()))
        got = [_settled(pane)]
        for key in keys:
            pane.tmux("send-keys", "-t", "t", "-H", *("%02x" % b for b in key))
            got.append(_settled(pane))
        return got
    finally:
        pane.close()


def _settled(pane):
    last, since = pane.screen(), time.monotonic()
    while time.monotonic() - since < STILL:
        time.sleep(0.05)
        now = pane.screen()
        if now != last:
            last, since = now, time.monotonic()
    return last
