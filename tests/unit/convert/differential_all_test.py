#!/usr/bin/env python3
"""Every headword of converted Debian dictionaries against dictd itself.

Converts each named dictionary with quorvane-glossary, starts a private dictd
on the same files, and for every headword of the index looks it up twice: in
the glossary with the program's own lookup (lookup_batch, all words in one
run) and in dictd with DEFINE (all words over one connection). The entry must
hold the articles dictd gives: every word of them is in the entry or in the
entries it points to ("Main entry:", "Also in:"), and the entry holds no word
that is in none of them. Prints the number of differences per dictionary and
the first ones; exits 1 when there are any.

  differential_all_test.py --tool quorvane-glossary --lookup lookup_batch foldoc jargon

Exit 77 (skipped) when dictd, dict or a named dictionary is not installed.
"""
import argparse
import html
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import differential_test as d  # noqa: E402  (the shared index reading and comparison)

# Words of the dictd layout that the glossary drops: GCIDE's source marks.
SOURCE_MARK_WORDS = {"webster", "pjc", "wordnet", "century"}
# GCIDE's ASCII accent codes ("l[i^]ft", "b[=o]k", "[ae]") as their letters.
ACCENT_CODE = re.compile(r"\[(?:[=.\"'`^~,]|\\')?([A-Za-z]{1,2})[\^~]?\]")


def plain_words(text):
    """Words without accents: the glossary writes "lĭft" where dictd has "l[i^]ft"."""
    text = ACCENT_CODE.sub(r"\1", text)
    text = "".join(c for c in unicodedata.normalize("NFKD", text) if not unicodedata.combining(c))
    return d.words_of(text)


def glossary_words(fields):
    return plain_words(html.unescape(" ".join(fields).replace("<br>", " ")))


def dict_word(word):
    """A word as dictd reads it: in double quotes (a backslash in them is a
    backslash), or, when it holds a double quote, with backslash escapes."""
    if '"' not in word:
        return '"%s"' % word
    return re.sub(r'([\\"\' ])', r"\\\1", word)


class DictConnection:
    """A connection to dictd; DEFINE commands sent in batches (RFC 2229 pipelining)."""

    BATCH = 200
    # dictd ends a connection after 2000 commands: a fresh one before that.
    COMMANDS_PER_CONNECTION = 1800

    def __init__(self, port):
        self.port = port
        self.sock = None
        self._connect()

    def _connect(self):
        if self.sock:
            self.close()
        self.sock = socket.create_connection(("127.0.0.1", self.port), timeout=60)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.file = self.sock.makefile("rb")
        self.commands = 0
        self._line()  # 220 banner

    def _line(self):
        line = self.file.readline()
        if not line:
            raise SystemExit("dictd closed the connection")
        return line.decode("utf-8", "replace").rstrip("\r\n")

    def _answer(self):
        articles = []
        while True:
            line = self._line()
            code = line[:3]
            if code == "151":
                body = []
                while True:
                    text = self._line()
                    if text == ".":
                        break
                    body.append(text[1:] if text.startswith("..") else text)
                articles.append("\n".join(body).strip())
            elif code != "150":
                return articles  # 250 ok, 552 no match, or an error

    def define_all(self, database, words):
        """{word: [article, ...]} for every word."""
        answers = {}
        for start in range(0, len(words), self.BATCH):
            batch = words[start:start + self.BATCH]
            if self.commands + len(batch) > self.COMMANDS_PER_CONNECTION:
                self._connect()
            self.commands += len(batch)
            commands = "".join("DEFINE %s %s\r\n" % (database, dict_word(w)) for w in batch)
            self.sock.sendall(commands.encode("utf-8"))
            for w in batch:
                answers[w] = self._answer()
        return answers

    def close(self):
        self.sock.sendall(b"QUIT\r\n")
        self.sock.close()
        self.sock = None


def pointed_names(fields, known):
    """The names after "Main entry:" and "Also in:"; a name may itself hold ", "
    ("apple computer, inc."): the longest run of pieces that names an entry."""
    names = []
    for line in fields[2].split("<br>"):
        for label in ("Main entry: ", "Also in: "):
            if not line.startswith(label):
                continue
            pieces = [html.unescape(n) for n in line[len(label):].split(", ")]
            i = 0
            while i < len(pieces):
                j = next((j for j in range(len(pieces), i, -1) if ", ".join(pieces[i:j]) in known), i + 1)
                names.append(", ".join(pieces[i:j]))
                i = j
    return names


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


def check_dictionary(name, args, connection, folder, env):
    items = d.read_index(name)
    data_dir = os.path.join(folder, "data-" + name)
    os.makedirs(os.path.join(data_dir, "data"))
    glossary = os.path.join(data_dir, "data", name + ".glossary")
    converted = subprocess.run([args.tool, "convert", os.path.join(d.DICTD_DIR, name + ".index"), glossary],
                               capture_output=True, text=True)
    if converted.returncode != 0:
        return 0, ["%s: conversion failed: %s" % (name, converted.stderr.strip())]
    left_out = [line for line in converted.stderr.splitlines() if "left out:" in line]
    with open(os.path.join(data_dir, "dbMap.mp"), "w") as f:
        f.write("data\\%s.glossary|" % name)

    # Every headword as a reader would type it (blanks at the ends are not
    # typed); dictd is asked for the index keys themselves.
    keys = {}
    for k, _, _ in items:
        if not d.is_metadata(k) and k.strip() and "\n" not in k:
            keys.setdefault(k.strip(), set()).add(k)
    words = sorted(keys)
    hits = lookup(args.lookup, data_dir, words, env)
    known = set(hits)
    pointed = sorted({n for w in words for h in hits.get(w, []) for n in pointed_names(h, known)} - known)
    pointed_hits = dict(hits)
    if pointed:
        pointed_hits.update(lookup(args.lookup, data_dir, pointed, env))

    differences = ["%s: %s" % (name, line) for line in left_out]
    all_keys = sorted({k for ks in keys.values() for k in ks})
    answers = connection.define_all(name, all_keys)
    for word in words:
        articles = []
        for k in sorted(keys[word]):
            articles += [a for a in answers[k] if a not in articles]
        entry = hits.get(word, [])
        if not articles:
            differences.append("%s %r: dictd has no article" % (name, word))
            continue
        if len(entry) != 1:
            differences.append("%s %r: %d glossary hits" % (name, word, len(entry)))
            continue
        own = glossary_words(entry[0])
        reachable = set(own)
        names = pointed_names(entry[0], known)
        for n in names:
            for h in pointed_hits.get(n, []):
                reachable |= glossary_words(h)
        plain = [re.sub(r"<[^>]*>", " ", a).replace("{", "").replace("}", "") for a in articles]
        needed = (set().union(*(plain_words(a) for a in plain)) - d.LAYOUT_WORDS - SOURCE_MARK_WORDS
                  - plain_words(word))
        # "{grinder}s" is "grinders" once the cross-reference braces go.
        everything = (set().union(*(plain_words(a) for a in articles + plain)) | d.ADDED_WORDS
                      | plain_words(word))
        missing = needed - reachable
        extra = own - everything - {w for n in names for w in plain_words(n)}
        if missing or extra:
            differences.append("%s %r: missing %s, extra %s" % (name, word, sorted(missing)[:8], sorted(extra)[:8]))
    return len(words), differences


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--lookup", required=True)
    parser.add_argument("--show", type=int, default=20, help="differences printed per dictionary")
    parser.add_argument("dictionaries", nargs="+")
    args = parser.parse_args()
    needed = ["/usr/sbin/dictd"] + [
        os.path.join(d.DICTD_DIR, n + ext) for n in args.dictionaries for ext in (".index", ".dict.dz")]
    absent = [p for p in needed if not os.path.exists(p)]
    if absent:
        print("skipped: not installed: " + ", ".join(absent))
        return 77

    failed = False
    with tempfile.TemporaryDirectory(prefix="qv-differential-all-") as folder:
        os.chmod(folder, 0o755)  # dictd reads its configuration after dropping its rights
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"))
        port = d.free_port()
        server = d.start_dictd(folder, port, args.dictionaries)
        try:
            connection = DictConnection(port)
            for name in args.dictionaries:
                started = time.time()
                checked, differences = check_dictionary(name, args, connection, folder, env)
                for line in differences[:args.show]:
                    print("DIFF " + line)
                print("%s: %d headwords compared, %d differences (%.0f s)"
                      % (name, checked, len(differences), time.time() - started))
                sys.stdout.flush()
                failed = failed or bool(differences)
            connection.close()
        finally:
            server.terminate()
            server.wait(timeout=10)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
