"""End to end: the real quorvane on a private X desktop captures words from
real applications (a GTK 3 window through accessibility, xterm through OCR)
and shows them in its pop-up; title-bar mode, gesture selection, keys and the
capture switch."""

import json
import os
import statistics
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import run, trigger, wait_until  # noqa: E402

APPS = os.path.join(os.path.dirname(__file__), "apps")
WORDS = ["harbor", "lantern", "meadow", "amber", "velvet", "cobalt", "quartz", "pillow", "saddle", "orchid",
         "tunnel", "walnut", "copper", "fabric", "lemon", "maple", "garden", "wizard", "silver", "thunder",
         "basket"]
REPORT = os.environ.get("QUORVANE_E2E_REPORT")


def expected_popup(x, y, width=265, height=192, screen=(1024, 768)):
    left = x - width - 40 if screen[0] < x + width else x - width / 2
    if screen[0] >= x + width and left < 0:
        left = x + 40
    top = y - height - 40 if screen[1] < y + height + 40 else y + 40
    return round(left), round(top)


class Target:
    """A target application writing its word positions to a JSON file."""

    def __init__(self, data, script, *args):
        self.positions_file = os.path.join(data.root, os.path.basename(script) + ".json")
        self.log = os.path.join(data.root, os.path.basename(script) + ".log")
        env = dict(os.environ)
        self.process = subprocess.Popen(["/usr/bin/python3", os.path.join(APPS, script), self.positions_file,
                                         *args], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.positions = wait_until(self.read, 15)
        if not self.positions:
            raise AssertionError(script + " did not start")
        # The window manager may still move the window; the file follows it.
        for _ in range(20):
            time.sleep(0.25)
            latest = self.read()
            if latest == self.positions:
                break
            self.positions = latest

    def read(self):
        try:
            with open(self.positions_file) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def clicks(self):
        try:
            with open(self.log) as f:
                return f.read()
        except OSError:
            return ""

    def stop(self):
        harness.terminate(self.process)


class CaptureTest(unittest.TestCase):
    def setUp(self):
        self.data = harness.DataFolder()
        self.data.glossary("words.glossary", "English-German", "ENGLISH",
                           [(w, w.upper() + "-DE", "noun", "") for w in WORDS])
        self.data.map(["words.glossary"])
        self.apps = []
        self.quorvane = None

    def tearDown(self):
        if self.quorvane:
            self.quorvane.stop()
        for app in self.apps:
            app.stop()
        self.data.remove()

    def start(self, **config):
        self.data.config(**config)
        self.quorvane = harness.Quorvane(self.data)
        self.assertTrue(self.quorvane.wait_loaded(), self.quorvane.output())

    def app(self, script, *args):
        target = Target(self.data, script, *args)
        self.apps.append(target)
        return target

    def captured(self, x, y, word):
        """Triggers at (x, y); returns (search box text, seconds) once it shows word (or what it shows)."""
        started = time.monotonic()
        trigger(x, y)
        text = wait_until(lambda: (harness.search_box_text(timeout=0.2) or "") if self.quorvane.popup_visible()
                          else None, 3)
        if text != word:
            text = wait_until(lambda: harness.search_box_text(timeout=0.2) == word and word, 1.5) or text
        return text, time.monotonic() - started

    def record(self, name, tried, right, timings):
        if not REPORT:
            return
        with open(REPORT, "a") as f:
            f.write(json.dumps({"case": name, "tried": tried, "right": right,
                                "median_ms": round(statistics.median(timings) * 1000) if timings else None,
                                "worst_ms": round(max(timings) * 1000) if timings else None}) + "\n")

    def program_timings(self):
        """Trigger-to-page times the program itself logged (QUORVANE_TIMING)."""
        times = []
        for line in self.quorvane.output().splitlines():
            if line.startswith("quorvane: capture ") and " ms" in line:
                times.append(float(line.split()[-2]) / 1000)
        return times

    def test_gtk_words_through_accessibility(self):
        self.start()
        gtk = self.app("gtk_words.py", "--log", os.path.join(self.data.root, "gtk_words.py.log"))
        right, tried = 0, 0
        for word in gtk.positions["words"]:
            tried += 1
            text, _ = self.captured(word["x"], word["y"], word["text"])
            right += text == word["text"]
            self.assertEqual(text, word["text"])
            self.assertTrue(wait_until(self.quorvane.popup_visible, 3))  # mapping may lag under load
            run("xdotool", "key", "Escape")
            wait_until(lambda: not self.quorvane.popup_visible(), 2)
        self.assertEqual(gtk.clicks(), "", "the application received the trigger click")
        self.record("gtk (accessibility)", tried, right, self.program_timings())

    def test_popup_appears_next_to_the_pointer(self):
        self.start()
        gtk = self.app("gtk_words.py")
        word = gtk.positions["words"][0]
        text, _ = self.captured(word["x"], word["y"], word["text"])
        self.assertEqual(text, word["text"])
        geometry = harness.window_geometry(self.quorvane.popup())
        left, top = expected_popup(word["x"], word["y"])
        self.assertLessEqual(abs(geometry["x"] - left), 2, geometry)
        self.assertLessEqual(abs(geometry["y"] - top), 2, geometry)
        # A tool window: kept out of the task bar and the pager, its caption as it is.
        props = run("xprop", "-id", str(self.quorvane.popup()), "_NET_WM_STATE", "WM_NAME").stdout
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", props)
        self.assertIn("_NET_WM_STATE_SKIP_PAGER", props)
        self.assertIn('"quorvane_main_window"', props)

    def test_xterm_words_through_ocr(self):
        self.start()
        xterm = self.app("xterm_words.py")
        right, tried, wrong = 0, 0, []
        for word in xterm.positions["words"]:
            tried += 1
            text, _ = self.captured(word["x"], word["y"], word["text"])
            if text == word["text"]:
                right += 1
            else:
                wrong.append((word["text"], text))
            run("xdotool", "key", "Escape")
            wait_until(lambda: not self.quorvane.popup_visible(), 2)
        self.record("xterm (OCR)", tried, right, self.program_timings())
        self.assertGreaterEqual(right / tried, 0.95, wrong)

    def test_title_bar_mode_writes_the_window_title(self):
        self.start(General__TitleBarMode="1")
        gtk = self.app("gtk_words.py", "--title", "Words window")
        word = gtk.positions["words"][0]
        run("xdotool", "windowactivate", "--sync", str(gtk.positions["window"]), check=False)
        trigger(word["x"], word["y"])
        expected = " %s:  %s-DE  |  noun" % (word["text"], word["text"].upper())
        title = wait_until(lambda: expected in harness.window_title(gtk.positions["window"]) and expected, 3)
        self.assertEqual(title, expected, harness.window_title(gtk.positions["window"]))
        self.assertFalse(self.quorvane.popup_visible())

    def test_gesture_selection_across_two_words(self):
        self.start(CaptureSettings__MouseSelection="1")
        gtk = self.app("gtk_words.py")
        view = [w for w in gtk.positions["words"] if w["widget"] == "view"]
        first, second = view[0], view[1]
        x1 = first["box"][0] + 2
        x2 = second["box"][0] + second["box"][2] - 2
        run("xdotool", "mousemove", str(x1), str(first["y"]))
        run("xdotool", "keydown", "ctrl", "mousedown", "3")
        for step in range(1, 6):
            run("xdotool", "mousemove", str(x1 + (x2 - x1) * step // 5), str(first["y"]))
        run("xdotool", "mouseup", "3", "keyup", "ctrl")
        expected = first["text"] + " " + second["text"]
        text = wait_until(lambda: harness.search_box_text(timeout=0.2) == expected and expected, 3)
        self.assertEqual(text, expected, harness.search_box_text())

    def test_double_click_selection_then_trigger_gives_the_selection(self):
        self.start(CaptureSettings__MouseSelection="1")
        gtk = self.app("gtk_words.py")
        word = [w for w in gtk.positions["words"] if w["widget"] == "view"][4]
        run("xdotool", "mousemove", str(word["x"]), str(word["y"]), "click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(0.3)
        text, _ = self.captured(word["x"], word["y"], word["text"])
        self.assertEqual(text, word["text"])

    def test_f10_opens_at_the_fixed_anchor_and_escape_hides(self):
        self.start()
        run("xdotool", "mousemove", "600", "500")
        run("xdotool", "keydown", "F10", "sleep", "0.01", "keyup", "F10")
        self.assertTrue(wait_until(lambda: self.quorvane.popup_visible(), 2))
        geometry = harness.window_geometry(self.quorvane.popup())
        self.assertEqual((geometry["x"], geometry["y"]), (138, 310))
        run("xdotool", "keydown", "Escape", "sleep", "0.01", "keyup", "Escape")
        self.assertTrue(wait_until(lambda: not self.quorvane.popup_visible(), 2))

    def test_capture_switched_off_from_the_context_menu(self):
        self.start()
        gtk = self.app("gtk_words.py", "--log", os.path.join(self.data.root, "gtk_words.py.log"))
        word = gtk.positions["words"][0]
        text, _ = self.captured(word["x"], word["y"], word["text"])
        self.assertEqual(text, word["text"])
        geometry = harness.window_geometry(self.quorvane.popup())
        # Right click in the result view opens the menu; its last entry switches capture.
        run("xdotool", "mousemove", str(geometry["x"] + 100), str(geometry["y"] + 120), "click", "3")
        time.sleep(0.4)
        run("xdotool", "key", "Up", "Return")
        time.sleep(0.3)
        run("xdotool", "key", "Escape")
        wait_until(lambda: not self.quorvane.popup_visible(), 2)
        other = gtk.positions["words"][5]
        trigger(other["x"], other["y"])
        time.sleep(1.0)
        self.assertFalse(self.quorvane.popup_visible())
        # Without the grab the click reaches the application itself.
        self.assertIn("CLICK", gtk.clicks())


if __name__ == "__main__":
    unittest.main(verbosity=2)
