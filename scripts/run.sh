#!/usr/bin/env bash
# Installs what Quorvane needs, builds it, and starts it: for now the glossary
# tool looking a word up in the bundled English-German sample glossary.
#   scripts/run.sh [WORD]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"

word="${1:-houses}"
echo "Looking up \"$word\" in the sample glossary:"
exec build/bin/quorvane-glossary lookup --data-dir build/sample-data "$word"
