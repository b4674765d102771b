#!/usr/bin/env bash
# Installs what Quorvane needs, builds it, and starts it on your X display.
# Without a display it says so and shows a lookup in the sample glossary with
# the command-line tool instead.
#   scripts/run.sh [WORD]     (WORD is only used without a display)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Starting Quorvane on display $DISPLAY (it lives in the tray)."
  exec build/bin/quorvane
fi

word="${1:-houses}"
echo "No X display is reachable (DISPLAY=${DISPLAY:-unset}), so the pop-up dictionary cannot start here."
echo "Looking up \"$word\" in the sample glossary with quorvane-glossary instead:"
exec build/bin/quorvane-glossary lookup --data-dir build/sample-data "$word"
