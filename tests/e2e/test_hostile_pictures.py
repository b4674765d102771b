"""A glossary whose title and fields name hostile pictures (a fifo nobody
writes, devices, a picture outside the data folder, a remote address), looked
up in the real pop-up on the private desktop: the article shows at once, the
outside picture is not drawn (its colour is nowhere on the screen) while a
picture inside the data folder is, and later lookups still work."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import run, wait_until  # noqa: E402

OUTSIDE_COLOUR = (255, 0, 255)
INSIDE_COLOUR = (0, 160, 0)

_VIEW_TEXT = r"""
import sys, gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
Atspi.set_timeout(500, 1000)
texts = []
def walk(node, depth=0):
    if node is None or depth > 12:
        return
    try:
        if not node.get_state_set().contains(Atspi.StateType.EDITABLE):
            text = node.get_text_iface()
            if text is not None:
                texts.append(text.get_text(0, text.get_character_count()))
        for i in range(node.get_child_count()):
            walk(node.get_child_at_index(i), depth + 1)
    except Exception:
        return
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and (app.get_name() or "").lower() == sys.argv[1].lower():
        walk(app)
print("\n".join(texts), end="")
"""


def shown_texts(app="quorvane"):
    """The texts of the application's read-only text views, read through
    accessibility: a program whose UI thread is stuck answers nothing."""
    r = subprocess.run(["/usr/bin/python3", "-c", _VIEW_TEXT, app], capture_output=True, text=True, timeout=20)
    return r.stdout if r.returncode == 0 else ""


def write_ppm(path, colour, side=40):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (side, side) + bytes(colour) * (side * side))


def screen_pixels(geometry):
    """The RGB pixels of a screen area, as one bytes object, via ImageMagick's import."""
    x, y, w, h = geometry
    ppm = subprocess.run(["import", "-silent", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    # P6 header: magic, width, height, maximum, each followed by white space.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    return ppm[at + 1:]


def count_colour(pixels, colour):
    wanted = bytes(colour)
    return sum(1 for i in range(0, len(pixels) - 2, 3) if pixels[i:i + 3] == wanted)


class HostilePicturesTest(unittest.TestCase):
    def setUp(self):
        self.data = harness.DataFolder()
        # Hostile files in a folder outside the data folder, with no "-" in
        # its name (a glossary title splits its two languages at "-").
        self.outside = tempfile.mkdtemp(prefix="qvpictures", dir="/tmp")
        self.fifo = os.path.join(self.outside, "pipe.ppm")
        os.mkfifo(self.fifo, 0o600)
        self.picture = os.path.join(self.outside, "outside.ppm")
        write_ppm(self.picture, OUTSIDE_COLOUR)
        write_ppm(os.path.join(self.data.folder, "data", "inside.ppm"), INSIDE_COLOUR)
        fifo, outside = self.fifo, self.picture
        title = ('English<img src="%s"><img src="/dev/zero"><img src="%s">'
                 '-German<img src="/dev/urandom"><img src="http://127.0.0.1:9/t.png">' % (fifo, outside))
        self.data.glossary("hostile.glossary", title, "ENGLISH", [
            ("house", 'Haus<img src="%s"><img src="file://%s">' % (fifo, fifo),
             '<img src="/dev/zero"><img src="%s"><img src="file:///dev/urandom">' % outside,
             '<img src="http://127.0.0.1:9/a.png"><img src="data/inside.ppm">'),
            ("tree", "Baum", "noun", ""),
        ])
        self.data.map(["hostile.glossary"])
        self.quorvane = None

    def tearDown(self):
        if self.quorvane:
            self.quorvane.stop()
        self.data.remove()
        shutil.rmtree(self.outside, ignore_errors=True)

    def look_up(self, word, meaning):
        """Types word into the pop-up opened with F10; returns the view's text once it shows meaning."""
        run("xdotool", "keydown", "F10", "sleep", "0.01", "keyup", "F10")
        self.assertTrue(wait_until(lambda: self.quorvane.popup_visible(), 5), self.quorvane.output())
        time.sleep(0.2)
        run("xdotool", "type", "--delay", "20", word)
        run("xdotool", "key", "Return")
        return wait_until(lambda: meaning in shown_texts() and shown_texts(), 10)

    def test_article_with_hostile_pictures_shows_and_the_program_goes_on(self):
        page = run(os.path.join(harness.BIN, "quorvane-glossary"), "page", "--data-dir", self.data.folder,
                   "--offline", "house").stdout
        # The tags reach the page as tags: the view is what must tame them.
        self.assertIn('<img src="%s">' % self.fifo, page)
        self.assertIn('<img src="%s">' % self.picture, page)

        self.data.config()
        self.quorvane = harness.Quorvane(self.data)
        self.assertTrue(self.quorvane.wait_loaded(), self.quorvane.output())

        text = self.look_up("house", "Haus")
        self.assertTrue(text, "the article never showed: " + self.quorvane.output())
        self.assertIn("house", text)
        self.assertIsNone(self.quorvane.process.poll(), self.quorvane.output())

        geometry = harness.window_geometry(self.quorvane.popup())
        pixels = screen_pixels((geometry["x"], geometry["y"], geometry["w"], geometry["h"]))
        self.assertEqual(len(pixels), geometry["w"] * geometry["h"] * 3)
        # The check can fail: the picture inside the data folder is drawn.
        self.assertGreater(count_colour(pixels, INSIDE_COLOUR), 0)
        self.assertEqual(count_colour(pixels, OUTSIDE_COLOUR), 0)
        if os.environ.get("QUORVANE_E2E_KEEP"):
            run("import", "-silent", "-window", "root", "-crop", "%dx%d+%d+%d" % (
                geometry["w"], geometry["h"], geometry["x"], geometry["y"]), "+repage",
                os.environ["QUORVANE_E2E_KEEP"])

        # The program still answers: a second lookup shows its article.
        run("xdotool", "keydown", "Escape", "sleep", "0.01", "keyup", "Escape")
        wait_until(lambda: not self.quorvane.popup_visible(), 3)
        self.assertTrue(self.look_up("tree", "Baum"), "the second lookup never showed: " + self.quorvane.output())
        self.assertIsNone(self.quorvane.process.poll(), self.quorvane.output())


if __name__ == "__main__":
    unittest.main(verbosity=2)
