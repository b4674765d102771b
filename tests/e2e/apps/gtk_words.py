#!/usr/bin/python3
"""A GTK 3 window showing known words at known places, as a capture target.

    gtk_words.py POSITIONS_JSON [--log CLICK_LOG] [--title TITLE] [--x X --y Y]

Once the window is mapped and placed, writes POSITIONS_JSON (atomically):
  {"window": <X window id>, "pid": <pid>,
   "words": [{"text": "amber", "widget": "view"|"label",
              "x": <centre x>, "y": <centre y>, "box": [x, y, w, h]}, ...],
   "blank": [[x, y], ...]}        # points on blank space inside the window
All coordinates are screen pixels. Every button press the application itself
receives is appended to CLICK_LOG as "CLICK <root x> <root y> <button>".
SIGUSR1 makes the application hang (its main loop blocked) for 2 seconds.
It ends by itself when the process that started it ends.
"""
import argparse
import json
import os
import signal
import sys
import time
import warnings

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import GLib, Gdk, Gtk, Pango  # noqa: E402

LABEL_TEXT = "harbor lantern meadow"
VIEW_LINES = [
    "amber velvet cobalt",
    "quartz pillow saddle",
    "orchid tunnel walnut",
    "copper fabric lemon",
    "maple garden wizard",
]
FONT = "DejaVu Sans 16"
warnings.filterwarnings("ignore", category=DeprecationWarning)  # override_font: simplest fixed font


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("positions")
    parser.add_argument("--log", default=None)
    parser.add_argument("--title", default="Quorvane GTK words")
    parser.add_argument("--x", type=int, default=40)
    parser.add_argument("--y", type=int, default=40)
    return parser.parse_args()


class WordsWindow(Gtk.Window):
    def __init__(self, args):
        super().__init__(title=args.title)
        self.args = args
        self.written = False
        self.last_press = None
        self.set_default_size(520, 360)
        self.move(args.x, args.y)
        font = Pango.FontDescription.from_string(FONT)

        box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=12)
        box.set_border_width(12)
        self.add(box)

        self.label = Gtk.Label(label=LABEL_TEXT)
        self.label.override_font(font)
        self.label.set_halign(Gtk.Align.START)
        self.label.set_selectable(False)
        label_events = Gtk.EventBox()
        label_events.add(self.label)
        box.pack_start(label_events, False, False, 0)

        self.view = Gtk.TextView()
        self.view.override_font(font)
        self.view.set_editable(False)
        self.view.set_cursor_visible(False)
        self.view.set_left_margin(8)
        self.view.set_pixels_below_lines(6)
        self.view.get_buffer().set_text("\n".join(VIEW_LINES))
        box.pack_start(self.view, True, True, 0)

        for widget in (self, label_events, self.view):
            widget.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
            widget.connect("button-press-event", self.on_press)
        self.connect("destroy", Gtk.main_quit)
        self.connect("map-event", self.on_map)
        self.connect("configure-event", self.on_configure)

    def on_press(self, _widget, event):
        # One press travels up through several widgets: log it once.
        key = (event.time, event.button)
        if key == self.last_press:
            return False
        self.last_press = key
        if self.args.log:
            with open(self.args.log, "a") as log:
                log.write("CLICK %d %d %d\n" % (event.x_root, event.y_root, event.button))
        return False

    def on_map(self, *_):
        # The window manager may still move the window: write once things settle.
        GLib.timeout_add(300, self.write_positions)
        return False

    def on_configure(self, *_):
        if self.written:
            GLib.timeout_add(100, self.write_positions)
        return False

    def view_words(self):
        words = []
        buffer = self.view.get_buffer()
        gdk_window = self.view.get_window(Gtk.TextWindowType.TEXT)
        origin_x, origin_y = gdk_window.get_origin()[1:]
        for line_number, line in enumerate(VIEW_LINES):
            offset = 0
            for text in line.split(" "):
                start = buffer.get_iter_at_line_offset(line_number, offset)
                end = buffer.get_iter_at_line_offset(line_number, offset + len(text) - 1)
                first = self.view.get_iter_location(start)
                last = self.view.get_iter_location(end)
                x, y = self.view.buffer_to_window_coords(Gtk.TextWindowType.TEXT, first.x, first.y)
                x2, _ = self.view.buffer_to_window_coords(Gtk.TextWindowType.TEXT, last.x + last.width, last.y)
                words.append(self.entry(text, "view", origin_x + x, origin_y + y, x2 - x, first.height))
                offset += len(text) + 1
        return words

    def label_words(self):
        words = []
        layout = self.label.get_layout()
        lx, ly = self.label.get_layout_offsets()
        toplevel = self.label.get_toplevel().get_window()
        origin_x, origin_y = toplevel.get_origin()[1:]
        alloc_origin = self.label.translate_coordinates(self.label.get_toplevel(), 0, 0)
        # Layout offsets are relative to the label's GdkWindow, which is the
        # event box's; translate_coordinates gives the label's allocation.
        parent_alloc = self.label.get_allocation()
        offset_x = origin_x + lx - parent_alloc.x + alloc_origin[0]
        offset_y = origin_y + ly - parent_alloc.y + alloc_origin[1]
        index = 0
        for text in LABEL_TEXT.split(" "):
            first = layout.index_to_pos(index)
            last = layout.index_to_pos(index + len(text) - 1)
            x = offset_x + first.x // Pango.SCALE
            y = offset_y + first.y // Pango.SCALE
            width = (last.x + last.width - first.x) // Pango.SCALE
            words.append(self.entry(text, "label", x, y, width, first.height // Pango.SCALE))
            index += len(text) + 1
        return words

    @staticmethod
    def entry(text, widget, x, y, width, height):
        return {"text": text, "widget": widget, "x": x + width // 2, "y": y + height // 2,
                "box": [x, y, width, height]}

    def blank_points(self):
        gdk_window = self.view.get_window(Gtk.TextWindowType.TEXT)
        origin_x, origin_y = gdk_window.get_origin()[1:]
        width = gdk_window.get_width()
        height = gdk_window.get_height()
        # Right of the longest line and below the last line of the text view.
        return [[origin_x + width - 20, origin_y + 10], [origin_x + width - 20, origin_y + height - 10],
                [origin_x + 60, origin_y + height - 10]]

    def write_positions(self):
        data = {
            "window": self.get_window().get_xid(),
            "pid": os.getpid(),
            "words": self.label_words() + self.view_words(),
            "blank": self.blank_points(),
        }
        temporary = self.args.positions + ".tmp"
        with open(temporary, "w") as out:
            json.dump(data, out)
        os.replace(temporary, self.args.positions)
        self.written = True
        return False


def hang(*_):
    time.sleep(2.0)
    return True


def watch_parent(parent):
    if os.getppid() != parent:
        Gtk.main_quit()
        return False
    return True


def main():
    args = parse_args()
    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGUSR1, hang)
    GLib.timeout_add(500, watch_parent, os.getppid())
    if args.log:
        open(args.log, "a").close()
    window = WordsWindow(args)
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
