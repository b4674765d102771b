#!/usr/bin/env python3
"""Turns Debian's dictd databases into the same data for each program of the
benchmark: a Quorvane glossary source (built with `quorvane-glossary build`)
and a StarDict dictionary for sdcv. dictd serves the original files.

  convert.py DICTD_NAME TITLE LANGUAGE OUT_DIR

Entries sharing a headword become one entry: field 1 the definitions joined
with "; ", field 2 the pronunciation when the definitions give one. Writes
OUT_DIR/NAME.source.txt, OUT_DIR/NAME.encoding ("codepage" or "utf16"; for
"utf16" also NAME.cp1252.source.txt, the code-page form with "?" for what
Windows-1252 lacks) and
OUT_DIR/stardict/NAME.{ifo,idx,dict}; prints the entry count.
"""
import gzip
import os
import re
import struct
import sys

B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def b64(s):
    n = 0
    for c in s:
        n = n * 64 + B64.index(c)
    return n


def clean(text):
    # "%" and "|" separate entries and fields in a glossary; tabs and line
    # breaks separate columns and lines in its source.
    text = text.replace("%", " percent").replace("|", "/")
    return re.sub(r"\s+", " ", text).strip()


def entries(name):
    data = gzip.open(f"/usr/share/dictd/{name}.dict.dz").read()
    grouped = {}
    with open(f"/usr/share/dictd/{name}.index", encoding="utf-8") as index:
        for line in index:
            head, off, length = line.rstrip("\n").split("\t")[:3]
            if head.startswith("00-database") or head.startswith("00database"):
                continue
            body = data[b64(off):b64(off) + b64(length)].decode("utf-8")
            first, _, rest = body.partition("\n")
            pron = ""
            m = re.match(r"^.*?/([^/]+)/\s*$", first)
            if m:
                pron = m.group(1)
            grouped.setdefault(head, [[], ""])
            entry = grouped[head]
            entry[0].append(clean(rest))
            entry[1] = entry[1] or clean(pron)
    return [(clean(h), "; ".join(d for d in defs if d), pron) for h, (defs, pron) in grouped.items() if clean(h)]


def fits_cp1252(text):
    try:
        text.encode("cp1252")
        return True
    except UnicodeEncodeError:
        return False


def stardict_key(word):
    # sdcv's order: ASCII case-insensitive first, then byte order.
    b = word.encode("utf-8")
    return (b.lower(), b)


def main():
    name, title, language, out = sys.argv[1:5]
    items = entries(name)
    os.makedirs(os.path.join(out, "stardict"), exist_ok=True)
    lines = [title, language] + [f"{h}\t{d}\t{p}\t" for h, d, p in items]
    source = "\n".join(lines) + "\n"
    with open(os.path.join(out, f"{name}.source.txt"), "w", encoding="utf-8") as f:
        f.write(source)
    codepage = fits_cp1252(source)
    with open(os.path.join(out, f"{name}.encoding"), "w") as f:
        f.write("codepage\n" if codepage else "utf16\n")
    if not codepage:
        # The code-page form of the same data: characters Windows-1252 lacks become "?".
        with open(os.path.join(out, f"{name}.cp1252.source.txt"), "w", encoding="utf-8") as f:
            f.write(source.encode("cp1252", "replace").decode("cp1252"))

    # StarDict: plain text articles ("m"), the index sorted as sdcv searches it.
    dict_bytes = bytearray()
    idx = []
    for h, d, p in items:
        article = (d + ("\n" + p if p else "")).encode("utf-8")
        idx.append((h, len(dict_bytes), len(article)))
        dict_bytes += article
    idx.sort(key=lambda e: stardict_key(e[0]))
    idx_bytes = bytearray()
    for h, off, length in idx:
        idx_bytes += h.encode("utf-8") + b"\0" + struct.pack(">II", off, length)
    base = os.path.join(out, "stardict", name)
    with open(base + ".dict", "wb") as f:
        f.write(dict_bytes)
    with open(base + ".idx", "wb") as f:
        f.write(idx_bytes)
    with open(base + ".ifo", "w", encoding="utf-8") as f:
        f.write("StarDict's dict ifo file\nversion=2.4.2\n"
                f"wordcount={len(idx)}\nidxfilesize={len(idx_bytes)}\nbookname={title}\n"
                "sametypesequence=m\n")
    print(len(items))


if __name__ == "__main__":
    main()
