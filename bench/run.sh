#!/usr/bin/env bash
# Configures the Release build with the benchmarks, builds them and runs them.
#   bench/run.sh [extra Google Benchmark options, e.g. --benchmark_filter=Lookup]
# BUILD_DIR picks the build folder (default: build-bench, as the "bench" preset).
# The console table goes to stdout; the JSON results to $BUILD_DIR/bench-results.json.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-bench}"
case "$build_dir" in /*) ;; *) build_dir="$root/$build_dir" ;; esac

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON >/dev/null
cmake --build "$build_dir" -j2 --target quorvane-bench >/dev/null

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
"$build_dir/bin/quorvane-bench" \
  --benchmark_out="$build_dir/bench-results.json" --benchmark_out_format=json \
  --benchmark_counters_tabular=true "$@"
echo "JSON results: $build_dir/bench-results.json"
