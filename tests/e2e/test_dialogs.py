"""End to end: the Options dialog and the glossary manager under a real
window manager (openbox): a dialog opened while the stay-on-top pop-up is
shown opens above it and gets the focus, and the fixed-size Options dialog
offers no maximise action."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402


def root_list(prop):
    out = subprocess.run(["xprop", "-root", prop], capture_output=True, text=True).stdout
    if "#" not in out:
        return []
    return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()]


def atoms(window, prop):
    out = subprocess.run(["xprop", "-id", str(window), prop], capture_output=True, text=True).stdout
    return [a.strip() for a in out.split("=", 1)[1].split(",")] if "=" in out else []


class DialogsTest(unittest.TestCase):
    def setUp(self):
        self.data = harness.DataFolder()
        self.data.glossary("words.glossary", "English-German", "ENGLISH", [("harbor", "HAFEN", "noun", "")])
        self.data.map(["words.glossary"])
        self.data.config()  # auto-close off: the pop-up stays while the pointer is elsewhere
        self.quorvane = None

    def tearDown(self):
        if self.quorvane:
            self.quorvane.stop()
        self.data.remove()

    def start(self, open_forms):
        self.quorvane = harness.Quorvane(self.data, ["/background"], extra_env={"QUORVANE_OPEN": open_forms})
        self.assertTrue(self.quorvane.wait_loaded(), self.quorvane.output())

    def window_named(self, title):
        def find():
            found = [w for w in harness.search_windows("--all", "--pid", str(self.quorvane.process.pid),
                                                       "--name", "^" + title + "$") if harness.is_viewable(w)]
            return found[-1] if found else None
        window = wait_until(find, 10)
        self.assertTrue(window, "no viewable window %r\n%s" % (title, self.quorvane.output()))
        return window


    def test_glossary_manager_opens_above_the_popup_and_has_the_focus(self):
        self.start("popup,glossaries")
        popup = self.window_named("quorvane_main_window")
        manager = self.window_named("Glossaries...")

        def stacked():
            order = root_list("_NET_CLIENT_LIST_STACKING")
            return order if popup in order and manager in order else None
        order = wait_until(stacked, 10)
        self.assertTrue(order, "both windows are not managed")
        self.assertGreater(order.index(manager), order.index(popup), "the manager is below the pop-up")
        self.assertIn("_NET_WM_STATE_ABOVE", atoms(manager, "_NET_WM_STATE"))
        self.assertTrue(wait_until(lambda: root_list("_NET_ACTIVE_WINDOW") == [manager], 5),
                        "active: %s" % root_list("_NET_ACTIVE_WINDOW"))

    def test_options_dialog_opens_above_the_popup_without_a_maximise_action(self):
        self.start("popup,options")
        popup = self.window_named("quorvane_main_window")
        options = self.window_named("Options")
        order = wait_until(lambda: root_list("_NET_CLIENT_LIST_STACKING") or None, 10)
        self.assertGreater(order.index(options), order.index(popup))
        actions = wait_until(lambda: atoms(options, "_NET_WM_ALLOWED_ACTIONS") or None, 5)
        self.assertTrue(actions)
        self.assertIn("_NET_WM_ACTION_CLOSE", actions)
        for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"):
            self.assertNotIn(action, actions)
        geometry = harness.window_geometry(options)
        self.assertEqual((geometry["w"], geometry["h"]), (396, 415))


if __name__ == "__main__":
    unittest.main()
