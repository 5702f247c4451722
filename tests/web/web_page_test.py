#!/usr/bin/env python3
"""The web page in headless Chromium: its canvas equals quarven-trace's
pictures after the same keys, typed, tapped on the page's buttons, swiped
or wheeled, on the bundled sample, on a file chosen in the page and on one
named by ?file=; its text layer holds the screen's text; it fits phones,
tablets and desktops; axe-core finds no serious fault; it installs and
works offline; runs end and start again; no page error is logged. Builds
the page with Emscripten first."""

import concurrent.futures
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "window"))
import screen_expect  # noqa: E402
import test_main  # noqa: E402
import window_support as ws  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", os.path.join(HERE, "..", "..")))
TRACE = os.path.join(BIN, "quarven-trace")
WEB_BUILD = os.path.join(BIN, "web")
DRIVER = os.path.join(HERE, "page_driver.mjs")
PLAYWRIGHT = os.path.join(SOURCE, "tests", "node_modules", "playwright-core")
AXE = os.path.join(SOURCE, "tests", "node_modules", "axe-core")
SAMPLE = os.path.join(SOURCE, "samples", "QUARVEN.NFO")
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
# Debian's emcc runs its tools with the node on PATH.
WEB_ENV = dict(os.environ, NODE_PATH="/usr/share/nodejs")

# Sixty numbered lines with a frame of line graphics: a second file to page.
OTHER = b"".join(b"\xc9\xcd LINE %02d \xcd\xbb\r\n" % i for i in range(60))
# Files the page has a note for after the run.
LF_ONLY = b"".join(b"LINE %02d\n" % i for i in range(30))
# OTHER as editors of today save it: UTF-8 with LF line ends, and LF alone.
OTHER_UTF8_LF = OTHER.decode("cp437").replace("\r\n", "\n").encode("utf-8")
OTHER_LF = OTHER.replace(b"\r\n", b"\n")
# Links on the first page and a word to find on line 45, beyond it.
LINKS = (b"see https://example.org/x?a=1 now\r\nmail user@example.org or www.example.net.\r\n" +
         b"".join(b"line %02d%s\r\n" % (i, b" the needle" if i == 45 else b"") for i in range(3, 61)))
TOO_LONG = b"".join(b"%05d\r\n" % i for i in range(10005))


def missing_tools():
    needs = [("emcc", shutil.which("emcc")), ("emcmake", shutil.which("emcmake")),
             ("node", shutil.which("node")), ("chromium", CHROMIUM),
             ("playwright-core (npm ci --prefix tests)", os.path.isdir(PLAYWRIGHT)),
             ("axe-core (npm ci --prefix tests)", os.path.isdir(AXE))]
    return [name for name, found in needs if not found]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def parallel(function, items):
    """function of each item, run at once: the page's runs mostly wait on
    their clock."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(items)) as pool:
        return list(pool.map(function, items))


def rgb_of(rgba):
    rgb = bytearray(len(rgba) // 4 * 3)
    for i in range(3):
        rgb[i::3] = rgba[i::4]
    return bytes(rgb)


class WebPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Each case skips by itself, so that the script shows as skipped.
        cls.missing = missing_tools()
        if cls.missing:
            return
        configure = subprocess.run(
            ["emcmake", "cmake", "-S", SOURCE, "-B", WEB_BUILD, "-DQUARVEN_WERROR=ON"],
            env=WEB_ENV, capture_output=True, text=True)
        build = configure.returncode == 0 and subprocess.run(
            ["cmake", "--build", WEB_BUILD, "-j", str(os.cpu_count() or 2)],
            env=WEB_ENV, capture_output=True, text=True)
        if not build or build.returncode != 0:
            failed = build or configure
            raise AssertionError("the web build failed:\n" + failed.stdout + failed.stderr)
        cls.folder = tempfile.mkdtemp(prefix="quarven-web-")
        # The site as built, with the second file beside the page.
        cls.site = os.path.join(cls.folder, "site")
        shutil.copytree(os.path.join(WEB_BUILD, "site"), cls.site)
        for name, content in [("other.nfo", OTHER), ("lf.nfo", LF_ONLY), ("long.nfo", TOO_LONG),
                              ("links.nfo", LINKS)]:
            with open(os.path.join(cls.site, name), "wb") as f:
                f.write(content)
        cls.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(QuietHandler, directory=cls.site))
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = "http://127.0.0.1:%d/" % cls.server.server_address[1]

    def setUp(self):
        if self.missing:
            self.skipTest("needs " + ", ".join(self.missing))

    @classmethod
    def tearDownClass(cls):
        if cls.missing:
            return
        cls.server.shutdown()
        cls.server.server_close()
        shutil.rmtree(cls.folder, True)

    def trace_pictures(self, name, content, *keys):
        """quarven-trace's picture file names in order, on the file of that
        name holding content (None: no file), after keys."""
        folder = tempfile.mkdtemp(dir=self.folder)
        if content is not None:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)
        pictures = os.path.join(folder, "pictures")
        subprocess.run([TRACE, "--png", pictures, "--file", name, *keys], cwd=folder,
                       capture_output=True, timeout=60)
        return [os.path.join(pictures, name) for name in sorted(os.listdir(pictures))]

    def trace_screens(self, name, content, *keys):
        """quarven-trace's screens at each key request: the 25 rows of text
        each, as the glyphs' pictures, without trailing blanks."""
        folder = tempfile.mkdtemp(dir=self.folder)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)
        run = subprocess.run([TRACE, "--file", name, *keys], cwd=folder, capture_output=True,
                             timeout=60)
        screens = []
        for line in run.stdout.decode().splitlines():
            cells = bytes.fromhex(json.loads(line)["text"])
            codes = cells[0::2]
            screens.append([
                "".join(screen_expect.glyph(c) for c in codes[row * 80:row * 80 + 80]).rstrip()
                for row in range(25)])
        return screens

    def drive(self, query, steps, viewport=(800, 600), device=None):
        """Runs the steps on the page, in the viewport or the playwright
        device profile; returns the driver's report, with the folder of the
        canvas pictures under "folder"."""
        folder = tempfile.mkdtemp(dir=self.folder)
        script = {"url": self.url + query, "chromium": CHROMIUM, "folder": folder,
                  "steps": steps, "viewport": viewport, "device": device}
        result = subprocess.run(["node", DRIVER], input=json.dumps(script), capture_output=True,
                                text=True, timeout=120, cwd=os.path.join(SOURCE, "tests"))
        self.assertEqual(result.returncode, 0, result.stderr)
        report = json.loads(result.stdout.strip().splitlines()[-1])
        report["folder"] = folder
        return report

    def drive_clean(self, query, steps, device=None):
        """drive, where the page logs no error: the page's state and the
        pictures' folder."""
        report = self.drive(query, steps, device=device)
        self.assertEqual(report["errors"], [])
        return report["state"], report["folder"]

    def assert_canvas_is(self, folder, name, png):
        with open(os.path.join(folder, name + ".rgba"), "rb") as f:
            rgba = f.read()
        picture = ws.read_png(png)
        self.assertEqual((picture.width, picture.height), (720, 400))
        self.assertEqual(set(rgba[3::4]), {255}, name)
        canvas = rgb_of(rgba)
        if canvas != picture.rgb:
            wrong = sum(canvas[i:i + 3] != picture.rgb[i:i + 3] for i in range(0, len(canvas), 3))
            self.fail("%s: %d of the canvas's pixels differ from %s" % (name, wrong, png))

    def test_sample_paged_ended_and_started_again(self):
        keys = ["End", "PgUp", "Up", "Esc"]
        with open(SAMPLE, "rb") as f:
            trace = self.trace_pictures("QUARVEN.NFO", f.read(), *keys)
        pressed = {"End": "End", "PgUp": "PageUp", "Up": "ArrowUp", "Esc": "Escape"}
        # Tab is no key of the viewer: it moves the focus to the file chooser.
        steps = [{"given": 0, "capture": "0", "look": "first"},
                 {"press": "Tab", "look": "tabbed"}]
        for i, key in enumerate(keys[:-1]):
            steps.append({"press": pressed[key], "given": i + 1, "capture": str(i + 1)})
        # Keys the program does not take stay the browser's and change nothing.
        steps.append({"press": "F11"})
        steps.append({"press": "Alt+x"})
        steps.append({"press": "Escape", "ended": True, "capture": "exit", "look": "ended"})
        # A key after the end starts the file again.
        steps.append({"press": "x", "given": 0, "run": 2, "capture": "again"})
        report = self.drive("", steps)
        self.assertEqual(report["errors"], [])
        state, folder = report["state"], report["folder"]
        for i in range(len(keys)):
            self.assert_canvas_is(folder, str(i), trace[i])
        self.assert_canvas_is(folder, "exit", trace[-1])
        self.assert_canvas_is(folder, "again", trace[0])
        self.assertEqual(state["runs"], 2)
        self.assertEqual(report["keys"], [["Tab", False], ["End", True], ["PageUp", True],
                                          ["ArrowUp", True], ["F11", False], ["Alt", False],
                                          ["x", False], ["Escape", True], ["x", True]])
        first, tabbed, ended = (report["looks"][n] for n in ("first", "tabbed", "ended"))
        self.assertEqual(tabbed["focus"], "file")
        self.assertEqual(first["name"], "QUARVEN.NFO")
        # The hint of the keys is there until the first key, then fades.
        self.assertIn("PgDn", first["hint"])
        self.assertEqual(first["hintOpacity"], "1")
        self.assertLess(float(ended["hintOpacity"]), 1)
        self.assertEqual(ended["status"],
                         "The viewer has ended. Press a key or tap to view again.")

    def test_chosen_file_paged_then_broken_off(self):
        trace = self.trace_pictures("chosen.nfo", OTHER, "PgDn", "Break")
        chosen = os.path.join(self.folder, "chosen.nfo")
        with open(chosen, "wb") as f:
            f.write(OTHER_UTF8_LF)
        # Chosen while the sample waits for a key: that run ends, one on the file starts.
        report = self.drive("", [
            {"given": 0},
            {"choose": chosen, "given": 0, "run": 2, "capture": "first", "look": "chosen"},
            {"press": "PageDown", "given": 1, "run": 2, "capture": "down"},
            {"press": "Control+Pause", "ended": True, "capture": "break", "look": "broken"},
        ])
        self.assertEqual(report["errors"], [])
        folder = report["folder"]
        self.assert_canvas_is(folder, "first", trace[0])
        self.assert_canvas_is(folder, "down", trace[1])
        self.assert_canvas_is(folder, "break", trace[2])
        self.assertEqual(report["state"]["exitCode"], 255)
        # The bar says how the file was read, beside its name during the run and after it.
        self.assertEqual(report["looks"]["chosen"]["name"],
                         "chosen.nfo \u2014 read as saved: LF line ends, UTF-8")
        self.assertEqual(report["looks"]["broken"]["status"],
                         "chosen.nfo: read as saved: LF line ends, UTF-8. The viewer was stopped "
                         "(Ctrl+Break). Press a key or tap to view again.")

    def test_file_dropped_during_the_first_fade(self):
        trace = self.trace_pictures("dropped.nfo", OTHER, "Esc")
        dropped = os.path.join(self.folder, "dropped.nfo")
        with open(dropped, "wb") as f:
            f.write(OTHER_LF)
        # Dropped as soon as the sample's run starts, while it fades.
        state, folder = self.drive_clean("", [
            {"started": True, "drop": dropped, "given": 0, "run": 2, "capture": "first"},
        ])
        self.assert_canvas_is(folder, "first", trace[0])
        # The sample's run never got to wait for a key.
        self.assertGreater(state["firstKeyWait"], state["started"])

    def assert_fits(self, layout, touch, goal):
        """The picture in the area above the keys and the bar, at 4:3: the
        largest whole scale in device pixels where one CSS pixel a dot fits,
        else filling the area's width or height; centred; nothing beyond the
        viewport, nothing to scroll. goal: it fills the width of a portrait
        viewport, or most of the height of a landscape one."""
        width, height = layout["viewport"]
        ratio = layout["ratio"]
        x, y, w, h = layout["canvas"]
        ax, ay, aw, ah = layout["view"]
        self.assertLessEqual(layout["scrollWidth"], width)
        self.assertLessEqual(layout["scrollHeight"], height)
        for part in ("canvas", "open") + (("keys",) if touch else ()):
            px, py, pw, ph = layout[part]
            self.assertTrue(px >= 0 and py >= 0 and px + pw <= width + 0.5 and
                            py + ph <= height + 0.5, "%s at %s" % (part, layout[part]))
        self.assertIsNone(layout["keys"] if not touch else None, "keys shown without touch")
        self.assertTrue(ax - 0.5 <= x and x + w <= ax + aw + 0.5 and
                        ay - 0.5 <= y and y + h <= ay + ah + 0.5)
        self.assertAlmostEqual(w * 3, h * 4, delta=4)
        self.assertAlmostEqual(x - ax, ax + aw - x - w, delta=1)
        self.assertAlmostEqual(y - ay, ay + ah - y - h, delta=1)
        fit = min(aw / 720, ah / 540)
        if fit >= 1:
            scale = w * ratio / 720
            self.assertAlmostEqual(scale, round(scale), delta=0.01)
            self.assertTrue((scale + 1) * 720 / ratio > aw or (scale + 1) * 540 / ratio > ah)
            self.assertFalse(layout["smooth"])
        else:
            self.assertTrue(abs(w - aw) <= 1 or abs(h - ah) <= 1)
            self.assertTrue(layout["smooth"])
        if goal and height > width:
            self.assertGreaterEqual(w, width - 1)
        elif goal:
            self.assertGreaterEqual(h, 0.6 * height)

    def test_picture_fits_every_screen(self):
        # (viewport or device, touch, turned to, whether the goal's figures
        # hold before and after the turn)
        cases = [
            ((800, 600), False, None, (True, None)),
            ((1366, 768), False, None, (True, None)),
            ((1600, 1300), False, None, (True, None)),
            # A whole scale of 1 in a wide screen of less than 2.
            ((2200, 1100), False, None, (False, None)),
            # Smaller than the picture: the largest 4:3 area.
            ((700, 500), False, None, (True, None)),
            ("iPhone 13", True, (750, 342), (True, True)),
            ("Pixel 7", True, (839, 412), (True, True)),
            # Turned to portrait, the tablet's width holds a whole scale of 1.
            ("iPad Mini landscape", True, (768, 1024), (True, False)),
        ]

        def run(case):
            screen, _, turned, _ = case
            steps = [{"given": 0, "layout": "first"}]
            if turned:
                steps.append({"turn": turned, "layout": "turned"})
            if isinstance(screen, str):
                return self.drive("", steps, device=screen)
            return self.drive("", steps, viewport=screen)

        for (screen, touch, turned, goal), report in zip(cases, parallel(run, cases)):
            with self.subTest(screen=screen):
                self.assertEqual(report["errors"], [])
                self.assert_fits(report["layouts"]["first"], touch, goal[0])
                if turned:
                    self.assert_fits(report["layouts"]["turned"], touch, goal[1])

    def test_touch_swipes_and_keys(self):
        with open(SAMPLE, "rb") as f:
            trace = self.trace_pictures("QUARVEN.NFO", f.read(), "Down", "Down", "Down", "Up",
                                        "Up", "Up", "PgDn", "Esc")
        # A swipe up of three rows is three Downs, one down of three the Ups back.
        steps = [{"given": 0, "capture": "first"},
                 {"swipe": 3, "given": 3, "capture": "up"},
                 {"swipe": -3, "given": 6, "capture": "back"},
                 {"tap": "Page Down", "given": 7, "capture": "page"},
                 {"tap": "Esc", "ended": True, "look": "ended", "layout": "ended"},
                 # A tap on the picture views it again.
                 {"tapScreen": True, "given": 0, "run": 2, "capture": "again",
                  "layout": "touched"},
                 # A keyboard seen, the keys make room for the picture.
                 {"press": "ArrowDown", "given": 1, "run": 2, "layout": "typed"}]
        devices = ["iPhone 13", "Pixel 7", "iPad Mini landscape"]
        reports = parallel(lambda device: self.drive("", steps, device=device), devices)
        for device, report in zip(devices, reports):
            with self.subTest(device=device):
                self.assertEqual(report["errors"], [])
                folder = report["folder"]
                for name, picture in [("first", 0), ("up", 3), ("back", 6), ("page", 7),
                                      ("again", 0)]:
                    self.assert_canvas_is(folder, name, trace[picture])
                self.assertIn("Swipe", report["looks"]["ended"]["hint"])
                # The words at the end take room of the picture's, which fits again.
                self.assert_fits(report["layouts"]["ended"], True, False)
                touched, typed = report["layouts"]["touched"], report["layouts"]["typed"]
                self.assertIsNotNone(touched["keys"])
                self.assertIsNone(typed["keys"])
                self.assertGreater(typed["view"][3], touched["view"][3])

    def test_wheel_notches_as_lines(self):
        with open(SAMPLE, "rb") as f:
            trace = self.trace_pictures("QUARVEN.NFO", f.read(), *["Down"] * 3, *["Up"] * 3,
                                        "Down", "Down", "Down", "PgDn", "Up")
        notch, fine = [100, 0], [10, 0]
        steps = [{"given": 0},
                 {"wheel": notch}, {"wheel": notch}, {"wheel": notch, "given": 3, "capture": "3"},
                 {"wheel": [-100, 0]}, {"wheel": [-100, 0]},
                 {"wheel": [-100, 0], "given": 6, "capture": "6"}]
        # Ten fine steps of a touchpad are one notch.
        steps += [{"wheel": fine} for _ in range(9)]
        steps += [{"wheel": fine, "given": 7, "capture": "7"},
                  # Three lines a notch, one event or three.
                  {"wheel": [3, 1], "given": 8, "capture": "8"},
                  {"wheel": [1, 1]}, {"wheel": [1, 1]}, {"wheel": [1, 1], "given": 9},
                  {"wheel": [1, 2], "given": 10, "capture": "10"},
                  # A step back after half a notch forward is the way back alone.
                  {"wheel": [40, 0]}, {"wheel": [-100, 0], "given": 11, "capture": "11"}]
        state, folder = self.drive_clean("", steps)
        for name in ("3", "6", "7", "8", "10", "11"):
            self.assert_canvas_is(folder, name, trace[int(name)])
        self.assertEqual(state["given"], 11)

    def test_text_layer_holds_the_screen(self):
        with open(SAMPLE, "rb") as f:
            sample = f.read()
        screens = self.trace_screens("QUARVEN.NFO", sample, "End", "Esc")
        trace = self.trace_pictures("QUARVEN.NFO", sample, "End", "Esc")
        steps = [{"given": 0, "select": "first", "capture": "first"},
                 {"press": "End", "given": 1, "select": "last", "capture": "last"}]
        for screen in ((1366, 768), "iPhone 13"):
            with self.subTest(screen=screen):
                if isinstance(screen, str):
                    report = self.drive("", steps, device=screen)
                else:
                    report = self.drive("", steps, viewport=screen)
                self.assertEqual(report["errors"], [])
                for name, screen_text in [("first", screens[0]), ("last", screens[1])]:
                    lines = [line.rstrip() for line in report["selected"][name].split("\n")]
                    while lines and not lines[-1]:
                        lines.pop()
                    expected = list(screen_text)
                    while expected and not expected[-1]:
                        expected.pop()
                    self.assertEqual(lines, expected, name)
                # The canvas keeps its dots under the text.
                self.assert_canvas_is(report["folder"], "first", trace[0])
                self.assert_canvas_is(report["folder"], "last", trace[1])
                self.assertEqual(report["state"]["texts"], 2)

    def test_links_are_anchors_and_find_moves_with_the_programs_keys(self):
        # Line 45 onto the page from line 1: the last page of the 60 lines
        # (line 38 on top), a PgDn and 14 Downs.
        keys = ["PgDn"] + ["Down"] * 14
        found = self.trace_screens("links.nfo", LINKS, *keys, "Esc")[-2]
        steps = [{"given": 0, "anchors": "first"},
                 {"press": "/"}, {"type": "NEEDLE", "prompt": "/NEEDLE"},
                 {"press": "Enter", "given": len(keys), "prompt": "", "anchors": "found"},
                 {"press": "/"}, {"type": "absent"}, {"press": "Enter"},
                 {"prompt": "/absent  (not found)"},
                 {"press": "Escape", "prompt": "", "given": len(keys)}]
        report = self.drive("?file=links.nfo", steps)
        self.assertEqual(report["errors"], [], report["state"])
        opener = {"rel": "noopener noreferrer", "target": "_blank"}
        self.assertEqual(report["anchors"]["first"]["links"], [
            dict(opener, href="https://example.org/x?a=1", text="https://example.org/x?a=1"),
            dict(opener, href="mailto:user@example.org", text="user@example.org"),
            dict(opener, href="http://www.example.net", text="www.example.net")])
        # The program moved as the keys move it: its text is the trace's.
        lines = report["anchors"]["found"]["text"].split("\n")
        expected = list(found)
        while expected and not expected[-1]:
            expected.pop()
        self.assertEqual([line.rstrip() for line in lines][:len(expected)], expected)
        self.assertEqual(lines[45 - 38 + 1], "line 45 the needle")
        # Esc left the prompt, not the viewer: no key reached the program.
        self.assertTrue(report["state"]["running"])

    def test_no_serious_accessibility_fault(self):
        cases = [((1366, 768), None), (None, "iPhone 13")]

        def run(case):
            viewport, device = case
            steps = [{"given": 0, "axe": "viewing"},
                     {"press": "Escape", "ended": True, "axe": "ended"}]
            return self.drive("", steps, viewport=viewport or (800, 600), device=device)

        for case, report in zip(cases, parallel(run, cases)):
            with self.subTest(screen=case):
                self.assertEqual(report["errors"], [])
                self.assertEqual(report["axe"], {"viewing": [], "ended": []})

    def test_installable_and_offline_once_loaded(self):
        with open(SAMPLE, "rb") as f:
            trace = self.trace_pictures("QUARVEN.NFO", f.read(), "Esc")
        report = self.drive("", [
            {"given": 0, "worker": True, "look": "online"},
            {"offline": True, "reload": True, "given": 0, "capture": "offline",
             "look": "offline"},
        ])
        self.assertEqual(report["errors"], [])
        online, offline = report["looks"]["online"], report["looks"]["offline"]
        self.assert_canvas_is(report["folder"], "offline", trace[0])
        # Offline is offline: what the worker never stored cannot be had.
        self.assertEqual(online["unstored"], 404)
        self.assertEqual(offline["unstored"], "failed")
        self.assertTrue(offline["worker"].endswith("/sw.js"))
        manifest = offline["manifest"]
        self.assertEqual((manifest["name"], manifest["start_url"], manifest["display"]),
                         ("QUARVEN NFO file viewer", "./", "standalone"))
        sizes = {icon["sizes"]: icon["loaded"] for icon in manifest["icons"]}
        self.assertEqual(sizes["192x192"], [192, 192])
        self.assertEqual(sizes["512x512"], [512, 512])
        self.assertGreater(sizes["any"][0], 0)
        self.assertTrue(offline["icon"].endswith("/icon.svg"))
        self.assertGreater(len(offline["description"]), 50)

    def test_icons_drawn_from_the_font(self):
        font = bytes.fromhex(subprocess.run([TRACE, "--dump-font"], capture_output=True,
                                            text=True, check=True).stdout.strip())
        rows = font[0x51 * 16:0x52 * 16]
        for side in (192, 512):
            with self.subTest(side=side):
                icon = ws.read_png(os.path.join(WEB_BUILD, "site", "icon-%d.png" % side))
                self.assertEqual((icon.width, icon.height), (side, side))
                dot = side // 16
                ink = [[icon.rgb[3 * ((y * dot + dot // 2) * side + x * dot + dot // 2)] == 0
                        for x in range(16)] for y in range(16)]
                glyph = [[4 <= x < 12 and bool(rows[y] & 0x80 >> (x - 4)) for x in range(16)]
                         for y in range(16)]
                self.assertEqual(ink, glyph)

    def test_file_named_in_the_address(self):
        not_found = "console: Failed to load resource: the server responded with a status of 404"
        cases = [
            ("?file=other.nfo", "other.nfo", OTHER, [], ""),
            # Only a plain name beside the page: no file, the empty page.
            ("?file=..%2FQUARVEN.NFO", ".._QUARVEN.NFO", None, [], ""),
            ("?file=absent.nfo", "absent.nfo", None, [not_found + " (File not found)"], ""),
            # Shown as its lines, as the same lines with CR LF show.
            ("?file=lf.nfo", "lf.nfo", LF_ONLY, [], "lf.nfo: read as saved: LF line ends. ",
             LF_ONLY.replace(b"\n", b"\r\n")),
            ("?file=long.nfo", "long.nfo", TOO_LONG, [],
             "long.nfo: only its first 10000 lines were read: the viewer holds no more. "),
        ]

        def run(case):
            query, name, content = case[:3]
            traced = case[5] if len(case) > 5 else content
            steps = [{"given": 0, "capture": "first"}, {"press": "Escape", "ended": True}]
            return self.trace_pictures(name, traced, "Esc"), self.drive(query, steps)

        # The bar, once the run has read the file: how it was read, where not as DOS reads it.
        bars = {"?file=other.nfo": "other.nfo",
                "?file=lf.nfo": "lf.nfo \u2014 read as saved: LF line ends"}
        for (query, _, _, errors, notes, *_), (trace, report) in zip(cases,
                                                                      parallel(run, cases)):
            with self.subTest(query=query):
                self.assertEqual(report["errors"], errors)
                self.assert_canvas_is(report["folder"], "first", trace[0])
                self.assertEqual(report["state"]["notes"], notes)
                if query in bars:
                    self.assertEqual(report["state"]["named"], bars[query])


if __name__ == "__main__":
    test_main.main()
