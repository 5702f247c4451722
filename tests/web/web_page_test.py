#!/usr/bin/env python3
"""The web page in headless Chromium: its canvas equals quarven-trace's
pictures after the same keys, on the bundled sample, on a file chosen in
the page and on one named by ?file=; runs end and start again; no page
error is logged. Builds the page with Emscripten first."""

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
import test_main  # noqa: E402
import window_support as ws  # noqa: E402

BIN = os.path.abspath(os.environ.get("QUARVEN_BIN", "build"))
SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", os.path.join(HERE, "..", "..")))
TRACE = os.path.join(BIN, "quarven-trace")
WEB_BUILD = os.path.join(BIN, "web")
DRIVER = os.path.join(HERE, "page_driver.mjs")
PLAYWRIGHT = os.path.join(SOURCE, "tests", "node_modules", "playwright-core")
SAMPLE = os.path.join(SOURCE, "samples", "QUARVEN.NFO")
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
# Debian's emcc runs its tools with the node on PATH.
WEB_ENV = dict(os.environ, NODE_PATH="/usr/share/nodejs")

# Sixty numbered lines with a frame of line graphics: a second file to page.
OTHER = b"".join(b"\xc9\xcd LINE %02d \xcd\xbb\r\n" % i for i in range(60))
# Files the page has a note for after the run.
LF_ONLY = b"".join(b"LINE %02d\n" % i for i in range(30))
TOO_LONG = b"".join(b"%05d\r\n" % i for i in range(10005))


def missing_tools():
    needs = [("emcc", shutil.which("emcc")), ("emcmake", shutil.which("emcmake")),
             ("node", shutil.which("node")), ("chromium", CHROMIUM),
             ("playwright-core (npm ci --prefix tests)", os.path.isdir(PLAYWRIGHT))]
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
        for name, content in [("other.nfo", OTHER), ("lf.nfo", LF_ONLY), ("long.nfo", TOO_LONG)]:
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

    def drive(self, query, steps, viewport=(800, 600)):
        """Runs the steps on the page; returns the driver's report, with the
        folder of the canvas pictures under "folder"."""
        folder = tempfile.mkdtemp(dir=self.folder)
        script = {"url": self.url + query, "chromium": CHROMIUM, "folder": folder,
                  "steps": steps, "viewport": viewport}
        result = subprocess.run(["node", DRIVER], input=json.dumps(script), capture_output=True,
                                text=True, timeout=120, cwd=os.path.join(SOURCE, "tests"))
        self.assertEqual(result.returncode, 0, result.stderr)
        report = json.loads(result.stdout.strip().splitlines()[-1])
        report["folder"] = folder
        return report

    def drive_clean(self, query, steps):
        """drive, where the page logs no error: the page's state and the
        pictures' folder."""
        report = self.drive(query, steps)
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
        steps = [{"given": 0, "capture": "0"}]
        for i, key in enumerate(keys[:-1]):
            steps.append({"press": pressed[key], "given": i + 1, "capture": str(i + 1)})
        # Keys the program does not take stay the browser's and change nothing.
        steps.append({"press": "F11"})
        steps.append({"press": "Alt+x"})
        steps.append({"press": "Escape", "ended": True, "capture": "exit"})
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
        self.assertEqual(report["keys"], [["End", True], ["PageUp", True], ["ArrowUp", True],
                                     ["F11", False], ["Alt", False], ["x", False],
                                     ["Escape", True], ["x", True]])

    def test_chosen_file_paged_then_broken_off(self):
        trace = self.trace_pictures("chosen.nfo", OTHER, "PgDn", "Break")
        chosen = os.path.join(self.folder, "chosen.nfo")
        with open(chosen, "wb") as f:
            f.write(OTHER)
        # Chosen while the sample waits for a key: that run ends, one on the file starts.
        state, folder = self.drive_clean("", [
            {"given": 0},
            {"choose": chosen, "given": 0, "run": 2, "capture": "first"},
            {"press": "PageDown", "given": 1, "run": 2, "capture": "down"},
            {"press": "Control+Pause", "ended": True, "capture": "break"},
        ])
        self.assert_canvas_is(folder, "first", trace[0])
        self.assert_canvas_is(folder, "down", trace[1])
        self.assert_canvas_is(folder, "break", trace[2])
        self.assertEqual(state["exitCode"], 255)

    def test_file_dropped_during_the_first_fade(self):
        trace = self.trace_pictures("dropped.nfo", OTHER, "Esc")
        dropped = os.path.join(self.folder, "dropped.nfo")
        with open(dropped, "wb") as f:
            f.write(OTHER)
        # Dropped as soon as the sample's run starts, while it fades.
        state, folder = self.drive_clean("", [
            {"started": True, "drop": dropped, "given": 0, "run": 2, "capture": "first"},
        ])
        self.assert_canvas_is(folder, "first", trace[0])
        # The sample's run never got to wait for a key.
        self.assertGreater(state["firstKeyWait"], state["started"])

    def test_picture_at_a_whole_scale_in_4_3_centred(self):
        cases = [
            ((800, 600), [40, 30, 720, 540]),
            ((1600, 1300), [80, 110, 1440, 1080]),
            ((2200, 1100), [380, 10, 1440, 1080]),
            # Smaller than the picture: the largest 4:3 area.
            ((700, 500), [17, 0, 666, 500]),
        ]
        reports = parallel(lambda case: self.drive("", [{"started": True}], viewport=case[0]),
                           cases)
        for (viewport, box), report in zip(cases, reports):
            with self.subTest(viewport=viewport):
                self.assertEqual(report["errors"], [])
                self.assertEqual([round(v) for v in report["box"]], box)

    def test_file_named_in_the_address(self):
        not_found = "console: Failed to load resource: the server responded with a status of 404"
        cases = [
            ("?file=other.nfo", "other.nfo", OTHER, [], ""),
            # Only a plain name beside the page: no file, the empty page.
            ("?file=..%2FQUARVEN.NFO", ".._QUARVEN.NFO", None, [], ""),
            ("?file=absent.nfo", "absent.nfo", None, [not_found + " (File not found)"], ""),
            ("?file=lf.nfo", "lf.nfo", LF_ONLY, [],
             "lf.nfo: its lines end in LF without CR, so it was read as one line, as DOS reads "
             "it. "),
            ("?file=long.nfo", "long.nfo", TOO_LONG, [],
             "long.nfo: only its first 10000 lines were read: the viewer holds no more. "),
        ]

        def run(case):
            query, name, content = case[:3]
            steps = [{"given": 0, "capture": "first"}, {"press": "Escape", "ended": True}]
            return self.trace_pictures(name, content, "Esc"), self.drive(query, steps)

        for (query, _, _, errors, notes), (trace, report) in zip(cases, parallel(run, cases)):
            with self.subTest(query=query):
                self.assertEqual(report["errors"], errors)
                self.assert_canvas_is(report["folder"], "first", trace[0])
                self.assertEqual(report["state"]["notes"], notes)


if __name__ == "__main__":
    test_main.main()
