"""Helpers for end-to-end tests: a temporary data folder with glossaries made
by quorvane-glossary, the real quorvane started on the private desktop that
with-desktop.sh set up, and small X queries (windows, geometry, titles)."""

import json
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

BIN = os.environ.get("QUORVANE_BIN", "")


def run(*args, check=True, **kw):
    return subprocess.run(list(args), check=check, capture_output=True, text=True, **kw)


def terminate(process, timeout=5):
    """Ends a child process: asked to stop, killed when it does not."""
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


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
        self.cache_home = os.path.join(self.root, "cache")  # the glossaries' index files
        self.folder = os.path.join(self.data_home, "Quorvane")
        for d in (self.folder, os.path.join(self.folder, "data"), self.config_home, self.runtime):
            os.makedirs(d, exist_ok=True)
        os.chmod(self.runtime, 0o700)

    def env(self):
        env = dict(os.environ)
        env.update(XDG_DATA_HOME=self.data_home, XDG_CONFIG_HOME=self.config_home, XDG_CACHE_HOME=self.cache_home,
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

    def __init__(self, data, args=(), extra_env=None):
        self.data = data
        self.log = open(os.path.join(data.root, "quorvane.log"), "w")
        env = data.env()
        env.update(extra_env or {})
        self.process = subprocess.Popen([os.path.join(BIN, "quorvane"), *args], env=env,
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


# --- Windows of the panel, processes, accessibility -------------------------

def build_glossary(path, title, language, entries):
    """Builds a glossary file at path (any folder) with quorvane-glossary."""
    source = path + ".txt"
    with open(source, "w", encoding="utf-8") as f:
        f.write(title + "\n" + language + "\n")
        for entry in entries:
            f.write("\t".join(entry) + "\n")
    run(os.path.join(BIN, "quorvane-glossary"), "build", source, path)
    os.remove(source)


def window_parent(window):
    """The parent window's id (None when the window does not exist)."""
    r = run("xwininfo", "-children", "-id", str(window), check=False)
    for line in r.stdout.splitlines():
        line = line.strip()
        if line.startswith("Parent window id:"):
            return int(line.split()[3], 16)
    return None


def root_window():
    r = run("xwininfo", "-root", check=False)
    for line in r.stdout.splitlines():
        if "Window id:" in line:
            return int(line.split("Window id:")[1].split()[0], 16)
    return None


def window_ancestors(window):
    """The window's parents up to (not including) the root window."""
    root, chain = root_window(), []
    parent = window_parent(window)
    while parent and parent != root and len(chain) < 20:
        chain.append(parent)
        parent = window_parent(parent)
    return chain


def window_exists(window):
    return window_parent(window) is not None


def window_pid(window):
    r = run("xdotool", "getwindowpid", str(window), check=False)
    return int(r.stdout) if r.returncode == 0 and r.stdout.strip() else None


def is_override_redirect(window):
    r = run("xwininfo", "-id", str(window), check=False)
    return any(line.strip() == "Override Redirect State: yes" for line in r.stdout.splitlines())


def panel_windows():
    """The tint2 panel's top-level windows."""
    return search_windows("--classname", "^tint2$")


def docked_icons(pid):
    """Windows of the process that sit inside the tint2 panel (its tray icons)."""
    panels = set(panel_windows())
    return [w for w in search_windows("--all", "--pid", str(pid))
            if panels.intersection(window_ancestors(w))]


def click_at(x, y, button=1):
    run("xdotool", "mousemove", str(int(x)), str(int(y)))
    time.sleep(0.05)
    run("xdotool", "click", "--delay", "0", str(button))


def centre(node):
    return node["x"] + node["w"] // 2, node["y"] + node["h"] // 2


def processes_named(name, runtime_dir):
    """Ids of processes called name whose XDG_RUNTIME_DIR is runtime_dir (one test's programs)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm") as f:
                if f.read().strip() != name:
                    continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
            with open(f"/proc/{entry}/stat") as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                    continue
        except OSError:
            continue
        if ("XDG_RUNTIME_DIR=" + runtime_dir).encode() in environ:
            found.append(int(entry))
    return found


def process_alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def stop_pid(pid, timeout=5.0):
    """Ends a process that is not our child (SIGTERM, then SIGKILL)."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    if not wait_until(lambda: not process_alive(pid), timeout):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            return
        wait_until(lambda: not process_alive(pid), timeout)


_ACCESSIBLE_TREE = r"""
import json, sys, gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
Atspi.set_timeout(1000, 3000)
nodes = []
def visit(node, path, depth):
    if node is None or depth > 12:
        return
    role, name = node.get_role_name(), node.get_name() or ""
    states = node.get_state_set()
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    nodes.append({"role": role, "name": name, "path": path,
                  "x": extents.x, "y": extents.y, "w": extents.width, "h": extents.height,
                  "showing": states.contains(Atspi.StateType.SHOWING),
                  "checked": states.contains(Atspi.StateType.CHECKED),
                  "enabled": states.contains(Atspi.StateType.ENABLED)})
    # A closed combo box's list has no extents: its items are of no use.
    if role == "list" and extents.width <= 0 and path and path[-1][0] == "combo box":
        return
    for i in range(node.get_child_count()):
        visit(node.get_child_at_index(i), path + [[role, name]], depth + 1)
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    try:
        if app is not None and (app.get_name() or "").lower() == sys.argv[1].lower():
            visit(app, [], 0)
    except Exception:
        pass
print(json.dumps(nodes))
"""


def accessible_nodes(app="quorvane"):
    """Every node of the application's accessibility tree, flattened: dicts
    with role, name, path (the [role, name] pairs above it), screen extents
    x/y/w/h and the showing/checked/enabled states."""
    r = subprocess.run(["/usr/bin/python3", "-c", _ACCESSIBLE_TREE, app], capture_output=True, text=True)
    try:
        return json.loads(r.stdout) if r.returncode == 0 else []
    except ValueError:
        return []


def find_nodes(nodes, role, name=None, under=None):
    """Nodes with the role (and name); under=(role, name) limits them to one ancestor."""
    return [n for n in nodes if n["role"] == role and (name is None or n["name"] == name)
            and (under is None or list(under) in n["path"])]


def tooltip_texts(app="quorvane"):
    """Texts of the application's tool tips now on the screen."""
    return [n["name"] for n in accessible_nodes(app)
            if n["role"] == "tool tip" and n["showing"] and n["w"] > 0 and n["h"] > 0]


_MENU_WATCHER = r"""
import json, sys, gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi
Atspi.set_timeout(1000, 3000)
def on_event(event):
    try:
        menu = event.source
        if not event.detail1 or menu.get_role() != Atspi.Role.POPUP_MENU:
            return
        if (menu.get_application().get_name() or "").lower() != sys.argv[1].lower():
            return
        items = []
        for i in range(menu.get_child_count()):
            item = menu.get_child_at_index(i)
            e = item.get_extents(Atspi.CoordType.SCREEN)
            items.append({"role": item.get_role_name(), "name": item.get_name() or "",
                          "x": e.x, "y": e.y, "w": e.width, "h": e.height})
        print(json.dumps(items), flush=True)
    except Exception as error:
        print(json.dumps({"error": str(error)}), flush=True)
listener = Atspi.EventListener.new(on_event)
listener.register("object:state-changed:showing")
print("READY", flush=True)
Atspi.event_main()
"""


class MenuWatcher:
    """Reports the application's pop-up menus as they are shown. Qt leaves
    pop-up windows out of the accessibility tree, but announces a menu that
    appears; the event's source is the menu with its items. Start it before
    the program, so that the program knows from the start that someone listens."""

    def __init__(self, app="quorvane"):
        self.process = subprocess.Popen(["/usr/bin/python3", "-c", _MENU_WATCHER, app],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.buffer = b""
        self.ready = self._line(10) == "READY"

    def _line(self, timeout):
        """The watcher's next output line, or None after timeout seconds."""
        end = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode().strip()

    def next_menu(self, timeout=5.0):
        """The items (role, name, x, y, w, h) of the next menu shown, or None."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            line = self._line(max(0.0, end - time.monotonic()))
            if not line:
                return None
            value = json.loads(line)
            if isinstance(value, list):
                return value
        return None

    def stop(self):
        terminate(self.process)
        self.process.stdout.close()


def tray_manager():
    """The window owning the system tray selection of screen 0 (the panel's
    tray), or 0 while no tray runs."""
    import ctypes
    import ctypes.util
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XGetSelectionOwner.restype = ctypes.c_ulong
    xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        return 0
    try:
        return xlib.XGetSelectionOwner(display, xlib.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0))
    finally:
        xlib.XCloseDisplay(display)
