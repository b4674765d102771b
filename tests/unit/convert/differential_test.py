#!/usr/bin/env python3
"""Converted Debian dictionaries against dictd itself.

For FreeDict English-German, English-Turkish and WordNet: converts each with
quorvane-glossary, starts a private dictd on the same files, and for 150
headwords a dictionary (random, fixed seed) checks that the glossary's lookup
finds the articles `dict` gets from dictd: every word of dictd's articles is in
the entry (or in the entries it points to), and the entry holds no word that
is in none of them. A StarDict copy of each dictionary, written here from the
dictd files, must convert to the same glossary bytes.

Exit 77 (skipped) when dictd, dict or the dictionaries are not installed.
"""
import argparse
import gzip
import html
import os
import random
import re
import socket
import struct
import subprocess
import sys
import tempfile
import time

DICTD_DIR = "/usr/share/dictd"
DICTIONARIES = ["freedict-eng-deu", "freedict-eng-tur", "wn"]
SAMPLE = 150
SEED = 12
B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
# Words of the dictd layout that the glossary spells differently or drops.
LAYOUT_WORDS = {"note", "synonym", "synonyms", "antonym", "antonyms", "see", "also"}
# Words the converter adds: genders, and the names of pointer lines.
ADDED_WORDS = {"n", "m", "f", "pl", "main", "entry", "also", "in", "see", "synonym", "synonyms"}


def number(digits):
    value = 0
    for c in digits:
        value = value * 64 + B64.index(c)
    return value


def is_metadata(key):
    return key.startswith("00-database-") or key.startswith("00database")


def read_index(name):
    items = []
    with open(os.path.join(DICTD_DIR, name + ".index"), encoding="utf-8") as f:
        for line in f:
            key, offset, size = line.rstrip("\n").split("\t")[:3]
            items.append((key, number(offset), number(size)))
    return items


def dictd_text(name):
    with gzip.open(os.path.join(DICTD_DIR, name + ".dict.dz"), "rb") as f:
        return f.read()


def short_name(items, text):
    for key, offset, size in items:
        if key in ("00-database-short", "00databaseshort"):
            for line in text[offset:offset + size].decode("utf-8").splitlines():
                line = line.strip()
                if line and not is_metadata(line):
                    return line
    return ""


def write_stardict(folder, name, items, text, compressed):
    """The dictd data as StarDict: the same article bytes, offsets and keys."""
    entries = [i for i in items if not is_metadata(i[0])]
    idx = b"".join(k.encode("utf-8") + b"\0" + struct.pack(">II", o, s) for k, o, s in entries)
    ifo = ("StarDict's dict ifo file\nversion=2.4.2\nwordcount=%d\nidxfilesize=%d\nbookname=%s\n"
           "sametypesequence=m\n" % (len(entries), len(idx), short_name(items, text)))
    base = os.path.join(folder, name)
    with open(base + ".ifo", "w", encoding="utf-8") as f:
        f.write(ifo)
    if compressed:
        with gzip.open(base + ".idx.gz", "wb") as f:
            f.write(idx)
        with gzip.open(base + ".dict.dz", "wb") as f:
            f.write(text)
    else:
        with open(base + ".idx", "wb") as f:
            f.write(idx)
        with open(base + ".dict", "wb") as f:
            f.write(text)
    return base + ".ifo"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_dictd(folder, port, names=DICTIONARIES):
    """A private dictd on loopback serving the named dictionaries of DICTD_DIR."""
    conf = os.path.join(folder, "dictd.conf")
    with open(conf, "w") as f:
        f.write("global {\n  listen_to 127.0.0.1\n  port %d\n}\n" % port)
        for name in names:
            f.write('database %s { data "%s/%s.dict.dz"\n  index "%s/%s.index" }\n'
                    % (name, DICTD_DIR, name, DICTD_DIR, name))
    os.chmod(conf, 0o644)
    server = subprocess.Popen(["dictd", "-c", conf, "--debug", "nodetach", "-p", str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 20
    while time.time() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return server
        except OSError:
            time.sleep(0.2)
    server.kill()
    raise SystemExit("dictd did not start on port %d" % port)


def dict_articles(word, database, port):
    out = subprocess.run(["dict", "-h", "127.0.0.1", "-p", str(port), "-d", database, word],
                         capture_output=True, text=True).stdout
    articles, current = [], None
    for line in out.splitlines():
        if re.match(r"^From .* \[%s\]:$" % re.escape(database), line):
            current = []
            articles.append(current)
        elif current is not None:
            current.append(line[2:] if line.startswith("  ") else line)
    return ["\n".join(a).strip() for a in articles]


def words_of(text):
    return {w for w in re.findall(r"\w+", text.lower()) if not w.isdigit()}


def glossary_words(fields):
    return words_of(html.unescape(" ".join(fields).replace("<br>", " ")))


def lookup(tool, data_dir, words, env):
    out = subprocess.run([tool, data_dir], input="\n".join(words) + "\n", capture_output=True, text=True,
                         env=env, check=True).stdout
    hits = {}
    for line in out.splitlines():
        parts = line.split("\t")
        hits.setdefault(parts[0], [])
        if len(parts) == 5:
            hits[parts[0]].append(parts[2:])
    return hits


def pointed_names(fields):
    names = []
    for line in fields[2].split("<br>"):
        for label in ("Main entry: ", "Also in: "):
            if line.startswith(label):
                names += [html.unescape(n) for n in line[len(label):].split(", ")]
    return names


def sample_words(items, allchars):
    keys = [k for k, _, _ in items if not is_metadata(k)]
    def norm(k):
        k = k.lower()
        return k if allchars else " ".join(re.sub(r"[^\w ]", "", k).split())
    groups = {}
    for k in keys:
        groups.setdefault(norm(k), set()).add(k.lower())
    # Keys dictd matches together with differently spelled ones are left out.
    eligible = sorted({k for k in keys if k == k.strip() and "  " not in k and len(groups[norm(k)]) == 1})
    return random.Random(SEED).sample(eligible, SAMPLE)


def check_dictionary(name, args, port, folder, env):
    items = read_index(name)
    text = dictd_text(name)
    data_dir = os.path.join(folder, "data-" + name)
    os.makedirs(os.path.join(data_dir, "data"))
    glossary = os.path.join(data_dir, "data", name + ".glossary")
    subprocess.run([args.tool, "convert", os.path.join(DICTD_DIR, name + ".index"), glossary], check=True)
    with open(os.path.join(data_dir, "dbMap.mp"), "w") as f:
        f.write("data\\%s.glossary|" % name)

    failures = []
    stardict_dir = os.path.join(folder, "stardict-" + name)
    os.makedirs(stardict_dir)
    ifo = write_stardict(stardict_dir, name, items, text, compressed=(name == "freedict-eng-tur"))
    stardict_glossary = os.path.join(stardict_dir, name + ".glossary")
    subprocess.run([args.tool, "convert", ifo, stardict_glossary], check=True)
    with open(glossary, "rb") as a, open(stardict_glossary, "rb") as b:
        if a.read() != b.read():
            failures.append("%s: the StarDict copy converts to a different glossary" % name)

    allchars = any(k == "00-database-allchars" for k, _, _ in items)
    words = sample_words(items, allchars)
    hits = lookup(args.lookup, data_dir, words, env)
    pointed = sorted({n for w in words for h in hits.get(w, []) for n in pointed_names(h)})
    pointed_hits = lookup(args.lookup, data_dir, pointed, env) if pointed else {}

    for word in words:
        articles = dict_articles(word, name, port)
        entry = hits.get(word, [])
        if not articles:
            failures.append("%s %r: dictd has no article" % (name, word))
            continue
        if len(entry) != 1:
            failures.append("%s %r: %d glossary hits" % (name, word, len(entry)))
            continue
        own = glossary_words(entry[0])
        reachable = set(own)
        for n in pointed_names(entry[0]):
            for h in pointed_hits.get(n, []):
                reachable |= glossary_words(h)
        plain = [re.sub(r"<[^>]*>", " ", a).replace("{", "").replace("}", "") for a in articles]
        needed = set().union(*(words_of(a) for a in plain)) - LAYOUT_WORDS - words_of(word)
        everything = set().union(*(words_of(a) for a in articles)) | ADDED_WORDS | words_of(word)
        missing = needed - reachable
        extra = own - everything - {w for n in pointed_names(entry[0]) for w in words_of(n)}
        if missing or extra:
            failures.append("%s %r: missing %s, extra %s" % (name, word, sorted(missing)[:8], sorted(extra)[:8]))
    return len(words), failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--lookup", required=True)
    args = parser.parse_args()
    needed = ["/usr/sbin/dictd", "/usr/bin/dict"] + [
        os.path.join(DICTD_DIR, n + ext) for n in DICTIONARIES for ext in (".index", ".dict.dz")]
    absent = [p for p in needed if not os.path.exists(p)]
    if absent:
        print("skipped: not installed: " + ", ".join(absent))
        return 77

    with tempfile.TemporaryDirectory(prefix="qv-differential-") as folder:
        os.chmod(folder, 0o755)  # dictd reads its configuration after dropping its rights
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"))
        port = free_port()
        server = start_dictd(folder, port)
        try:
            total, failures = 0, []
            for name in DICTIONARIES:
                checked, failed = check_dictionary(name, args, port, folder, env)
                total += checked
                failures += failed
        finally:
            server.terminate()
            server.wait(timeout=10)
    for f in failures[:20]:
        print("FAIL " + f)
    print("%d headwords compared, %d failures" % (total, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
