#!/usr/bin/env python3
"""Side-by-side measurements for bench/real_scale.sh: Quorvane's loading
pass, its one-shot CLI lookup and its per-word lookup latency against sdcv
and dictd + dict on the same data. Wall-clock times; several rounds, medians
and minima. Writes a JSON file of every figure and a PNG plot.

  measure.py --work DIR --build DIR --rounds N --dict-port PORT --out-json F --plot F
"""
import argparse
import json
import os
import random
import re
import socket
import statistics
import subprocess
import time

SEED = 11


def run_with_rusage(argv, env=None, stdin_data=None):
    """Wall time (s), peak resident memory (KiB) and output of one child
    process, reaped here so that its own peak is known."""
    t0 = time.perf_counter()
    p = subprocess.Popen(argv, stdin=subprocess.PIPE if stdin_data is not None else subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    if stdin_data is not None:
        p.stdin.write(stdin_data)
        p.stdin.close()
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    elapsed = time.perf_counter() - t0
    return elapsed, usage.ru_maxrss, out


def peak_of(argv, env, stdin_data=None):
    """Peak resident memory (MiB) of one run, from GNU time: the rusage of a
    child forked from Python counts Python's own pages from before the exec."""
    p = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, input=stdin_data, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return int(p.stderr.decode().strip().splitlines()[-1]) / 1024


def summary(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values), "n": len(values)}


def make_words(source_path, count=2000):
    """Present, inflected and absent words (half, a quarter, a quarter), fixed seed."""
    heads = []
    with open(source_path, encoding="utf-8") as f:
        next(f), next(f)
        for line in f:
            h = line.split("\t", 1)[0]
            if re.fullmatch(r"[a-z]{3,12}", h):
                heads.append(h)
    known = set(heads)
    rng = random.Random(SEED)
    present = rng.sample(heads, count // 2)
    inflected = []
    while len(inflected) < count // 4:
        w = rng.choice(heads) + rng.choice(["s", "es", "ed", "ing", "er", "est"])
        if w not in known:
            inflected.append(w)
    absent = []
    while len(absent) < count - len(present) - len(inflected):
        w = "".join(rng.choice("bcdfghjklmnpqrstvwxz") for _ in range(rng.randint(5, 9)))
        if w not in known:
            absent.append(w)
    words = present + inflected + absent
    rng.shuffle(words)
    return words


def proc_kib(pid, file, key):
    with open(f"/proc/{pid}/{file}") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def dictd_latency(port, words):
    """Per-request latency (µs) of DEFINE, and the hit count. dictd answers
    in several small writes: delayed acknowledgements of the client would
    add 40 ms to each request, so they are turned off (TCP_QUICKACK) for a
    best case of dictd. A connection takes at most 2,000 queries."""
    times, found = [], 0
    for start in range(0, len(words), 1000):
        s = socket.create_connection(("127.0.0.1", port))
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        f = s.makefile("rb")
        f.readline()  # banner
        for w in words[start:start + 1000]:
            t0 = time.perf_counter()
            s.sendall(f"DEFINE * \"{w}\"\r\n".encode())
            while True:
                s.setsockopt(socket.IPPROTO_TCP, socket.TCP_QUICKACK, 1)
                line = f.readline()
                if not line:
                    raise RuntimeError("dictd closed the connection")
                if line[:3] in (b"250", b"552", b"550", b"501"):
                    break
            times.append((time.perf_counter() - t0) * 1e6)
            found += line.startswith(b"250")
        s.sendall(b"QUIT\r\n")
        s.close()
    return times, found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--dict-port", type=int, required=True)
    ap.add_argument("--dictd-pid", type=int, required=True)
    ap.add_argument("--out-json", required=True)
    ap.add_argument("--plot", required=True)
    a = ap.parse_args()

    work, binr = a.work, os.path.join(a.build, "bin")
    probe = os.path.join(binr, "quorvane-load-probe")
    tool = os.path.join(binr, "quorvane-glossary")
    env = dict(os.environ)
    words = make_words(os.path.join(work, "freedict-eng-deu.source.txt"))
    words_file = os.path.join(work, "words.txt")
    with open(words_file, "w", encoding="utf-8") as f:
        f.write("\n".join(words) + "\n")
    results = {"rounds": a.rounds, "words": len(words), "seed": SEED, "data": {},
               "load_average_at_start": os.getloadavg()}

    folders = {"utf16": os.path.join(work, "quorvane-utf16"), "codepage": os.path.join(work, "quorvane-cp")}
    for name, folder in folders.items():
        size = sum(os.path.getsize(os.path.join(folder, "data", g)) for g in os.listdir(os.path.join(folder, "data")))
        largest = max(os.path.getsize(os.path.join(folder, "data", g)) for g in os.listdir(os.path.join(folder, "data")))
        results["data"][name] = {"glossary_bytes": size, "largest_bytes": largest}

    # Per-word latency of the peers on the same 2,000 words.
    os.kill(a.dictd_pid, 0)  # still serving
    d_rounds = [dictd_latency(a.dict_port, words) for _ in range(a.rounds)]
    per_word = [min(r[0][i] for r in d_rounds) for i in range(len(words))]
    results["dictd_per_word"] = {
        "median_us": statistics.median(per_word),
        "p99_us": sorted(per_word)[int(0.99 * len(per_word))],
        "found": d_rounds[0][1],
        "idle_rss_MiB": proc_kib(a.dictd_pid, "status", "VmRSS") / 1024,
        "idle_pss_MiB": proc_kib(a.dictd_pid, "smaps_rollup", "Pss") / 1024,
    }
    # One-shot CLI lookups: the same 20 words for every program, every round.
    sample = words[:20]
    stardict = os.path.join(work, "stardict")
    programs = {
        "dict + dictd": lambda w: ["dict", "-h", "127.0.0.1", "-p", str(a.dict_port), w],
        "quorvane-glossary lookup": lambda w: [tool, "lookup", "--data-dir", folders["utf16"], w],
        "sdcv": lambda w: ["sdcv", "-n", "-x", "-e", "--data-dir", stardict, w],
    }
    for label, argv in programs.items():
        times = []
        for _ in range(a.rounds):
            for w in sample:
                t, _, _ = run_with_rusage(argv(w), env=env)
                times.append(t * 1e3)
        results.setdefault("oneshot", {})[label] = {"ms": summary(times), "peak_MiB": peak_of(argv(sample[0]), env)}

    # Loading passes, each in a fresh process; lookup latency on the loaded set.
    for name, folder in folders.items():
        rows = []
        for _ in range(a.rounds):
            _, _, out = run_with_rusage([probe, folder, words_file, "5"], env=env)
            rows.append(json.loads(out))
        size = results["data"][name]["glossary_bytes"]
        results[f"load_{name}"] = {
            "load_s": summary([r["load_s"] for r in rows]),
            "load_cpu_s": summary([r["load_cpu_s"] for r in rows]),
            "throughput_MBps": summary([size / 1e6 / r["load_s"] for r in rows]),
            "peak_MiB": summary([r["peak_kib"] / 1024 for r in rows]),
            "idle_rss_MiB": summary([r["rss_kib"] / 1024 for r in rows]),
            "idle_pss_MiB": summary([r["pss_kib"] / 1024 for r in rows]),
            "held_MB": rows[0]["held_bytes"] / 1e6,
            "lookup_median_us": summary([r["lookup_median_us"] for r in rows]),
            "lookup_p99_us": summary([r["lookup_p99_us"] for r in rows]),
            "found": rows[0]["found"],
        }

    # sdcv answers words read from its input one after another: its start-up
    # (an empty input) is taken off the time of the 2,000 words.
    batch = "\n".join(words).encode() + b"\n"
    sd_all, sd_empty, sd_peak = [], [], []
    for _ in range(a.rounds):
        t, _, out = run_with_rusage(["sdcv", "-x", "-e", "-j", "--data-dir", stardict], env=env, stdin_data=batch)
        sd_all.append(t)
        t0, _, _ = run_with_rusage(["sdcv", "-x", "-e", "-j", "--data-dir", stardict], env=env, stdin_data=b"")
        sd_empty.append(t0)
    sd_peak.append(peak_of(["sdcv", "-x", "-e", "-j", "--data-dir", stardict], env, batch))
    found = sum(1 for line in out.decode("utf-8", "replace").splitlines() if line.startswith("[{"))
    results["sdcv_per_word"] = {
        "mean_us": (statistics.median(sd_all) - statistics.median(sd_empty)) / len(words) * 1e6,
        "peak_MiB": statistics.median(sd_peak),
        "found": found,
    }

    results["load_average_at_end"] = os.getloadavg()
    with open(a.out_json, "w") as f:
        json.dump(results, f, indent=2)
    plot(results, a.plot)


def plot(r, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(2, 2, figsize=(12, 8))
    lu, lc = r["load_utf16"], r["load_codepage"]

    a0 = ax[0][0]
    labels = ["UTF-16 + WordNet", "code page + WordNet"]
    med = [lu["load_s"]["median"] * 1e3, lc["load_s"]["median"] * 1e3]
    mins = [lu["load_s"]["min"] * 1e3, lc["load_s"]["min"] * 1e3]
    a0.bar([0, 1], med, color=["#4a7ebb", "#7fb17f"], label="median")
    a0.scatter([0, 1], mins, color="black", zorder=3, label="minimum")
    if "load_cpu_s" in lu:
        cpu = [lu["load_cpu_s"]["median"] * 1e3, lc["load_cpu_s"]["median"] * 1e3]
        a0.scatter([0, 1], cpu, color="white", edgecolor="black", marker="D", zorder=3, label="CPU time, median")
    a0.axhline(400, color="#c44", ls="--", label="target UTF-16 (400 ms)")
    a0.axhline(250, color="#c84", ls=":", label="target code page (250 ms)")
    a0.set_xticks([0, 1], labels)
    a0.set_ylabel("ms")
    a0.set_title("LoadGlossaries, wall clock (shared machine)")
    a0.legend(fontsize=8)

    a1 = ax[0][1]
    names = ["peak", "idle RSS", "idle Pss"]
    vals = [lu["peak_MiB"]["median"], lu["idle_rss_MiB"]["median"], lu["idle_pss_MiB"]["median"]]
    a1.bar(names, vals, color="#4a7ebb", label="Quorvane (load probe)")
    d = r["dictd_per_word"]
    a1.bar(["dictd RSS", "dictd Pss"], [d["idle_rss_MiB"], d["idle_pss_MiB"]], color="#aaa", label="dictd server")
    a1.bar(["sdcv peak"], [r["sdcv_per_word"]["peak_MiB"]], color="#ccc", label="sdcv, 2,000 words")
    a1.axhline(4 * r["data"]["utf16"]["largest_bytes"] / 2**20, color="#c44", ls="--", label="4x largest file")
    a1.axhline(120 * 1e6 / 2**20, color="#c84", ls=":", label="idle target 120 MB")
    a1.set_ylabel("MiB")
    a1.set_title("Resident memory (UTF-16 + WordNet)")
    a1.legend(fontsize=8)
    a1.tick_params(axis="x", labelsize=8)

    a2 = ax[1][0]
    o = r["oneshot"]
    labs = list(o)
    a2.bar(labs, [o[k]["ms"]["median"] for k in labs], color=["#4a7ebb" if "quorvane" in k else "#aaa" for k in labs])
    a2.scatter(labs, [o[k]["ms"]["min"] for k in labs], color="black", zorder=3)
    a2.set_yscale("log")
    a2.set_ylabel("ms (log)")
    a2.set_title("One-shot CLI lookup (median bar, minimum dot)")

    a3 = ax[1][1]
    labs = ["Quorvane\n(in process)", "sdcv\n(mean, stdin)", "dictd\n(DEFINE, TCP)"]
    vals = [lu["lookup_median_us"]["median"], r["sdcv_per_word"]["mean_us"], d["median_us"]]
    a3.bar(labs, vals, color=["#4a7ebb", "#aaa", "#ccc"])
    a3.set_yscale("log")
    a3.set_ylabel("µs per word (log)")
    a3.set_title("Lookup latency, same 2,000 words, data loaded")
    for i, v in enumerate(vals):
        a3.text(i, v, f"{v:.2f}", ha="center", va="bottom", fontsize=8)

    fig.suptitle("Real-scale glossaries: FreeDict English-German + WordNet", fontsize=12)
    fig.tight_layout()
    fig.savefig(path, dpi=90)


if __name__ == "__main__":
    main()
