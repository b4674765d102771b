"""End to end: the word under the pointer in real applications from Debian.

Each test writes a small document with known words, opens it in one
application on the private desktop, finds where the application drew each
word (a screenshot read by the tesseract command at three times the size, an
oracle independent of the program's own capture) and triggers on every word;
the pop-up's search box must show exactly that word. An application that is
not installed fails its test (scripts/install-deps.sh installs them all).

Each test appends one line to QUORVANE_E2E_REPORT: words right, the sources
the engine took and the program's own trigger-to-page times (QUORVANE_TIMING).
"""

import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "apps"))
import documents  # noqa: E402
import harness  # noqa: E402
from harness import run, trigger, wait_until  # noqa: E402

REPORT = os.environ.get("QUORVANE_E2E_REPORT")
SCALE = 3


def normalised(text):
    return text.replace("\u2019", "'").replace("\u2010", "-").strip(".,;:!?()[]\"|")


def edit_distance(a, b):
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        previous, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            previous, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, previous + (ca != cb))
    return row[-1]


def screenshot(path, geometry):
    """The window's area of the screen, scaled SCALE times, to path."""
    x, y, w, h = geometry
    run("import", "-silent", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
        "-filter", "Catrom", "-resize", "%d%%" % (SCALE * 100), path)


def locate_words(geometry, workdir):
    """Screen centre and box of each known word, as the tesseract command reads the window."""
    image = os.path.join(workdir, "window.png")
    screenshot(image, geometry)
    tsv = run("tesseract", image, "stdout", "--psm", "11", "tsv", check=False).stdout
    seen = []
    for row in tsv.splitlines()[1:]:
        fields = row.split("\t")
        if len(fields) < 12 or fields[0] != "5" or not fields[11].strip():
            continue
        left, top, width, height = (int(v) for v in fields[6:10])
        seen.append((normalised(fields[11].strip()), left, top, width, height))
    found = {}
    for word in documents.WORDS:
        best = None
        for text, left, top, width, height in seen:
            distance = edit_distance(text.lower(), word)
            if distance <= (0 if len(word) <= 4 else 1) and (best is None or distance < best[0]):
                best = (distance, left, top, width, height)
        if best:
            _, left, top, width, height = best
            box = [geometry[0] + left // SCALE, geometry[1] + top // SCALE, width // SCALE, height // SCALE]
            found[word] = {"x": box[0] + box[2] // 2, "y": box[1] + box[3] // 2, "box": box}
    return found


class App:
    """One application showing a document: started, its window found, stopped."""

    def __init__(self, argv, window_search, workdir, env=None):
        self.workdir = workdir
        self.log = open(os.path.join(workdir, os.path.basename(argv[0]) + ".log"), "w")
        self.process = subprocess.Popen(argv, env=env or dict(os.environ), stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.window = wait_until(lambda: self.biggest_window(window_search), 30, 0.2)

    @staticmethod
    def biggest_window(search):
        best, area = None, 0
        for window in harness.search_windows("--onlyvisible", *search):
            g = harness.window_geometry(window)
            if g.get("w", 0) * g.get("h", 0) > area and g["w"] > 100 and g["h"] > 60:
                best, area = window, g["w"] * g["h"]
        return best

    def geometry(self):
        g = harness.window_geometry(self.window)
        return g["x"], g["y"], g["w"], g["h"]

    def stop(self):
        # The application's whole session (browsers and terminals start helpers).
        try:
            os.killpg(self.process.pid, 15)
        except ProcessLookupError:
            pass
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, 9)
            self.process.wait()
        self.log.close()


class CaptureMatrixTest(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="quorvane-matrix-")
        self.data = harness.DataFolder()
        self.data.glossary("words.glossary", "English-German", "ENGLISH",
                           [(w, w.upper() + "-DE", "noun", "") for w in documents.WORDS])
        self.data.map(["words.glossary"])
        self.data.config()
        self.quorvane = harness.Quorvane(self.data)
        self.assertTrue(self.quorvane.wait_loaded(), self.quorvane.output())
        self.app = None

    def tearDown(self):
        self.quorvane.stop()
        if self.app:
            self.app.stop()
        self.data.remove()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def need(self, program):
        path = shutil.which(program)
        if not path:
            self.fail(program + " is not installed (scripts/install-deps.sh installs it)")
        return path

    def open(self, argv, window_search, env=None, caret_to_end=False):
        self.app = App(argv, window_search, self.workdir, env)
        self.assertIsNotNone(self.app.window, "%s showed no window" % argv[0])
        harness.run("xdotool", "windowactivate", "--sync", str(self.app.window), check=False)
        if caret_to_end:
            # An editor opens with its blinking caret against the first word; a
            # caret drawn into the OCR strip at the press can change a letter
            # ("market" read as "jarket"), so the caret waits at the end.
            harness.run("xdotool", "key", "--clearmodifiers", "ctrl+End", check=False)
        # Drawn once the oracle sees most of the words, and the same twice in a row.
        located = {}
        for _ in range(12):
            time.sleep(0.6)
            latest = locate_words(self.app.geometry(), self.workdir)
            if len(latest) >= len(documents.WORDS) - 2 and latest == located:
                break
            located = latest
        return located

    def captured(self, x, y, word):
        trigger(x, y)
        text = wait_until(lambda: (harness.search_box_text(timeout=0.2) or "") if self.quorvane.popup_visible()
                          else None, 2)
        if text != word:
            text = wait_until(lambda: harness.search_box_text(timeout=0.2) == word and word, 0.5) or text
        return text

    def check_every_word(self, name, located):
        wrong, right = [], 0
        missing = [w for w in documents.WORDS if w not in located]
        before = len(self.timings())
        for word in documents.WORDS:
            if word not in located:
                continue
            spot = located[word]
            text = self.captured(spot["x"], spot["y"], word)
            if text == word:
                right += 1
            else:
                wrong.append((word, text))
            run("xdotool", "key", "Escape")
            wait_until(lambda: not self.quorvane.popup_visible(), 2)
        timings = self.timings()[before:]
        sources = {}
        for line in self.quorvane.output().splitlines():
            if line.startswith("quorvane: capture source "):
                source = line.split()[3]
                sources[source] = sources.get(source, 0) + 1
        if REPORT:
            with open(REPORT, "a") as f:
                f.write(json.dumps({"case": name, "tried": len(documents.WORDS), "right": right,
                                    "sources": sources, "wrong": wrong, "not located": missing,
                                    "median_ms": round(statistics.median(timings), 1) if timings else None,
                                    "worst_ms": round(max(timings), 1) if timings else None}) + "\n")
        self.assertEqual(missing, [], "the oracle did not find these words on the screen")
        self.assertEqual(wrong, [])

    def timings(self):
        return [float(m.group(1)) for m in re.finditer(r"^quorvane: capture .* ([\d.]+) ms$", self.quorvane.output(),
                                                          re.MULTILINE)]

    def text_document(self, indent=""):
        path = os.path.join(self.workdir, "words.txt")
        documents.write_text(path, indent)
        return path

    def test_mousepad(self):
        mousepad = self.need("mousepad")
        located = self.open([mousepad, "--disable-server", self.text_document()], ["--class", "mousepad"],
                            caret_to_end=True)
        self.check_every_word("mousepad (GTK 3)", located)

    def test_gnome_text_editor(self):
        editor = self.need("gnome-text-editor")
        located = self.open([editor, "--standalone", "--ignore-session", self.text_document()],
                            ["--class", "gnome-text-editor"], caret_to_end=True)
        self.check_every_word("gnome-text-editor (GTK 4)", located)

    def test_featherpad(self):
        featherpad = self.need("featherpad")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb")
        located = self.open([featherpad, "--standalone", self.text_document()], ["--class", "featherpad"], env,
                            caret_to_end=True)
        self.check_every_word("featherpad (Qt 5)", located)

    def test_chromium_without_accessibility(self):
        chromium = self.need("chromium")
        page = os.path.join(self.workdir, "words.html")
        documents.write_html(page)
        profile = os.path.join(self.workdir, "chromium-profile")
        located = self.open([chromium, "--no-sandbox", "--disable-gpu", "--no-first-run",
                             "--disable-background-networking", "--disable-component-update", "--disable-sync",
                             "--user-data-dir=" + profile, "--window-size=700,400", "--window-position=60,60",
                             "--app=file://" + page], ["--class", "chromium"])
        self.check_every_word("chromium (no accessibility flag)", located)

    def test_mupdf(self):
        mupdf = self.need("mupdf")
        pdf = os.path.join(self.workdir, "words.pdf")
        documents.write_pdf(pdf)
        located = self.open([mupdf, "-r", "96", pdf], ["--class", "mupdf"])
        self.check_every_word("mupdf", located)

    def terminal(self, argv):
        document = self.text_document("  ")
        script = "printf '\\033[?25l'; cat '%s'; sleep 3600" % document
        return self.open(argv + ["-e", "sh", "-c", script], ["--name", "^quorvane-matrix-term$"])

    def test_rxvt_unicode_with_scrollbar(self):
        urxvt = self.need("urxvt")
        located = self.terminal([urxvt, "-title", "quorvane-matrix-term", "-sb", "-geometry", "60x10+60+60",
                                 "-fn", "xft:DejaVu Sans Mono:pixelsize=15"])
        self.check_every_word("rxvt-unicode (scrollbar)", located)

    def test_xterm(self):
        xterm = self.need("xterm")
        located = self.terminal([xterm, "-title", "quorvane-matrix-term", "-geometry", "60x10+60+60",
                                 "-fa", "DejaVu Sans Mono", "-fs", "11"])
        self.check_every_word("xterm", located)


if __name__ == "__main__":
    unittest.main(verbosity=2)
