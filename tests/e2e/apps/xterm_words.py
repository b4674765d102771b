#!/usr/bin/python3
"""Shows known words in a real xterm (no accessibility: a target for OCR).

    xterm_words.py POSITIONS_JSON [--title TITLE] [--x X --y Y]

Starts xterm printing the lines below, waits until its window is mapped,
computes where each word is from the window geometry and the character grid,
and writes POSITIONS_JSON in the same form as gtk_words.py:
  {"window": <id>, "pid": <xterm pid>, "words": [{"text", "widget": "xterm",
   "x", "y", "box": [x, y, w, h]}], "blank": [[x, y], ...]}
"text" is the word a capture should return (punctuation around it stripped).
Then stays until xterm ends, or until it is killed or the process that
started it ends (it ends xterm then).
"""
import argparse
import json
import os
import re
import signal
import subprocess
import sys
import time

COLUMNS, ROWS, BORDER = 60, 12, 2
LINES = [
    "",
    "  harbor    lantern    meadow",
    "  amber     velvet     cobalt",
    "  quartz    (pillow)   saddle,",
    "  orchid    tunnel     walnut.",
    "",
    "  copper    fabric     lemon",
    "  maple     garden     wizard",
    "  silver    thunder    basket",
]


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("positions")
    parser.add_argument("--title", default="quorvane-xterm-words-%d" % os.getpid())
    parser.add_argument("--x", type=int, default=40)
    parser.add_argument("--y", type=int, default=40)
    return parser.parse_args()


def wait_for_window(title, deadline):
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--name", "^%s$" % re.escape(title)],
                               capture_output=True, text=True).stdout.split()
        if found:
            return int(found[0])
        time.sleep(0.05)
    raise SystemExit("xterm_words.py: the xterm window did not appear")


def geometry(window):
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    value = {}
    for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"), ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                         ("w", r"Width:\s+(\d+)"), ("h", r"Height:\s+(\d+)"), ("state", r"Map State:\s+(\w+)")):
        match = re.search(pattern, info)
        value[key] = match.group(1) if match else None
    return value


def main():
    args = parse_args()
    script = "printf '\\033[?25l%s'; sleep 3600" % "\\n".join(LINES)
    xterm = subprocess.Popen(["xterm", "-title", args.title, "-fa", "DejaVu Sans Mono", "-fs", "14",
                              "-bg", "white", "-fg", "black", "+sb", "-b", str(BORDER),
                              "-geometry", "%dx%d+%d+%d" % (COLUMNS, ROWS, args.x, args.y),
                              "-e", "sh", "-c", script])

    def stop(*_):
        xterm.terminate()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    window = wait_for_window(args.title, time.time() + 10)
    # Wait until the window manager has placed it and its size is stable.
    previous = None
    for _ in range(100):
        current = geometry(window)
        if current["state"] == "IsViewable" and current == previous:
            break
        previous = current
        time.sleep(0.1)
    time.sleep(0.3)  # let xterm paint
    g = geometry(window)
    left, top, width, height = int(g["x"]), int(g["y"]), int(g["w"]), int(g["h"])
    cell_w = (width - 2 * BORDER) / COLUMNS
    cell_h = (height - 2 * BORDER) / ROWS

    words = []
    for row, line in enumerate(LINES):
        for match in re.finditer(r"\S+", line):
            shown = match.group(0)
            text = shown.strip("(),.")
            column = match.start() + shown.index(text)
            x = round(left + BORDER + column * cell_w)
            y = round(top + BORDER + row * cell_h)
            w = round(len(text) * cell_w)
            h = round(cell_h)
            words.append({"text": text, "widget": "xterm", "x": x + w // 2, "y": y + h // 2, "box": [x, y, w, h]})
    blank = [[round(left + BORDER + 45 * cell_w), round(top + BORDER + 2.5 * cell_h)],
             [round(left + BORDER + 10 * cell_w), round(top + BORDER + 10.5 * cell_h)]]
    data = {"window": window, "pid": xterm.pid, "words": words, "blank": blank}
    temporary = args.positions + ".tmp"
    with open(temporary, "w") as out:
        json.dump(data, out)
    os.replace(temporary, args.positions)
    parent = os.getppid()
    while xterm.poll() is None:
        if os.getppid() != parent:
            stop()
        time.sleep(0.5)
    return 0


if __name__ == "__main__":
    sys.exit(main())
