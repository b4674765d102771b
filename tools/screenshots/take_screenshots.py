#!/usr/bin/python3
"""Takes the README's screenshots on a private X desktop:

    tests/e2e/with-desktop.sh --tray --a11y -- tools/screenshots/take_screenshots.py BUILD_BIN OUT_DIR

The pop-up translating a word in a GTK window, the tray menu, the Options
dialog and the glossary manager, with the bundled sample glossary."""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
import harness  # noqa: E402
from harness import run, wait_until  # noqa: E402

TEXT = "The old houses in the city have beautiful gardens."
WINDOW = r'''
import gi, sys
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk, Pango
w = Gtk.Window(title="A letter")
w.set_default_size(620, 200)
w.move(60, 80)
v = Gtk.TextView()
v.override_font(Pango.FontDescription.from_string("DejaVu Sans 15"))
v.set_wrap_mode(Gtk.WrapMode.WORD)
v.set_left_margin(16)
v.set_top_margin(16)
v.get_buffer().set_text(sys.argv[1])
w.add(v)
w.connect("destroy", Gtk.main_quit)
w.show_all()
Gtk.main()
'''


def shot(out, name, window="root", crop=None):
    path = os.path.join(out, name)
    args = ["import", "-window", str(window)]
    if crop:
        args += ["-crop", "%dx%d+%d+%d" % crop]
    run(*args, path)
    return path


def main():
    harness.BIN = sys.argv[1]
    out = os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)

    # A first start: Quorvane makes its data folder with the sample glossary.
    data = harness.DataFolder()
    shutil.rmtree(data.folder)

    quorvane = harness.Quorvane(data)
    quorvane.wait_loaded()
    app = subprocess.Popen(["/usr/bin/python3", "-c", WINDOW, TEXT])
    try:
        window = wait_until(lambda: harness.search_windows("--name", "^A letter$"), 10)[0]
        time.sleep(1.0)
        geometry = harness.window_geometry(window)
        # "houses" is the third word: about a third of the way along the first line.
        harness.trigger(geometry["x"] + 150, geometry["y"] + 30)
        wait_until(quorvane.popup_visible, 5)
        time.sleep(0.8)
        shot(out, "popup.png", crop=(720, 460, 20, 40))
        run("xdotool", "key", "Escape")
    finally:
        app.terminate()
        quorvane.stop()

    # The tray menu opens at the pointer: put it on the panel, where the icon is.
    run("xdotool", "mousemove", "1000", "755")
    for forms, name in (("traymenu", "tray-menu.png"), ("options", "options.png"), ("glossaries", "glossaries.png")):
        env = data.env()
        env["QUORVANE_OPEN"] = forms
        process = subprocess.Popen([os.path.join(harness.BIN, "quorvane")], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(3.0)
            if name == "tray-menu.png":
                shot(out, name, crop=(300, 230, 724, 538))
            else:
                title = "Options" if name == "options.png" else "Glossaries"
                found = wait_until(lambda: harness.search_windows("--all", "--pid", str(process.pid), "--name", title), 5)
                shot(out, name, window=found[-1] if found else "root")
        finally:
            process.terminate()
            process.wait(5)
    data.remove()


if __name__ == "__main__":
    main()
