"""End to end: quorvane-import installs a glossary into a running Quorvane:
the program in the panel is closed, the file and its map entry are added,
Quorvane starts again by itself and finds the new glossary's words."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import run, trigger, wait_until  # noqa: E402
from test_capture import Target  # noqa: E402

OLD_WORDS = ["harbor", "lantern", "meadow"]
NEW_WORDS = {"amber": "BERNSTEIN", "velvet": "SAMT", "cobalt": "KOBALT"}


def title_text(word, translation):
    """What title-bar mode writes into the window for a word found with its translation."""
    return " %s:  %s  |  noun" % (word, translation)


class ImportTest(unittest.TestCase):
    def setUp(self):
        self.data = harness.DataFolder()
        self.data.glossary("words.glossary", "English-German", "ENGLISH",
                           [(w, w.upper() + "-DE", "noun", "") for w in OLD_WORDS])
        self.data.map(["words.glossary"])
        self.data.config(General__TitleBarMode="1")
        incoming = os.path.join(self.data.root, "incoming files")
        os.makedirs(incoming)
        self.source = os.path.join(incoming, "colours.glossary")
        harness.build_glossary(self.source, "English-German colours", "ENGLISH",
                               [(w, t, "noun", "") for w, t in NEW_WORDS.items()])
        self.quorvane = None
        self.apps = []
        self.output = os.path.join(self.data.root, "import.log")

    def tearDown(self):
        if self.quorvane:
            self.quorvane.stop()
        for app in self.apps:
            app.stop()
        # The restarted quorvane is no child of ours: find it by this test's runtime folder.
        for pid in harness.processes_named("quorvane", self.data.runtime):
            harness.stop_pid(pid)
        self.data.remove()

    def import_output(self):
        try:
            with open(self.output, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def last_hwnd(self):
        for line in self.data.read_config().splitlines():
            if line.startswith("LastHwnd="):
                return int(line.split("=", 1)[1])
        return None

    def title_shows(self, gtk, word, expected):
        window = gtk.positions["window"]
        run("xdotool", "windowactivate", "--sync", str(window), check=False)
        trigger(word["x"], word["y"])
        return wait_until(lambda: expected in harness.window_title(window), 5, 0.1)

    def test_import_closes_installs_restarts_and_the_new_words_are_found(self):
        gtk = Target(self.data, "gtk_words.py", "--title", "Words window")
        self.apps.append(gtk)
        words = {w["text"]: w for w in gtk.positions["words"]}
        self.assertTrue(wait_until(harness.tray_manager, 20), "no system tray runs on this desktop (tint2)")
        self.quorvane = harness.Quorvane(self.data)
        self.assertTrue(self.quorvane.wait_loaded(), self.quorvane.output())
        old_process = self.quorvane.process
        self.assertTrue(wait_until(lambda: harness.docked_icons(old_process.pid), 10), "no icon in the panel")

        # The path in double quotes, as the file manager's command line gives it.
        env = self.data.env()
        env["QUORVANE_IMPORT_MESSAGES"] = "stderr"
        with open(self.output, "w") as log:
            # The restarted quorvane inherits these descriptors: a file, never a pipe we would wait on.
            importer = subprocess.Popen([os.path.join(harness.BIN, "quorvane-import"), '"%s"' % self.source],
                                        env=env, stdout=log, stderr=subprocess.STDOUT)
            try:
                status = importer.wait(30)
            except subprocess.TimeoutExpired:
                importer.kill()
                importer.wait()
                self.fail("quorvane-import did not end\n" + self.import_output())
        self.assertEqual(status, 0, self.import_output())
        self.assertIn("Import:  Glossary imported successfully!\n", self.import_output())

        # The running program was closed (it ended normally) ...
        self.assertTrue(wait_until(lambda: old_process.poll() is not None, 5), "the old quorvane still runs")
        self.assertEqual(old_process.returncode, 0, self.quorvane.output())
        # ... the file and its map entry were installed ...
        with open(self.source, "rb") as f, open(os.path.join(self.data.folder, "data", "colours.glossary"), "rb") as g:
            self.assertEqual(f.read(), g.read())
        with open(os.path.join(self.data.folder, "dbMap.mp"), encoding="utf-8") as f:
            self.assertEqual(f.read(), "data\\words.glossary|data\\colours.glossary|")

        # ... and a new quorvane started: a new process whose tray window is
        # the one recorded (X may hand out the old window id again), and a new icon.
        started = wait_until(lambda: harness.processes_named("quorvane", self.data.runtime), 10, 0.1)
        self.assertTrue(started, "no new quorvane runs\n" + self.import_output())
        self.assertEqual(len(started), 1, started)
        new_pid = started[0]
        self.assertNotEqual(new_pid, old_process.pid)
        new_tray = wait_until(lambda: self.last_hwnd() and harness.window_pid(self.last_hwnd()) == new_pid
                              and self.last_hwnd(), 20, 0.1)
        self.assertTrue(new_tray, "the new quorvane did not record its tray window\n" + self.import_output())
        self.assertTrue(wait_until(lambda: [w for w in harness.docked_icons(new_pid) if harness.is_viewable(w)], 10),
                        "the restarted quorvane has no icon in the panel")

        # The imported glossary answers (title-bar mode writes the translation
        # into the window's title), and the glossary that was there still does.
        for text in ("amber", "cobalt"):
            expected = title_text(text, NEW_WORDS[text])
            self.assertTrue(wait_until(lambda: self.title_shows(gtk, words[text], expected), 20, 0.5),
                            "%r: title %s\n%s" % (text, harness.window_title(gtk.positions["window"]),
                                                  self.import_output()))
        expected = title_text("harbor", "HARBOR-DE")
        self.assertTrue(self.title_shows(gtk, words["harbor"], expected), harness.window_title(gtk.positions["window"]))


if __name__ == "__main__":
    unittest.main(verbosity=2)
