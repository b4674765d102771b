#!/usr/bin/env python3
"""Writes a StarDict dictionary of N generated entries, for conversion benchmarks.

    bench/make_stardict.py FOLDER [N [K]]     (default 1000000 entries, no synonyms)

FOLDER/generated.ifo, .idx and .dict: headwords "word0000123" in index order,
each with a short plain-text article of two numbered definitions, so a million
entries make about 110 MB of article text. With K, every K-th entry also gets
a synonym "Alias0000123" in FOLDER/generated.syn.
"""
import os
import struct
import sys


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    synonymEvery = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    os.makedirs(folder, exist_ok=True)
    stem = os.path.join(folder, "generated")
    offset = 0
    with open(stem + ".dict", "wb") as text, open(stem + ".idx", "wb") as index:
        for k in range(count):
            word = "word%07d" % k
            article = ("%s\n1. the first sense of entry %d, with a few words more\n"
                       "2. a second sense; see also word%07d\n" % (word, k, (k * 7919) % count)).encode()
            text.write(article)
            index.write(word.encode() + b"\0" + struct.pack(">II", offset, len(article)))
            offset += len(article)
    if synonymEvery:
        with open(stem + ".syn", "wb") as syn:
            for k in range(0, count, synonymEvery):
                syn.write(b"Alias%07d\0" % k + struct.pack(">I", k))
    with open(stem + ".ifo", "w", encoding="utf-8") as ifo:
        ifo.write("StarDict's dict ifo file\nversion=2.4.2\n")
        ifo.write("wordcount=%d\nidxfilesize=%d\n" % (count, os.path.getsize(stem + ".idx")))
        ifo.write("bookname=Generated %d\nsametypesequence=m\n" % count)
        if synonymEvery:
            ifo.write("synwordcount=%d\n" % len(range(0, count, synonymEvery)))


if __name__ == "__main__":
    main()
