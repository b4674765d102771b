#!/usr/bin/env python3
"""The folder-layer check finds an upward include and accepts downward ones."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check_layers.py")

CASES = [
    # (file, its include, expected exit status)
    ("src/main/forms/frm_x.cpp", "main/popup/window/popup_window.h", 1),
    ("src/main/forms/frm_x.cpp", "main/app/frm_main.h", 1),
    ("src/common/x.cpp", "main/glossary/lookup.h", 1),
    ("src/main/app/x.cpp", "main/forms/program_host.h", 0),
    ("src/main/popup/window/x.cpp", "main/popup/layout/popup_layout.h", 0),
    ("src/main/glossary/x.cpp", "component/decipherer.h", 0),
]


def run_case(source, include):
    with tempfile.TemporaryDirectory() as root:
        path = pathlib.Path(root, source)
        path.parent.mkdir(parents=True)
        path.write_text(f'#include "{include}"\n')
        return subprocess.run([sys.executable, str(CHECK), root], capture_output=True).returncode


failures = [(s, i, want, got) for s, i, want in CASES if (got := run_case(s, i)) != want]
for source, include, want, got in failures:
    print(f"{source} including {include}: exit {got}, expected {want}")
sys.exit(1 if failures else 0)
