#!/usr/bin/env python3
"""Checks that every #include between the project's folders runs downwards.

Each source file belongs to the first folder of LAYERS that its path starts
with; each project include ("folder/file.h") names the folder it comes from.
An include is allowed when the included folder is the file's own or is listed
among the folders it may use. Exit status 1 lists every edge that is not.
"""
import pathlib
import re
import sys

# Folder -> folders it may include from (its own is always allowed). Listed
# from the bottom up: every folder uses only folders above it in this table.
LAYERS = {
    "src/common": [],
    "src/component": ["src/common"],
    "src/cipher": ["src/common", "src/component"],
    "src/main/glossary": ["src/common", "src/component"],
    # Dictionary converters (dictd, StarDict) write glossaries with the cipher.
    "src/convert": ["src/common", "src/cipher"],
    "src/main/language": ["src/common"],
    "src/main/settings": ["src/common"],
    "src/x11": ["src/common"],
    "src/main/platform": ["src/common", "src/x11"],
    "src/main/popup": ["src/common", "src/main/glossary", "src/main/language", "src/main/settings",
                       "src/main/platform"],
    # The glossary-file codec (plain text, RC4 under the built-in key) is the
    # tool's; the importer checks files with it.
    "tools": ["src/common", "src/component", "src/cipher", "src/convert", "src/main/glossary", "src/main/settings"],
    # Installing glossaries (checks, dictionary conversion, copy and map entry),
    # shared by the importer program and the glossary manager.
    "src/import": ["src/common", "src/convert", "src/main/glossary", "src/main/settings", "tools"],
    "src/main/forms": ["src/common", "src/main/glossary", "src/main/language", "src/main/settings",
                       "src/main/platform", "src/convert", "src/import"],
    "src/main/app": ["src/common", "src/component", "src/main/glossary", "src/main/language",
                     "src/main/settings", "src/main/platform", "src/main/popup", "src/main/forms"],
    "src/importer": ["src/common", "src/convert", "src/import", "src/main/glossary", "src/main/settings", "src/x11",
                     "tools"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(relative_path):
    """The LAYERS folder a project path lies in (longest match), or None."""
    best = None
    for folder in LAYERS:
        if relative_path == folder or relative_path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def include_folder(include):
    """The LAYERS folder an include names: "main/x/y.h" is src/main/x, "tools/..." is tools."""
    for candidate in ("src/" + include, include):
        folder = folder_of(candidate)
        if folder:
            return folder
    return None  # a file beside the includer, or a system header in quotes


def upward_edges(root):
    edges = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        own = folder_of(relative)
        if own is None:
            continue
        for include in INCLUDE.findall(path.read_text(errors="replace")):
            target = include_folder(include)
            if target is None or target == own or target in LAYERS[own]:
                continue
            edges.append(f"{relative}: includes {include} ({own} -> {target})")
    return edges


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    edges = upward_edges(root)
    for edge in edges:
        print(edge)
    if edges:
        print(f"{len(edges)} include(s) against the folder layers", file=sys.stderr)
        return 1
    print("every include follows the folder layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
