"""End to end: the glossary manager's Add window lists a dictd dictionary of
the machine (Debian's English-German, or a small one made here when it is
not installed), installs it behind its progress bar, and a Ctrl + right click
on a word of a GTK window then shows the dictionary's article."""

import os
import struct
import subprocess
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import trigger, wait_until  # noqa: E402
from test_capture import Target  # noqa: E402

DEBIAN_INDEX = "/usr/share/dictd/freedict-eng-deu.index"
TITLE = "English-German"

_RESULT_TEXT = r"""
import sys, gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
Atspi.set_timeout(500, 1000)
desktop = Atspi.get_desktop(0)
def walk(node, depth=0):
    if node is None or depth > 14:
        return None
    try:
        states = node.get_state_set()
        text = node.get_text_iface()
        if text is not None and not states.contains(Atspi.StateType.EDITABLE) and states.contains(Atspi.StateType.SHOWING):
            value = text.get_text(0, text.get_character_count())
            if sys.argv[2] in value:
                return value
        for i in range(node.get_child_count()):
            found = walk(node.get_child_at_index(i), depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and (app.get_name() or "").lower() == sys.argv[1]:
        value = walk(app)
        if value is not None:
            print(value, end="")
            sys.exit(0)
sys.exit(1)
"""


def shown_text_containing(needle):
    """A read-only text of quorvane's windows on the screen that contains needle, else None."""
    r = subprocess.run(["/usr/bin/python3", "-c", _RESULT_TEXT, "quorvane", needle], capture_output=True, text=True)
    return r.stdout if r.returncode == 0 else None


def write_small_dictd(folder):
    """freedict-eng-deu.index and .dict with a few articles, as dictfmt writes them."""
    articles = [("00-database-short", "00-database-short\n     English-German FreeDict Dictionary\n"),
                ("00-database-utf8", "\n"),
                ("harbor", "harbor /hɑːbə/\nHafen {m}\n"),
                ("lantern", "lantern /læntən/\nLaterne {f}\n"),
                ("meadow", "meadow /mɛdəʊ/\nWiese {f}\n")]
    digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

    def number(value):
        out = ""
        while True:
            out = digits[value % 64] + out
            value //= 64
            if value == 0:
                return out
    text, index = b"", ""
    for headword, article in articles:
        data = article.encode("utf-8")
        index += "%s\t%s\t%s\n" % (headword, number(len(text)), number(len(data)))
        text += data
    with open(os.path.join(folder, "freedict-eng-deu.index"), "w", encoding="utf-8") as f:
        f.write(index)
    with open(os.path.join(folder, "freedict-eng-deu.dict"), "wb") as f:
        f.write(text)


def zero_bomb_dictzip(megabytes, chunks, chunk_length):
    """A dictzip file of megabytes MiB of zeros (about 1 KB a megabyte) whose
    chunk table declares chunks x chunk_length bytes, its first chunk 1 KB
    of the stream (which inflates to far more than chunk_length)."""
    zeros = bytes(1 << 20)
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    first = c.compress(zeros) + c.flush(zlib.Z_FULL_FLUSH)
    repeated = c.compress(zeros) + c.flush(zlib.Z_FULL_FLUSH)
    body = first + repeated * (megabytes - 1) + c.flush(zlib.Z_FINISH)
    sizes = [1024] * (chunks - 1) + [min(65535, len(body) - 1024 * (chunks - 1))]
    extra = b"RA" + struct.pack("<HHHH", 6 + 2 * chunks, 1, chunk_length, chunks) + struct.pack("<%dH" % chunks, *sizes)
    header = b"\x1f\x8b\x08\x04\x00\x00\x00\x00\x02\x03" + struct.pack("<H", len(extra)) + extra
    return header + body + struct.pack("<II", 0, chunks * chunk_length)


def write_hostile_dictionaries(folder):
    """Dictionaries a stranger could leave in ~/.stardict/dic: a 00-database-short
    at byte 2^60, a 10 GB bomb, and a StarDict dictionary named with markup.
    Returns the name the list shows for the one named with markup: its text."""
    os.makedirs(folder)
    with open(os.path.join(folder, "huge-short.index"), "w") as f:
        f.write("00-database-short\t//////////\tZ\nbook\tA\tK\n")
    with open(os.path.join(folder, "huge-short.dict"), "w") as f:
        f.write("book\nBuch\n")
    with open(os.path.join(folder, "bomb.index"), "w") as f:
        f.write("00-database-short\tA\tZ\nbook\tA\tK\n")
    with open(os.path.join(folder, "bomb.dict.dz"), "wb") as f:
        f.write(zero_bomb_dictzip(10240, 2, 4096))
    name = '<img src="/dev/zero"><b>Marked</b>'
    with open(os.path.join(folder, "markup.ifo"), "w") as f:
        f.write("StarDict's dict ifo file\nversion=2.4.2\nwordcount=1\nidxfilesize=13\nbookname=%s\n"
                "sametypesequence=m\n" % name)
    with open(os.path.join(folder, "markup.idx"), "wb") as f:
        f.write(b"owl\0" + struct.pack(">II", 0, 4))
    with open(os.path.join(folder, "markup.dict"), "w") as f:
        f.write("Eule")
    return "Marked"


class AddGlossaryTest(unittest.TestCase):
    def setUp(self):
        self.data = harness.DataFolder()
        self.data.glossary("words.glossary", "English-Italian", "ENGLISH", [("window", "finestra", "", "")])
        self.data.map(["words.glossary"])
        self.data.config()
        self.extra_env = {}
        if not os.path.exists(DEBIAN_INDEX):
            folder = os.path.join(self.data.root, "dictd")
            os.makedirs(folder)
            write_small_dictd(folder)
            self.extra_env["QUORVANE_DICTIONARY_DIRS"] = folder
        self.quorvane = None
        self.gtk = None

    def tearDown(self):
        if self.quorvane:
            self.quorvane.stop()
        if self.gtk:
            self.gtk.stop()
        self.data.remove()

    def nodes_of_add_window(self, role, name):
        return harness.find_nodes(harness.accessible_nodes(), role, name, under=("dialog", "Add Glossary"))

    def test_install_from_the_add_window_then_capture_shows_the_article(self):
        self.extra_env["QUORVANE_OPEN"] = "glossaries,addglossary"
        self.quorvane = harness.Quorvane(self.data, ["/background"], extra_env=self.extra_env)
        self.assertTrue(self.quorvane.wait_loaded(), self.quorvane.output())

        def row():
            cells = [n for n in self.nodes_of_add_window("table cell", TITLE) + self.nodes_of_add_window("tree item", TITLE)
                     if n["showing"] and n["w"] > 0]
            return cells[0] if cells else None
        cell = wait_until(row, 20, 0.3)
        self.assertTrue(cell, "the Add window does not list %s\n%s" % (TITLE, self.quorvane.output()))
        harness.click_at(*harness.centre(cell))
        install = wait_until(lambda: self.nodes_of_add_window("push button", "Install"), 5, 0.2)
        self.assertTrue(install, "no Install button")
        harness.click_at(*harness.centre(install[0]))

        glossary = os.path.join(self.data.folder, "data", "freedict-eng-deu.glossary")
        saw_progress = False

        def done():
            nonlocal saw_progress
            bars = [n for n in self.nodes_of_add_window("progress bar", None) if n["showing"] and n["w"] > 0]
            saw_progress = saw_progress or bool(bars)
            return not bars and os.path.exists(glossary)
        self.assertTrue(wait_until(done, 120, 0.1), "the install did not end\n" + self.quorvane.output())
        if os.path.exists(DEBIAN_INDEX):
            # Converting the real dictionary takes seconds: its progress bar was on the screen.
            self.assertTrue(saw_progress, "no progress bar while installing")
        with open(os.path.join(self.data.folder, "dbMap.mp"), encoding="utf-8") as f:
            self.assertEqual(f.read(), "data\\words.glossary|data\\freedict-eng-deu.glossary|")
        status = wait_until(lambda: [n["name"] for n in self.nodes_of_add_window("label", None)
                                     if n["name"].startswith("Installed and ready: " + TITLE)], 10, 0.3)
        self.assertTrue(status, [n["name"] for n in self.nodes_of_add_window("label", None)])

        # The dialogs closed, so that nothing of ours covers the GTK window.
        close = self.nodes_of_add_window("push button", "Close")
        self.assertTrue(close)
        harness.click_at(*harness.centre(close[0]))
        managers = harness.search_windows("--all", "--pid", str(self.quorvane.process.pid), "--name", "^Glossaries...$")
        for manager in [w for w in managers if harness.is_viewable(w)]:
            harness.run("xdotool", "windowactivate", "--sync", str(manager), check=False)
            harness.run("xdotool", "key", "--clearmodifiers", "Escape")
        self.assertTrue(wait_until(lambda: not [w for w in managers if harness.is_viewable(w)], 5),
                        "the glossary manager did not close")

        # Looked up at once, without a restart.
        self.gtk = Target(self.data, "gtk_words.py")
        lantern = [w for w in self.gtk.positions["words"] if w["text"] == "lantern"][0]
        trigger(lantern["x"], lantern["y"])
        article = wait_until(lambda: shown_text_containing("Laterne"), 10, 0.3)
        self.assertTrue(article, "the pop-up does not show the article\n" + self.quorvane.output())
        self.assertIn(TITLE, article)
        self.assertEqual(self.quorvane.process.poll(), None)


    def test_hostile_dictionaries_are_listed_with_their_problem(self):
        # HOME holds ~/.stardict/dic with the hostile dictionaries; the usual
        # folders are searched (no QUORVANE_DICTIONARY_DIRS).
        home = os.path.join(self.data.root, "home")
        name = write_hostile_dictionaries(os.path.join(home, ".stardict", "dic"))
        self.extra_env.pop("QUORVANE_DICTIONARY_DIRS", None)
        self.extra_env.update(HOME=home, QUORVANE_OPEN="glossaries,addglossary")
        self.quorvane = harness.Quorvane(self.data, ["/background"], extra_env=self.extra_env)
        self.assertTrue(self.quorvane.wait_loaded(), self.quorvane.output())

        def cells():
            return [n["name"] for n in self.nodes_of_add_window("table cell", None) +
                    self.nodes_of_add_window("tree item", None)]
        problems = {"huge-short": "huge-short.dict: the 00-database-short article at byte 1152921504606846975 "
                                  "lies beyond the end of the file (10 bytes)",
                    "bomb": "bomb.dict.dz: chunk 1 inflates to more than the 4096 bytes its dictzip header declares"}

        def listed():
            shown = cells()
            return shown if name in shown and all(any(p in c for c in shown) for p in problems.values()) else None
        shown = wait_until(listed, 20, 0.3)
        self.assertTrue(shown, "the Add window does not list them with their problems: %s\n%s"
                        % (cells(), self.quorvane.output()))
        for problem in problems.values():
            self.assertTrue([c for c in shown if c.startswith("Cannot be read: ") and c.endswith(problem)], shown)
        # The name is the markup's text: no picture, no bold, and the program still runs.
        self.assertEqual(self.quorvane.process.poll(), None, self.quorvane.output())
        self.assertFalse([n for n in harness.accessible_nodes() if n["role"] in ("image", "icon") and
                          ["dialog", "Add Glossary"] in n["path"]])


if __name__ == "__main__":
    unittest.main()
