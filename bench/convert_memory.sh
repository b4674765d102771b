#!/usr/bin/env bash
# Peak memory and wall time of `quorvane-glossary convert` on large inputs:
# FreeDict English-German and German-English (Debian's dict-freedict-eng-deu
# and dict-freedict-deu-eng) and a generated StarDict dictionary of 1,000,000
# entries (bench/make_stardict.py). Medians of ROUNDS runs (default 3) of
# /usr/bin/time: "Maximum resident set size" and the elapsed time.
#   bench/convert_memory.sh [ROUNDS]
# TOOL: the quorvane-glossary to measure (default: built in BUILD_DIR, default
# build-bench). BASELINE: another quorvane-glossary, measured alike, whose
# glossaries must be byte for byte the same. WORK_DIR: inputs and outputs
# (default $BUILD_DIR/convert-memory). Installs the Debian packages it needs
# when run as root.
set -euo pipefail

rounds="${1:-3}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-bench}"
case "$build_dir" in /*) ;; *) build_dir="$root/$build_dir" ;; esac
work="${WORK_DIR:-$build_dir/convert-memory}"
packages=(dict-freedict-eng-deu dict-freedict-deu-eng)

missing=()
for p in "${packages[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then echo "missing packages (install as root): ${missing[*]}" >&2; exit 1; fi
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

tool="${TOOL:-}"
if [[ -z "$tool" ]]; then
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON >/dev/null
  cmake --build "$build_dir" -j2 --target quorvane-glossary >/dev/null
  tool="$build_dir/bin/quorvane-glossary"
fi

mkdir -p "$work"
[[ -s "$work/generated/generated.ifo" ]] || python3 "$root/bench/make_stardict.py" "$work/generated" 1000000
inputs=(
  "English-German:/usr/share/dictd/freedict-eng-deu.index"
  "German-English:/usr/share/dictd/freedict-deu-eng.index"
  "StarDict-1M:$work/generated/generated.ifo"
)

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# measure LABEL TOOL: one line per input, "peak MB" and "seconds" medians.
measure() {
  local label="$1" program="$2"
  for entry in "${inputs[@]}"; do
    local name="${entry%%:*}" source="${entry#*:}" out="$work/$label-${entry%%:*}.glossary"
    local peaks=() times=()
    for ((r = 0; r < rounds; r++)); do
      rm -f "$out"
      /usr/bin/time -f "%M %e" -o "$work/time.txt" "$program" convert "$source" "$out"
      read -r kb seconds <"$work/time.txt"
      peaks+=("$((kb / 1024))")
      times+=("$seconds")
    done
    printf '%-10s %-16s %8s MB %8s s  (%s MB output)\n' "$label" "$name" \
      "$(printf '%s\n' "${peaks[@]}" | median)" "$(printf '%s\n' "${times[@]}" | median)" \
      "$(($(stat -c %s "$out") / 1000000))"
  done
}

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Medians of $rounds runs: peak resident memory and wall time"
if [[ -n "${BASELINE:-}" ]]; then
  measure baseline "$BASELINE"
fi
measure tool "$tool"
if [[ -n "${BASELINE:-}" ]]; then
  for entry in "${inputs[@]}"; do
    name="${entry%%:*}"
    cmp -s "$work/baseline-$name.glossary" "$work/tool-$name.glossary" \
      && echo "$name: the same bytes as the baseline" \
      || { echo "$name: DIFFERENT bytes from the baseline" >&2; exit 1; }
  done
fi
