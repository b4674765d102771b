#!/usr/bin/python3
"""Takes screenshots of real dictionary articles in the pop-up, and of the Add
window listing the machine's dictionaries, on a private X desktop:

    tests/e2e/with-desktop.sh --tray --a11y -- tools/screenshots/dictionary_articles.py BUILD_BIN OUT_DIR

Each dictionary of ARTICLES that Debian installed (dict-freedict-eng-deu,
dict-freedict-eng-tur, dict-wn) is converted with quorvane-glossary convert
into a data folder of its own; a Ctrl + right click on a word of a GTK window
then shows its article, and the pop-up is cut out of the screen."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
import harness  # noqa: E402
from harness import run, wait_until  # noqa: E402

# Dictionary index, the word looked up, the picture's name.
ARTICLES = [
    ("/usr/share/dictd/freedict-eng-deu.index", "house", "article-freedict-eng-deu.png"),
    ("/usr/share/dictd/freedict-eng-tur.index", "water", "article-freedict-eng-tur.png"),
    ("/usr/share/dictd/wn.index", "lantern", "article-wn.png"),
]
WINDOW = r'''
import gi, sys
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk, Pango
w = Gtk.Window(title="A letter")
w.set_default_size(300, 90)
w.move(40, 60)
v = Gtk.TextView()
v.override_font(Pango.FontDescription.from_string("DejaVu Sans 15"))
v.set_left_margin(16)
v.set_top_margin(16)
v.get_buffer().set_text(sys.argv[1])
w.add(v)
w.connect("destroy", Gtk.main_quit)
w.show_all()
Gtk.main()
'''


def shot(path, crop):
    run("import", "-window", "root", "-crop", "%dx%d+%d+%d" % crop, path)


def article(index, word, out):
    data = harness.DataFolder()
    name = os.path.basename(index)[:-len(".index")] + ".glossary"
    run(os.path.join(harness.BIN, "quorvane-glossary"), "convert", index, os.path.join(data.folder, "data", name))
    data.map([name])
    data.config()
    quorvane = harness.Quorvane(data, ["/background"])
    app = None
    try:
        quorvane.wait_loaded()
        app = subprocess.Popen(["/usr/bin/python3", "-c", WINDOW, word])
        window = wait_until(lambda: harness.search_windows("--name", "^A letter$"), 10)[0]
        time.sleep(1.0)
        geometry = harness.window_geometry(window)
        harness.trigger(geometry["x"] + 40, geometry["y"] + 30)
        popup = wait_until(lambda: quorvane.popup_visible() and quorvane.popup(), 10)
        time.sleep(1.0)
        g = harness.window_geometry(popup)
        shot(out, (g["w"] + 8, g["h"] + 8, g["x"] - 4, g["y"] - 4))
    finally:
        if app:
            app.terminate()
        quorvane.stop()
        data.remove()


def add_window(out):
    data = harness.DataFolder()
    data.glossary("words.glossary", "English-Italian", "ENGLISH", [("window", "finestra", "", "")])
    data.map(["words.glossary"])
    data.config()
    quorvane = harness.Quorvane(data, ["/background"], extra_env={"QUORVANE_OPEN": "glossaries,addglossary"})
    try:
        quorvane.wait_loaded()
        found = wait_until(lambda: [w for w in harness.search_windows("--all", "--pid", str(quorvane.process.pid),
                                                                    "--name", "^Add Glossary$")
                                    if harness.is_viewable(w)], 15)
        time.sleep(2.0)
        run("import", "-window", str(found[-1]), out)
    finally:
        quorvane.stop()
        data.remove()


def main():
    harness.BIN = sys.argv[1]
    out = os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    for index, word, picture in ARTICLES:
        if os.path.exists(index):
            article(index, word, os.path.join(out, picture))
        else:
            print("skipped (not installed): " + index)
    add_window(os.path.join(out, "add-glossary.png"))


if __name__ == "__main__":
    main()
