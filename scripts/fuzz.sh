#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (build-fuzz/, apart from
# the normal and the sanitizer builds), replays the seed corpora and the
# saved crash inputs (fuzz/regressions/<target>/) as regression tests, then
# fuzzes each target for QUORVANE_FUZZ_SECONDS (default 50). A crash fails
# the script; its input is kept in build-fuzz/crashes/ (add it to
# fuzz/regressions/<target>/ once fixed).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${QUORVANE_FUZZ_SECONDS:-50}"
build=build-fuzz
targets=(fuzz_glossary fuzz_map fuzz_ini fuzz_language_pack fuzz_codepage fuzz_dictionary fuzz_page_picture
         fuzz_keystream
         fuzz_glossary_index)
# The longest input of each target: small files stay small, so runs go to
# variety rather than to size.
declare -A max_len=([fuzz_glossary]=65536 [fuzz_map]=4096 [fuzz_ini]=8192 [fuzz_language_pack]=16384
                    [fuzz_codepage]=4096 [fuzz_dictionary]=16384 [fuzz_page_picture]=4096
                    [fuzz_keystream]=1024
                    [fuzz_glossary_index]=8192)

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CXX=clang++ cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$build/crashes"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Glossaries read in the code page the default installation uses.
export QUORVANE_CODEPAGE=

for t in "${targets[@]}"; do
  seeds="fuzz/corpus/$t"
  work="$build/corpus/$t"
  mkdir -p "$work"
  # Regressions first: every saved input must run clean.
  replay=("$seeds")
  if [ -d "fuzz/regressions/$t" ]; then replay+=("fuzz/regressions/$t"); fi
  "$build/$t" -runs=0 "${replay[@]}" >"$build/$t.replay.log" 2>&1 ||
    { cat "$build/$t.replay.log"; echo "fuzz: $t fails on a saved input" >&2; exit 1; }

  # New inputs go to the work corpus; the seeds in the repository stay as they are.
  "$build/$t" "$work" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${max_len[$t]:-65536}" -artifact_prefix="$build/crashes/$t-" -print_final_stats=1 >"$build/$t.log" 2>&1 ||
    { tail -n 60 "$build/$t.log"; echo "fuzz: $t found a crash (input in $build/crashes/)" >&2; exit 1; }
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'cov: [0-9]*' "$build/$t.log" | tail -n 1 || true)
  echo "fuzz: $t clean: $runs runs in ${seconds}s, $cov"
done
