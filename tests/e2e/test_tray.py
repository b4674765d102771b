"""End to end: the real quorvane in a real panel (tint2's system tray): the
icon is docked and tells the trigger in its tool tip, its menu opens on a
right click and Exit ends the program; Options changes the trigger and
switches the start with the system on and off, all driven by real input."""

import os
import shlex
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import run, trigger, wait_until  # noqa: E402
from test_capture import Target  # noqa: E402

WORDS = ["harbor", "lantern", "meadow", "amber", "velvet", "cobalt", "quartz", "pillow", "saddle", "orchid",
         "tunnel", "walnut", "copper", "fabric", "lemon", "maple", "garden", "wizard", "silver", "thunder",
         "basket"]
TRAY_TEXT = "Quorvane is running. Hold %s on a word to translate it."
MENU = [("menu item", "Help"), ("menu item", "Donate"), ("separator", ""), ("menu item", "Glossarries"),
        ("menu item", "Options"), ("separator", ""), ("menu item", "Disable"), ("menu item", "Exit")]


class TrayTest(unittest.TestCase):
    def setUp(self):
        self.data = harness.DataFolder()
        self.data.glossary("words.glossary", "English-German", "ENGLISH",
                           [(w, w.upper() + "-DE", "noun", "") for w in WORDS])
        self.data.map(["words.glossary"])
        self.quorvane = None
        self.menus = None
        self.apps = []

    def tearDown(self):
        if self.quorvane:
            self.quorvane.stop()
        if self.menus:
            self.menus.stop()
        for app in self.apps:
            app.stop()
        for pid in harness.processes_named("quorvane", self.data.runtime):
            harness.stop_pid(pid)
        self.data.remove()

    def start(self, open_forms=None, watch_menus=False, **config):
        """Starts quorvane in the background (no start balloon over the panel)."""
        if watch_menus:
            self.menus = harness.MenuWatcher()
            self.assertTrue(self.menus.ready, "the accessibility event watcher did not start")
        # with-desktop.sh waits only briefly for the panel: a loaded machine may need longer.
        self.assertTrue(wait_until(harness.tray_manager, 20), "no system tray runs on this desktop (tint2)")
        self.data.config(**config)
        extra = {"QUORVANE_OPEN": open_forms} if open_forms else {}
        self.quorvane = harness.Quorvane(self.data, ["/background"], extra_env=extra)
        self.assertTrue(self.quorvane.wait_loaded(), self.quorvane.output())

    def pid(self):
        return self.quorvane.process.pid

    def icon(self):
        """The docked tray icon's window, once it is viewable."""
        icons = wait_until(lambda: [w for w in harness.docked_icons(self.pid()) if harness.is_viewable(w)], 10)
        self.assertTrue(icons, "no icon of quorvane in the panel\n" + self.desktop_state())
        self.assertEqual(len(icons), 1, icons)
        return icons[0]

    def desktop_state(self):
        """What a failure message needs: the tray's owner, the program's windows, its output."""
        lines = ["tray selection owner: %#x, panel windows: %s" % (harness.tray_manager(),
                                                                  [hex(w) for w in harness.panel_windows()])]
        for w in harness.search_windows("--all", "--pid", str(self.pid())):
            lines.append("window %#x %s parents %s" % (w, harness.window_geometry(w),
                                                      [hex(p) for p in harness.window_ancestors(w)]))
        return "\n".join(lines) + "\n" + self.quorvane.output()

    def icon_centre(self, icon):
        g = harness.window_geometry(icon)
        return g["x"] + g["w"] // 2, g["y"] + g["h"] // 2

    def open_tray_menu(self, icon):
        """Right click on the icon; returns the menu's items as announced through accessibility."""
        windows_before = set(harness.search_windows("--all", "--pid", str(self.pid())))
        harness.click_at(*self.icon_centre(icon), button=3)
        items = self.menus.next_menu(10)
        self.assertIsNotNone(items, "no menu was announced after a right click on the icon")
        # The menu is a window of its own: a new override-redirect window of
        # the process, viewable, holding every item.
        def menu_window():
            for w in set(harness.search_windows("--all", "--pid", str(self.pid()))) - windows_before:
                g = harness.window_geometry(w)
                if g.get("state") == "IsViewable" and all(
                        g["x"] <= i["x"] and i["x"] + i["w"] <= g["x"] + g["w"] and
                        g["y"] <= i["y"] and i["y"] + i["h"] <= g["y"] + g["h"] for i in items):
                    return w
            return None
        window = wait_until(menu_window, 5)
        self.assertIsNotNone(window, "no new viewable window holds the menu's items: %s" % items)
        self.assertTrue(harness.is_override_redirect(window))
        return items, window

    def options_dialog(self):
        """The Options dialog's window and accessibility nodes, once it is on the screen."""
        window = wait_until(lambda: [w for w in harness.search_windows("--all", "--pid", str(self.pid()),
                                                                       "--name", "^Options$")
                                     if harness.is_viewable(w)], 10)
        self.assertTrue(window, "the Options dialog did not appear\n" + self.quorvane.output())

        def nodes():
            found = harness.accessible_nodes()
            buttons = harness.find_nodes(found, "push button", "Ok", under=("dialog", "Options"))
            return found if buttons and buttons[0]["showing"] and buttons[0]["w"] > 0 else None
        found = wait_until(nodes, 10, 0.2)
        self.assertTrue(found, "the Options dialog is not in the accessibility tree")
        return window[0], found

    def click_node(self, nodes, role, name, under=("dialog", "Options")):
        matches = harness.find_nodes(nodes, role, name, under=under)
        self.assertEqual(len(matches), 1, "%s %r: %s" % (role, name, matches))
        harness.click_at(*harness.centre(matches[0]))
        return matches[0]

    def choose_in_combo(self, combo, entry):
        """Opens a combo box with a click and clicks the entry in its list."""
        harness.click_at(*harness.centre(combo))

        def shown_entry():
            nodes = harness.accessible_nodes()
            lists = [n for n in nodes if n["role"] == "list" and n["w"] > 0 and n["path"]
                     and n["path"][-1] == ["combo box", combo["name"]]]
            if not lists:
                return None
            items = [n for n in nodes if n["role"] == "list item" and n["name"] == entry
                     and n["path"][-1] == ["list", ""] and n["path"][-2] == ["combo box", combo["name"]]]
            return (lists[0], items[0]) if items else None
        found = wait_until(shown_entry, 5, 0.2)
        self.assertTrue(found, "the list of the combo box %r did not open" % combo["name"])
        box, item = found
        # An item may be reported wider than its list: click inside both.
        right = min(item["x"] + item["w"], box["x"] + box["w"])
        harness.click_at((item["x"] + right) // 2, item["y"] + item["h"] // 2)

    def capture_combos(self, nodes):
        combos = harness.find_nodes(nodes, "combo box", under=("panel", "Capture"))
        self.assertEqual(len(combos), 2, combos)
        return sorted(combos, key=lambda c: c["x"])  # key, then mouse button

    def wait_closed(self, window):
        self.assertTrue(wait_until(lambda: not harness.is_viewable(window), 5), "the dialog did not close")

    # -- The icon ------------------------------------------------------------

    def test_icon_is_docked_in_the_panel_and_its_tooltip_shows_the_trigger(self):
        self.start()
        icon = self.icon()
        self.assertNotEqual(harness.window_parent(icon), harness.root_window())
        self.assertTrue(set(harness.panel_windows()).intersection(harness.window_ancestors(icon)))
        g = harness.window_geometry(icon)
        self.assertGreaterEqual(g["y"], 768 - 30, g)  # inside the panel at the bottom

        # Hovering: move onto the icon from elsewhere, then rest there.
        run("xdotool", "mousemove", "500", "300")
        time.sleep(0.1)
        run("xdotool", "mousemove", str(g["x"] + g["w"] // 2 - 2), str(g["y"] + g["h"] // 2 - 2))
        time.sleep(0.05)
        run("xdotool", "mousemove", *map(str, self.icon_centre(icon)))
        expected = TRAY_TEXT % "(Ctrl + Right)"
        texts = wait_until(lambda: harness.tooltip_texts() or None, 10, 0.2)
        self.assertEqual(texts, [expected])

    def test_a_second_start_shows_the_running_copys_popup(self):
        self.start()
        self.assertFalse(self.quorvane.popup_visible())
        # A log-in start finds the copy running and shows nothing.
        quiet = run(os.path.join(harness.BIN, "quorvane"), "/background", env=self.data.env(), timeout=10)
        self.assertEqual(quiet.returncode, 0)
        time.sleep(0.5)
        self.assertFalse(self.quorvane.popup_visible())
        # A start by the user shows the running copy's pop-up and ends.
        second = run(os.path.join(harness.BIN, "quorvane"), env=self.data.env(), timeout=10)
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertTrue(wait_until(self.quorvane.popup_visible, 5), self.quorvane.output())
        self.assertEqual(harness.processes_named("quorvane", self.data.runtime), [self.pid()])

    def test_start_balloon_appears_at_the_docked_icon_not_in_the_corner(self):
        self.assertTrue(wait_until(harness.tray_manager, 20), "no system tray runs on this desktop (tint2)")
        self.quorvane = harness.Quorvane(self.data)  # a start by the user: the balloon is shown
        seen_in_corner = []

        def balloon():
            icons = set(harness.docked_icons(self.pid()))
            for w in harness.search_windows("--all", "--pid", str(self.pid())):
                g = harness.window_geometry(w)
                if w in icons or g.get("state") != "IsViewable" or not harness.is_override_redirect(w):
                    continue
                if g["x"] < 100 and g["y"] < 100:
                    seen_in_corner.append(g)
                return g
            return None
        found = wait_until(balloon, 15, 0.02)
        self.assertIsNotNone(found, "no balloon appeared\n" + self.desktop_state())
        self.assertEqual(seen_in_corner, [])
        icon = harness.window_geometry(self.icon())
        self.assertGreater(found["y"] + found["h"], 768 - 200, found)  # just above the panel at the bottom
        self.assertLessEqual(found["x"], icon["x"] + icon["w"], (found, icon))
        self.assertGreaterEqual(found["x"] + found["w"], icon["x"], (found, icon))

    def test_tooltip_follows_the_stored_trigger(self):
        self.start(CaptureSettings__HookKey="Shift", CaptureSettings__HookMouse="Left")
        icon = self.icon()
        run("xdotool", "mousemove", "500", "300")
        time.sleep(0.1)
        run("xdotool", "mousemove", *map(str, self.icon_centre(icon)))
        texts = wait_until(lambda: harness.tooltip_texts() or None, 10, 0.2)
        self.assertEqual(texts, [TRAY_TEXT % "(Shift + Left)"])

    def test_right_click_opens_the_menu_and_exit_ends_the_program(self):
        self.start(watch_menus=True)
        icon = self.icon()
        items, window = self.open_tray_menu(icon)
        self.assertEqual([(i["role"], i["name"]) for i in items], MENU)
        exit_item = items[-1]
        harness.click_at(*harness.centre(exit_item))
        process = self.quorvane.process
        self.assertTrue(wait_until(lambda: process.poll() is not None, 10),
                        "quorvane still runs after Exit\n" + self.quorvane.output())
        self.assertEqual(process.returncode, 0, self.quorvane.output())
        self.assertFalse(harness.window_exists(icon) and harness.is_viewable(icon), "the icon is still shown")
        self.assertEqual(harness.docked_icons(process.pid), [])
        self.assertFalse(harness.window_exists(window) and harness.is_viewable(window), "the menu is still shown")

    # -- Options ---------------------------------------------------------------

    def test_options_changes_the_trigger_to_shift_and_left_button(self):
        gtk = Target(self.data, "gtk_words.py", "--log", os.path.join(self.data.root, "gtk_words.py.log"))
        self.apps.append(gtk)
        self.start(open_forms="options")
        window, nodes = self.options_dialog()
        key, mouse = self.capture_combos(nodes)
        self.assertEqual((key["name"], mouse["name"]), ("Ctrl", "Right"))
        self.choose_in_combo(key, "Shift")
        self.choose_in_combo(mouse, "Left")
        chosen = wait_until(lambda: [c["name"] for c in self.capture_combos(harness.accessible_nodes())]
                            == ["Shift", "Left"], 5, 0.2)
        self.assertTrue(chosen, [c["name"] for c in self.capture_combos(harness.accessible_nodes())])
        self.click_node(nodes, "push button", "Ok")
        self.wait_closed(window)
        config = self.quorvane.data.read_config()
        self.assertIn("HookKey=Shift", config)
        self.assertIn("HookMouse=Left", config)

        word = gtk.positions["words"][3]
        trigger(word["x"], word["y"], "shift", 1)
        shown = wait_until(lambda: self.quorvane.popup_visible() and harness.search_box_text(timeout=0.2) == word["text"],
                           5, 0.1)
        self.assertTrue(shown, "Shift + left click on %r: pop-up visible %s, search box %r\n%s" % (
            word["text"], self.quorvane.popup_visible(), harness.search_box_text(timeout=0.5), self.quorvane.output()))
        self.assertEqual(gtk.clicks(), "", "the application received the trigger click")

        run("xdotool", "key", "Escape")
        self.assertTrue(wait_until(lambda: not self.quorvane.popup_visible(), 3))
        # The old trigger is an ordinary click now: the application gets it.
        other = gtk.positions["words"][6]
        trigger(other["x"], other["y"], "ctrl", 3)
        self.assertTrue(wait_until(lambda: " 3\n" in gtk.clicks(), 5), gtk.clicks())
        time.sleep(0.5)
        self.assertFalse(self.quorvane.popup_visible())

    def test_start_with_the_system_entry_appears_and_disappears(self):
        entry = os.path.join(self.data.config_home, "autostart", "Quorvane.desktop")
        self.start(open_forms="options", watch_menus=True)
        window, nodes = self.options_dialog()
        box = self.click_node(nodes, "check box", "Auto start application at system start up")
        self.assertFalse(box["checked"])
        self.assertTrue(wait_until(lambda: harness.find_nodes(harness.accessible_nodes(), "check box", box["name"])[0]
                                   ["checked"], 5, 0.2), "the box did not get ticked")
        self.click_node(nodes, "push button", "Ok")
        self.wait_closed(window)
        self.assertTrue(wait_until(lambda: os.path.exists(entry), 5), "no autostart entry was written")
        with open(entry, encoding="utf-8") as f:
            lines = f.read().splitlines()
        execs = [line[len("Exec="):] for line in lines if line.startswith("Exec=")]
        self.assertEqual(len(execs), 1, lines)
        self.assertTrue(execs[0].endswith(" /background"), execs[0])
        self.assertEqual(shlex.split(execs[0]),
                         [os.path.realpath(os.path.join(harness.BIN, "quorvane")), "/background"])
        self.assertIn("AutoStart=1", self.quorvane.data.read_config())

        # Options again, this time from the tray menu; the box shows the stored state.
        items, _ = self.open_tray_menu(self.icon())
        options = [i for i in items if i["name"] == "Options"]
        self.assertEqual(len(options), 1, items)
        harness.click_at(*harness.centre(options[0]))
        window, nodes = self.options_dialog()
        box = self.click_node(nodes, "check box", "Auto start application at system start up")
        self.assertTrue(box["checked"], "the stored AutoStart=1 is not shown")
        self.assertTrue(wait_until(lambda: not harness.find_nodes(harness.accessible_nodes(), "check box",
                                                                  box["name"])[0]["checked"], 5, 0.2))
        self.click_node(nodes, "push button", "Ok")
        self.wait_closed(window)
        self.assertTrue(wait_until(lambda: not os.path.exists(entry), 5), "the autostart entry is still there")
        self.assertIn("AutoStart=0", self.quorvane.data.read_config())
        self.assertEqual(os.listdir(os.path.dirname(entry)), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
