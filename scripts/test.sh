#!/usr/bin/env bash
# Installs what Quorvane needs, builds it, and runs every test with ctest:
# once in the normal build (with the end-to-end tests on a private X desktop
# and the Debian package) and once under AddressSanitizer + UBSan.
# Set QUORVANE_SKIP_SANITIZE=1 to run the normal build only, and
# QUORVANE_SKIP_FUZZ=1 to leave out the fuzz smoke run (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs="$(nproc)"

# The normal build also builds the .deb and checks that it installs (as root).
cmake --preset default -DQUORVANE_PACKAGE_TEST=ON >/dev/null
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"

# The fuzz targets: a smoke run of about a minute each, in a clang build of their own.
if [ "${QUORVANE_SKIP_FUZZ:-0}" != 1 ]; then
  bash scripts/fuzz.sh
fi

if [ "${QUORVANE_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset sanitize -j"$jobs"
fi
