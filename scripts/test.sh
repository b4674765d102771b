#!/usr/bin/env bash
# Installs what Quorvane needs, builds it, and runs every test with ctest:
# once in the release build that README.md's "From source" commands make
# (with the end-to-end tests on a private X desktop and the Debian package),
# then a fuzz smoke run, then once more under AddressSanitizer + UBSan.
# Warnings are errors here (QUORVANE_WERROR=1), as for developers.
# Set QUORVANE_SKIP_SANITIZE=1 to run the release build only, and
# QUORVANE_SKIP_FUZZ=1 to leave out the fuzz smoke run (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
export QUORVANE_WERROR=1

bash scripts/install-deps.sh
jobs="$(nproc)"

# README.md's commands, as a user runs them; then the package test (as root).
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j"$(nproc)"
cmake -S . -B build-release -DQUORVANE_PACKAGE_TEST=ON >/dev/null
cmake --build build-release -j"$jobs"
ctest --test-dir build-release --output-on-failure -j"$jobs"

# The fuzz targets: a smoke run of about a minute each, in a clang build of their own.
if [ "${QUORVANE_SKIP_FUZZ:-0}" != 1 ]; then
  bash scripts/fuzz.sh
fi

if [ "${QUORVANE_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset sanitize -j"$jobs"
fi
