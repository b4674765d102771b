"""End to end: the word under the pointer in real applications from Debian.

Each test writes a small document with known words, opens it in one
application on the private desktop, finds where the application drew each
word (a screenshot read by the tesseract command at three times the size, an
oracle independent of the program's own capture; the faces of coloured
buttons are read once more on their own) and triggers on every word; the
pop-up's search box must show exactly that word. An application that is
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

# The sample sentence of gnome-font-viewer ("the" left out: it is there twice
# per line), read on the lines the oracle reads at least LARGE_TEXT pixels high.
FONT_SAMPLE_WORDS = ["quick", "brown", "fox", "jumps", "over", "lazy", "dog"]
LARGE_TEXT = 25
ADWAITA_BLUE = "#3584e4"  # the face of GTK's suggested-action button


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


def read_image(image, origin, languages):
    """Each word the tesseract command reads in a screenshot (scaled SCALE
    times, its top left corner at origin on the screen): (text, screen box)."""
    tsv = run("tesseract", image, "stdout", "-l", languages, "--psm", "11", "tsv", check=False).stdout
    seen = []
    for row in tsv.splitlines()[1:]:
        fields = row.split("\t")
        if len(fields) < 12 or fields[0] != "5" or not fields[11].strip():
            continue
        left, top, width, height = (int(v) for v in fields[6:10])
        seen.append((normalised(fields[11].strip()),
                     [origin[0] + left // SCALE, origin[1] + top // SCALE, width // SCALE, height // SCALE]))
    return seen


def coloured_area(image, colour):
    """The box (x, y, w, h) around the pixels of one colour in an image, or None."""
    area = run("convert", image, "-fuzz", "6%", "-fill", "black", "+opaque", colour, "-format", "%@", "info:",
               check=False).stdout
    match = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", area.strip())
    if not match:
        return None
    w, h, x, y = (int(v) for v in match.groups())
    return (x, y, w, h) if 3 * SCALE < w and 3 * SCALE < h else None


def read_window(geometry, workdir, languages="eng", buttons=()):
    """Every word the tesseract command reads in the window. Tesseract's page
    layout passes over a button's label on a coloured face (the whole window
    read at once misses GTK's blue "Install"), so the box of each colour in
    buttons is read again on its own."""
    image = os.path.join(workdir, "window.png")
    screenshot(image, geometry)
    seen = read_image(image, geometry[:2], languages)
    for colour in buttons:
        area = coloured_area(image, colour)
        if area:
            x, y, w, h = area
            crop = os.path.join(workdir, "button.png")
            run("convert", image, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", crop)
            seen += read_image(crop, (geometry[0] + x // SCALE, geometry[1] + y // SCALE), languages)
    return seen


def spot(word, box):
    return {"word": word, "x": box[0] + box[2] // 2, "y": box[1] + box[3] // 2, "box": box}


def occurrences(seen, word):
    """Where the oracle read the word: exactly for a short word, one letter
    off for a longer one (case aside); the closest readings first, each in
    reading order."""
    found = []
    for text, box in seen:
        distance = edit_distance(text.lower(), word.lower())
        if distance <= (0 if len(word) <= 4 else 1):
            found.append((distance, spot(word, box)))
    return [s for _, s in sorted(found, key=lambda f: f[0])]


def line_height(seen, box):
    """The height of the tallest box the oracle read across the box's middle:
    the height of its line of text, whatever letters the word has."""
    middle = box[1] + box[3] // 2
    return max(b[3] for _, b in seen if b[1] <= middle <= b[1] + b[3])


def locate_words(seen, words):
    """Screen centre and box of each word, where the oracle read it best."""
    found = {}
    for word in words:
        spots = occurrences(seen, word)
        if spots:
            found[word] = spots[0]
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
        self.quorvane = None
        self.app = None
        self.seen = []

    def tearDown(self):
        if self.quorvane:
            self.quorvane.stop()
        if self.app:
            self.app.stop()
        self.data.remove()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def start(self, entries, title="English-German", language="ENGLISH"):
        """The program with one glossary of (headword, translation) entries."""
        self.data.glossary("words.glossary", title, language, [(w, t, "noun", "") for w, t in entries])
        self.data.map(["words.glossary"])
        self.data.config()
        self.quorvane = harness.Quorvane(self.data)
        self.assertTrue(self.quorvane.wait_loaded(), self.quorvane.output())

    def need(self, program):
        path = shutil.which(program)
        if not path:
            self.fail(program + " is not installed (scripts/install-deps.sh installs it)")
        return path

    def open(self, argv, window_search, env=None, caret_to_end=False, words=documents.WORDS, languages="eng",
             buttons=(), place=None):
        """Starts the application and returns where the oracle located each
        of words once the window is drawn; self.seen keeps all it read.
        place: (x, y, width, height) to move and size the window to."""
        if not self.quorvane:
            self.start([(w, w.upper() + "-DE") for w in documents.WORDS])
        self.app = App(argv, window_search, self.workdir, env)
        self.assertIsNotNone(self.app.window, "%s showed no window" % argv[0])
        window = str(self.app.window)
        if place:
            harness.run("xdotool", "windowsize", "--sync", window, str(place[2]), str(place[3]), check=False)
            harness.run("xdotool", "windowmove", "--sync", window, str(place[0]), str(place[1]), check=False)
        harness.run("xdotool", "windowactivate", "--sync", window, check=False)
        if caret_to_end:
            # An editor opens with its blinking caret against the first word; a
            # caret drawn into the OCR strip at the press can change a letter
            # ("market" read as "jarket"), so the caret waits at the end.
            harness.run("xdotool", "key", "--clearmodifiers", "ctrl+End", check=False)
        # Drawn once the oracle sees most of the words, and the same twice in a row.
        located = {}
        for _ in range(12):
            time.sleep(0.6)
            self.seen = read_window(self.app.geometry(), self.workdir, languages, buttons)
            latest = locate_words(self.seen, words)
            if len(latest) >= len(words) - 2 and latest == located:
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

    def check_every_word(self, name, located, targets=documents.WORDS):
        """Triggers on each of targets (keys of located, in order; the spot's
        word is what the search box must show) and reports the outcome."""
        wrong, right = [], 0
        missing = [t for t in targets if t not in located]
        before = len(self.timings())
        for target in targets:
            if target not in located:
                continue
            spot = located[target]
            text = self.captured(spot["x"], spot["y"], spot["word"])
            if text == spot["word"]:
                right += 1
            else:
                wrong.append((target, text))
            run("xdotool", "key", "Escape")
            wait_until(lambda: not self.quorvane.popup_visible(), 2)
        timings = self.timings()[before:]
        sources, reasons = {}, {}
        for line in self.quorvane.output().splitlines():
            if line.startswith("quorvane: capture source "):
                source = line.split()[3]
                sources[source] = sources.get(source, 0) + 1
                reason = line.partition("(")[2].rstrip(")")
                reasons[reason] = reasons.get(reason, 0) + 1
        if REPORT:
            with open(REPORT, "a") as f:
                f.write(json.dumps({"case": name, "tried": len(targets), "right": right,
                                    "sources": sources, "reasons": reasons, "wrong": wrong, "not located": missing,
                                    "median_ms": round(statistics.median(timings), 1) if timings else None,
                                    "worst_ms": round(max(timings), 1) if timings else None,
                                    "times_ms": [round(t, 1) for t in timings]},
                                   ensure_ascii=False) + "\n")
        self.assertEqual(missing, [], "the oracle did not find these words on the screen")
        self.assertEqual(wrong, [])

    def timings(self):
        return [float(m.group(1)) for m in re.finditer(r"^quorvane: capture .* ([\d.]+) ms$", self.quorvane.output(),
                                                          re.MULTILINE)]

    def text_document(self, indent="", lines=documents.LINES):
        path = os.path.join(self.workdir, "words.txt")
        documents.write_text(path, indent, lines)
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

    def terminal(self, argv, lines=documents.LINES, **kw):
        document = self.text_document("  ", lines)
        script = "printf '\\033[?25l'; cat '%s'; sleep 3600" % document
        return self.open(argv + ["-e", "sh", "-c", script], ["--name", "^quorvane-matrix-term$"], **kw)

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

    def test_xterm_bitmap_font(self):
        # The core font "fixed" (6x13): 9 pixel letters at a 13 pixel line pitch.
        xterm = self.need("xterm")
        located = self.terminal([xterm, "-title", "quorvane-matrix-term", "-geometry", "60x10+60+60", "-fn", "fixed"])
        self.check_every_word("xterm (bitmap font fixed)", located)

    def test_xterm_german(self):
        # German words with umlauts and ß; the German-English glossary makes
        # the program read the screen with German data as well.
        xterm = self.need("xterm")
        self.start(documents.GERMAN, "German-English", "GERMAN")
        located = self.terminal([xterm, "-u8", "-title", "quorvane-matrix-term", "-geometry", "60x10+60+60",
                                 "-fa", "DejaVu Sans Mono", "-fs", "11"], documents.GERMAN_LINES,
                                words=documents.GERMAN_WORDS, languages="deu+eng")
        self.check_every_word("xterm (German)", located, documents.GERMAN_WORDS)

    def test_gnome_font_viewer(self):
        # GTK 4: the font's sample sentence at sizes up to about 100 pixels,
        # and the white "Install" on the blue face of the header bar's button.
        viewer = self.need("gnome-font-viewer")
        self.start([(w, w.upper() + "-DE") for w in FONT_SAMPLE_WORDS + ["Install"]])
        located = self.open([viewer, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"],
                            ["--class", "gnome-font-viewer"], words=FONT_SAMPLE_WORDS + ["Install"],
                            buttons=[ADWAITA_BLUE], place=(0, 0, 1000, 670))
        right_edge = self.app.geometry()[0] + self.app.geometry()[2]
        targets, spots = [], {}
        for word in FONT_SAMPLE_WORDS:
            # Every line of large text that shows the whole word (the window
            # cuts the biggest lines short); the small lines are plain text. A
            # word less than half its line's height is small text beside a
            # stray tall reading.
            large = [(line_height(self.seen, s["box"]), s) for s in occurrences(self.seen, word)
                     if s["box"][0] + s["box"][2] < right_edge - 8]
            large = [(h, s) for h, s in large if h >= LARGE_TEXT and 2 * s["box"][3] >= h]
            if not large:
                targets.append(word)
            for height, s in sorted(large, key=lambda hs: hs[0]):
                label = "%s %dpx" % (word, height)
                targets.append(label)
                spots[label] = s
        targets.append("Install")
        if "Install" in located:
            spots["Install"] = located["Install"]
        self.check_every_word("gnome-font-viewer (GTK 4, large text, button)", spots, targets)

    def test_qt_designer_form(self):
        # Qt 6 Designer's form editor: QLabels 18 pixels apart on the editor's
        # dot grid; the labels of a form being edited expose no text through
        # accessibility, so the words come from the screen.
        designer = "/usr/lib/qt6/bin/designer"
        if not os.access(designer, os.X_OK):
            self.fail(designer + " is not installed (scripts/install-deps.sh installs designer-qt6)")
        form = os.path.join(self.workdir, "words.ui")
        documents.write_designer_form(form)
        config = os.path.join(self.workdir, "designer-config")
        os.makedirs(os.path.join(config, "QtProject"))
        with open(os.path.join(config, "QtProject", "Designer.conf"), "w") as f:
            f.write("[newFormDialog]\nShowOnStartup=false\n")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=config)
        located = self.open([designer, form], ["--class", "designer"], env)
        self.check_every_word("Qt Designer (Qt 6 form, grid dots)", located)


if __name__ == "__main__":
    unittest.main(verbosity=2)
