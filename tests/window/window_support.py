"""Helpers for driving quarven-window under a virtual X display: the
display itself, the window, keys, screenshots, and the pictures to compare
them with."""

import contextlib
import ctypes
import os
import select
import shutil
import struct
import subprocess
import tempfile
import time
import zlib

# Where the window puts the picture: 720x400 dots stretched to 720x540
# lines, one line under the centre of each, then scaled by a whole number.
PICTURE_WIDTH, PICTURE_HEIGHT, STRETCHED_HEIGHT = 720, 400, 540
BORDER_DOTS, BORDER_LINES = 8, 6
START_SIZE = (PICTURE_WIDTH + 2 * BORDER_DOTS, STRETCHED_HEIGHT + 2 * BORDER_LINES)


def source_line(y):
    return (20 * y + 10) // 27


@contextlib.contextmanager
def virtual_display(width=1600, height=1200):
    """An Xvfb server on a display number of its own choosing; yields the
    DISPLAY value and the server's process id."""
    reader, writer = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(writer), "-screen", "0", f"{width}x{height}x24",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(writer,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(writer)
    try:
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([reader], [], [], left)[0]:
                raise RuntimeError("Xvfb did not start within 20 s")
            chunk = os.read(reader, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended before giving its display number")
            number += chunk
        yield ":" + number.decode().strip(), server.pid
    finally:
        os.close(reader)
        stop(server)


def stop(process, grace=5):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def xdotool(display, *args, timeout=10):
    result = subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                            capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise RuntimeError(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


# A terminal titled QUARVEN, or the viewer's window titled with its file,
# "NAME — quarven": xdotool matches in either case.
ANY_QUARVEN = "quarven$"


def find_window(display, process, name=ANY_QUARVEN, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"the window program ended early with {process.returncode}")
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                 name if name.endswith("$") else f"^{name}$"],
                                env=dict(os.environ, DISPLAY=display), capture_output=True,
                                text=True, timeout=10)
        ids = result.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    raise RuntimeError(f"no window named {name} within {timeout} s")


def find_box(display, process, title, timeout=20):
    """A message box titled title, found in the window tree: xdotool's
    search passes over SDL's boxes, which have no WM_CLASS."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"the window program ended early with {process.returncode}")
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=dict(os.environ, DISPLAY=display),
                              capture_output=True, text=True, timeout=10).stdout
        for line in tree.splitlines():
            words = line.split(None, 1)
            if len(words) == 2 and words[1].startswith(f'"{title}"'):
                return words[0]
        time.sleep(0.1)
    raise RuntimeError(f"no box titled {title} within {timeout} s")


def window_type(display, window):
    return subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"],
                          env=dict(os.environ, DISPLAY=display), capture_output=True, text=True,
                          timeout=10).stdout


def press(display, window, *keys):
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--delay", "50", *keys)


def send_close(display, window):
    """What a window manager sends for the close button: WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 24)]

    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open display {display}")
    try:
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = int(window)
        event.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)


class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def row(self, y):
        return self.rgb[3 * self.width * y:3 * self.width * (y + 1)]

    def pixel(self, x, y):
        i = 3 * (self.width * y + x)
        return tuple(self.rgb[i:i + 3])


def screenshot(display, window):
    """The window's contents, taken with ImageMagick's import."""
    result = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"],
                            env=dict(os.environ, DISPLAY=display), capture_output=True,
                            timeout=20)
    if result.returncode != 0:
        raise RuntimeError(f"import failed: {result.stderr.decode().strip()}")
    return read_ppm(result.stdout)


def read_ppm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pos += 1
    return Image(width, height, data[pos:pos + 3 * width * height])


def read_png(path):
    """An 8-bit RGB, non-interlaced PNG file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    pos, compressed, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 2, 0):
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}; "
                         "expected 8-bit RGB without interlace")
    raw = zlib.decompress(compressed)
    stride, bpp = 3 * width, 3
    out, previous = bytearray(), bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + predictor) & 255
        out += line
        previous = line
    return Image(width, height, out)


def layout(width, height):
    """The picture's scale and top-left corner in a window of this size."""
    scale = max(1, min(width // PICTURE_WIDTH, height // STRETCHED_HEIGHT))
    return scale, (width - PICTURE_WIDTH * scale) // 2, (height - STRETCHED_HEIGHT * scale) // 2


def differences(shot, picture):
    """Pixels of the screenshot that differ from the picture as the window
    shows it; outside the picture everything must be black."""
    scale, left, top = layout(shot.width, shot.height)
    black = bytes(3 * shot.width)
    wrong = 0
    for y in range(shot.height):
        row = shot.row(y)
        inside = top <= y < top + STRETCHED_HEIGHT * scale
        if not inside:
            expected = black
        else:
            source = picture.row(source_line((y - top) // scale))
            scaled = b"".join(source[3 * x:3 * x + 3] * scale for x in range(PICTURE_WIDTH))
            expected = black[:3 * left] + scaled + black[:3 * (shot.width - left) - len(scaled)]
        if row != expected:
            wrong += sum(row[i:i + 3] != expected[i:i + 3] for i in range(0, len(row), 3))
    return wrong


def wait_for_picture(display, window, picture, timeout=20):
    """Screenshots until one shows the picture; the last one's differing
    pixel count when none does."""
    deadline = time.monotonic() + timeout
    while True:
        shot = screenshot(display, window)
        wrong = differences(shot, picture)
        if wrong == 0 or time.monotonic() > deadline:
            return wrong, shot
        time.sleep(0.2)


def cell_point(row, column, cell_height=16):
    """The middle of a cell of the picture, in a window at its start size."""
    _, left, top = layout(*START_SIZE)
    y_dots = row * cell_height + cell_height // 2
    return left + column * 9 + 4, top + (y_dots * STRETCHED_HEIGHT + PICTURE_HEIGHT // 2) // PICTURE_HEIGHT


class _X11:
    """The few Xlib calls an XDND drag source needs, through ctypes."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class SelectionRequest(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                    ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                    ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]

    class SelectionNotify(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                    ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                    ("time", ctypes.c_ulong)]

    class Event(ctypes.Union):
        _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]

    def __init__(self, display):
        x = self.x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                         ctypes.c_ulong]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.c_void_p]
        x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_char_p, ctypes.c_int]
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                            ctypes.c_int, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_ulong)]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")

    def atom(self, name):
        return self.x.XInternAtom(self.display, name.encode(), 0)

    def message(self, to, kind, data):
        event = self.ClientMessage()
        event.type = 33  # ClientMessage
        event.window = to
        event.message_type = self.atom(kind)
        event.format = 32
        for i, value in enumerate(data):
            event.data[i] = value
        self.x.XSendEvent(self.display, to, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.display)

    def next_event(self, deadline):
        event = self.Event()
        while not self.x.XPending(self.display):
            if time.monotonic() > deadline:
                raise RuntimeError("the window did not answer the drag in time")
            time.sleep(0.01)
        self.x.XNextEvent(self.display, ctypes.byref(event))
        return event


def xdnd_drop(display, window, path, timeout=10):
    """Drops the file at path on the window as a file manager does (XDND,
    version 5): enter, a position over its middle, the drop, and the file's
    URI handed over as text/uri-list through XdndSelection whenever the
    window asks for it (at the drop, or already at the enter, as wine does)."""
    import urllib.parse
    x = _X11(display)
    target = int(window)
    uri = ("file://" + urllib.parse.quote(os.path.abspath(path)) + "\r\n").encode()

    def hand_over(event):
        request = ctypes.cast(ctypes.byref(event), ctypes.POINTER(x.SelectionRequest))[0]
        x.x.XChangeProperty(x.display, request.requestor, request.property, request.target,
                            8, 0, uri, len(uri))
        reply = x.SelectionNotify()
        reply.type = 31  # SelectionNotify
        reply.requestor, reply.selection = request.requestor, request.selection
        reply.target, reply.property, reply.time = (request.target, request.property,
                                                    request.time)
        x.x.XSendEvent(x.display, request.requestor, 0, 0, ctypes.byref(reply))
        x.x.XFlush(x.display)

    def wait_for_message(kind, deadline):
        """The next client message of kind, answering requests meanwhile."""
        while True:
            event = x.next_event(deadline)
            if event.type == 30:  # SelectionRequest
                hand_over(event)
            elif event.type == 33:
                message = ctypes.cast(ctypes.byref(event), ctypes.POINTER(x.ClientMessage))[0]
                if message.message_type == kind:
                    return message

    try:
        source = x.x.XCreateSimpleWindow(x.display, x.x.XDefaultRootWindow(x.display),
                                         0, 0, 1, 1, 0, 0, 0)
        uri_list = x.atom("text/uri-list")
        x.x.XSetSelectionOwner(x.display, x.atom("XdndSelection"), source, 0)
        cx, cy, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        x.x.XTranslateCoordinates(x.display, target, x.x.XDefaultRootWindow(x.display),
                                  START_SIZE[0] // 2, START_SIZE[1] // 2, ctypes.byref(cx),
                                  ctypes.byref(cy), ctypes.byref(child))
        x.message(target, "XdndEnter", [source, 5 << 24, uri_list, 0, 0])
        x.message(target, "XdndPosition",
                  [source, 0, (cx.value << 16) | cy.value, 0, x.atom("XdndActionCopy")])
        deadline = time.monotonic() + timeout
        status = wait_for_message(x.atom("XdndStatus"), deadline)
        if not status.data[1] & 1:
            raise RuntimeError("the window refused the drag")
        x.message(target, "XdndDrop", [source, 0, 0, 0, 0])
        wait_for_message(x.atom("XdndFinished"), deadline)
    finally:
        x.x.XCloseDisplay(x.display)


def written(process):
    """What a process started by a test wrote to its errors: the file it was
    given (process.errors) or, without one, its stderr pipe."""
    errors = getattr(process, "errors", None)
    if errors is None:
        return process.stderr.read().decode()
    errors.seek(0)
    return errors.read().decode()


class WindowCase:
    """What a test case that drives a window on self.display asks of it:
    its title, a drag over cells, the X selections, waiting for a state,
    and the program's end. WAIT and POLL pace the waits (seconds)."""

    WAIT, POLL = 20, 0.1

    def title(self, window):
        return xdotool(self.display, "getwindowname", window).rstrip("\n")

    def wait_for(self, what, timeout=None):
        deadline = time.monotonic() + (self.WAIT if timeout is None else timeout)
        while time.monotonic() < deadline:
            value = what()
            if value:
                return value
            time.sleep(self.POLL)
        return what()

    def assertEnds(self, process, code):
        try:
            process.wait(self.WAIT)
        except subprocess.TimeoutExpired:
            self.fail(f"the window program did not end within {self.WAIT} s")
        self.assertEqual(process.returncode, code, written(process))

    def drag(self, window, start, end):
        xdotool(self.display, "mousemove", "--window", window, *map(str, cell_point(*start)))
        xdotool(self.display, "mousedown", "1")
        xdotool(self.display, "mousemove", "--window", window,
                *map(str, cell_point(start[0] + 1, 40)))
        xdotool(self.display, "mousemove", "--window", window, *map(str, cell_point(*end)))
        xdotool(self.display, "mouseup", "1")

    def selection(self, which):
        result = subprocess.run(["xclip", "-o", "-selection", which],
                                env=dict(os.environ, DISPLAY=self.display), capture_output=True,
                                timeout=10)
        return result.stdout.decode("utf-8") if result.returncode == 0 else ""


class WineDisplay:
    """Mixed in before a wine test case: one virtual display (SCREEN) and one
    scratch folder (FOLDER_PREFIX) for all the cases of the class."""

    SCREEN = (1600, 1200)
    FOLDER_PREFIX = "quarven-wine-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = tempfile.mkdtemp(prefix=cls.FOLDER_PREFIX)
        cls.screen = virtual_display(*cls.SCREEN)
        cls.display, _ = cls.screen.__enter__()
        # The prefix was made without a display: its wineserver goes first.
        cls.prefix.stop_server()

    @classmethod
    def tearDownClass(cls):
        if cls.prefix:
            cls.screen.__exit__(None, None, None)
            shutil.rmtree(cls.folder, True)
        super().tearDownClass()
