#!/usr/bin/env python3
"""Start-up of the real program with a real-size data folder, on an X desktop
(run it through tests/e2e/with-desktop.sh): how long after the start the tray
answers (the event loop's first turn), the glossaries are in, and a word typed
at once (F10, the word, Enter) is answered. The program prints these moments
with QUORVANE_TIMING=1 on the monotonic clock, the clock this script reads.

  startup.py --bin BUILD/bin --data FOLDER [--rounds 5] [--word house]
"""
import argparse
import json
import os
import select
import shutil
import statistics
import subprocess
import tempfile
import time


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def popup_shown():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^quorvane_main_window$"],
                         capture_output=True, text=True).stdout
    return bool(out.strip())


def one_start(binary, env, word, timeout=30.0):
    start = time.monotonic()
    process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    marks, typed, buffer = {}, False, b""
    try:
        deadline = start + timeout
        while time.monotonic() < deadline and "answered" not in marks:
            ready, _, _ = select.select([process.stderr], [], [], 0.01)
            if ready:
                chunk = os.read(process.stderr.fileno(), 65536)
                if not chunk:
                    break
                buffer += chunk
                *lines, buffer = buffer.split(b"\n")
                for line in lines:
                    text = line.decode("utf-8", "replace")
                    if text.startswith("quorvane: at "):
                        _, _, stamp, what = text.split(" ", 3)
                        key = "answered" if what.startswith("answered") else what
                        marks.setdefault(key, float(stamp) - start)
            if "responsive" in marks and not typed:
                # As a user would: F10 opens the pop-up, then the word and Enter.
                xdotool("keydown", "F10", "sleep", "0.02", "keyup", "F10")
                for _ in range(200):
                    if popup_shown():
                        break
                    time.sleep(0.005)
                xdotool("type", "--delay", "0", word)
                xdotool("key", "Return")
                marks["typed"] = time.monotonic() - start
                typed = True
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return marks


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True, help="a folder with dbMap.mp and data/")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--word", default="house")
    a = ap.parse_args()

    root = tempfile.mkdtemp(prefix="quorvane-startup-")
    try:
        folder = os.path.join(root, "data", "Quorvane")
        os.makedirs(folder)
        os.symlink(os.path.abspath(os.path.join(a.data, "data")), os.path.join(folder, "data"))
        shutil.copy(os.path.join(a.data, "dbMap.mp"), folder)
        with open(os.path.join(folder, "Config.ini"), "w") as f:
            f.write("[General]\nAutoStart=0\nTitleBarMode=0\nAutoCloseWindow=0\nLanguage=English\n"
                    "WindowLocation=Auto\nWindowLocationX=300\nWindowLocationY=300\n"
                    "[CaptureSettings]\nMouseSelection=0\nHookKey=Ctrl\nHookMouse=Right\n"
                    "[VoiceSettings]\nspeed=0\nEngine=0\n")
        runtime = os.path.join(root, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(root, "data"),
                   XDG_CONFIG_HOME=os.path.join(root, "config"), XDG_RUNTIME_DIR=runtime,
                   QUORVANE_PLATFORM="x11", QUORVANE_TIMING="1")
        rounds = [one_start(os.path.join(a.bin, "quorvane"), env, a.word) for _ in range(a.rounds)]
    finally:
        shutil.rmtree(root, ignore_errors=True)

    result = {"rounds": rounds}
    for key in ("responsive", "glossaries in", "typed", "answered"):
        values = [r[key] * 1e3 for r in rounds if key in r]
        if values:
            result[key + "_ms"] = {"median": statistics.median(values), "min": min(values), "n": len(values)}
    print(json.dumps(result, indent=1))


if __name__ == "__main__":
    main()
