"""Helpers for end-to-end tests: a temporary data folder with glossaries made
by quorvane-glossary, the real quorvane started on the private desktop that
with-desktop.sh set up, and small X queries (windows, geometry, titles)."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

BIN = os.environ.get("QUORVANE_BIN", "")


def run(*args, check=True, **kw):
    return subprocess.run(list(args), check=check, capture_output=True, text=True, **kw)


def wait_until(predicate, timeout=5.0, interval=0.05):
    """Polls until predicate() returns something true; returns it, or None."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(interval)


def search_windows(*args):
    r = run("xdotool", "search", *args, check=False)
    return [int(w) for w in r.stdout.split()]


def window_geometry(window):
    """(x, y, width, height) of a window's client area on the screen."""
    r = run("xwininfo", "-id", str(window), check=False)
    info = {}
    for line in r.stdout.splitlines():
        line = line.strip()
        for key, name in (("Absolute upper-left X:", "x"), ("Absolute upper-left Y:", "y"),
                          ("Width:", "w"), ("Height:", "h")):
            if line.startswith(key):
                info[name] = int(line.split(":")[1])
        if line.startswith("Map State:"):
            info["state"] = line.split(":")[1].strip()
    return info


def is_viewable(window):
    return window_geometry(window).get("state") == "IsViewable"


def window_title(window):
    r = run("xprop", "-id", str(window), "_NET_WM_NAME", "WM_NAME", check=False)
    return r.stdout


class DataFolder:
    """XDG folders of a test user, with a Quorvane data folder holding
    glossaries built from (name, title, language, entries) sources."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="quorvane-e2e-")
        self.data_home = os.path.join(self.root, "data")
        self.config_home = os.path.join(self.root, "config")
        self.runtime = os.path.join(self.root, "runtime")
        self.folder = os.path.join(self.data_home, "Quorvane")
        for d in (self.folder, os.path.join(self.folder, "data"), self.config_home, self.runtime):
            os.makedirs(d, exist_ok=True)
        os.chmod(self.runtime, 0o700)

    def env(self):
        env = dict(os.environ)
        env.update(XDG_DATA_HOME=self.data_home, XDG_CONFIG_HOME=self.config_home,
                   XDG_RUNTIME_DIR=self.runtime, QUORVANE_PLATFORM="x11")
        return env

    def glossary(self, name, title, language, entries, utf16=False):
        source = os.path.join(self.root, name + ".txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write(title + "\n" + language + "\n")
            for entry in entries:
                f.write("\t".join(entry) + "\n")
        args = [os.path.join(BIN, "quorvane-glossary"), "build"]
        if utf16:
            args.append("--utf16")
        run(*args, source, os.path.join(self.folder, "data", name))

    def map(self, names):
        with open(os.path.join(self.folder, "dbMap.mp"), "w", encoding="utf-8") as f:
            f.write("".join("data\\" + n + "|" for n in names))

    def config(self, **overrides):
        values = {
            ("General", "AutoStart"): "0", ("General", "TitleBarMode"): "0",
            ("General", "AutoCloseWindow"): "0", ("General", "Language"): "English",
            ("General", "WindowLocation"): "Auto", ("General", "WindowLocationX"): "300",
            ("General", "WindowLocationY"): "300", ("CaptureSettings", "MouseSelection"): "0",
            ("CaptureSettings", "HookKey"): "Ctrl", ("CaptureSettings", "HookMouse"): "Right",
            ("VoiceSettings", "speed"): "0", ("VoiceSettings", "Engine"): "0",
        }
        for key, value in overrides.items():
            section, name = key.split("__")
            values[(section, name)] = value
        sections = {}
        for (section, name), value in values.items():
            sections.setdefault(section, []).append(f"{name}={value}")
        with open(os.path.join(self.folder, "Config.ini"), "w", encoding="utf-8") as f:
            for section, lines in sections.items():
                f.write(f"[{section}]\n" + "\n".join(lines) + "\n\n")

    def read_config(self):
        with open(os.path.join(self.folder, "Config.ini"), encoding="utf-8") as f:
            return f.read()

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Quorvane:
    """The real program, started with a data folder; stopped at the end."""

    def __init__(self, data, args=()):
        self.data = data
        self.log = open(os.path.join(data.root, "quorvane.log"), "w")
        self.process = subprocess.Popen([os.path.join(BIN, "quorvane"), *args], env=data.env(),
                                        stdout=self.log, stderr=subprocess.STDOUT)

    def tray_window(self):
        """The tray form's window id, as recorded in Config.ini."""
        for line in self.data.read_config().splitlines():
            if line.startswith("LastHwnd="):
                return int(line.split("=", 1)[1])
        return None

    def popup(self):
        """The pop-up's X window once it has been shown (Qt makes it at the first show), else None."""
        tray = self.tray_window()
        windows = [w for w in search_windows("--all", "--pid", str(self.process.pid), "--name", "^quorvane_main_window$")
                   if w != tray]
        viewable = [w for w in windows if is_viewable(w)]
        return (viewable or windows or [None])[-1]

    def popup_visible(self):
        window = self.popup()
        return window is not None and is_viewable(window)

    def wait_loaded(self, timeout=15.0):
        """Waits until the tray form has recorded its window (near the end of loading)."""
        def loaded():
            try:
                return "LastHwnd" in self.data.read_config()
            except OSError:
                return False
        ok = wait_until(loaded, timeout)
        time.sleep(0.3)  # the glossaries load after the tray form
        return ok

    def output(self):
        self.log.flush()
        with open(self.log.name) as f:
            return f.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def trigger(x, y, modifier="ctrl", button=3):
    """Moves the pointer to (x, y) and clicks with the modifier held."""
    run("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.05)
    run("xdotool", "keydown", modifier, "click", "--delay", "0", str(button), "keyup", modifier)


def search_box_text(process_name="quorvane", timeout=3.0):
    """The text of the pop-up's search box, read through accessibility."""
    script = r"""
import sys, gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
Atspi.set_timeout(500, 1000)
desktop = Atspi.get_desktop(0)
def walk(node, depth=0):
    if node is None or depth > 12:
        return None
    try:
        role = node.get_role()
        if role in (Atspi.Role.ENTRY, Atspi.Role.TEXT, Atspi.Role.PASSWORD_TEXT) and node.get_state_set().contains(Atspi.StateType.EDITABLE):
            text = node.get_text_iface()
            if text is not None:
                return text.get_text(0, text.get_character_count())
        for i in range(node.get_child_count()):
            found = walk(node.get_child_at_index(i), depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and (app.get_name() or "").lower() == sys.argv[1].lower():
        value = walk(app)
        if value is not None:
            print(value, end="")
            sys.exit(0)
sys.exit(1)
"""
    def read():
        r = subprocess.run(["/usr/bin/python3", "-c", script, process_name], capture_output=True, text=True)
        return r.stdout if r.returncode == 0 else None
    return wait_until(read, timeout)
