#!/usr/bin/env bash
# Peak memory and wall time of `quorvane-glossary convert` on large inputs:
# FreeDict English-German and German-English (Debian's dict-freedict-eng-deu
# and dict-freedict-deu-eng) and a generated StarDict dictionary of 1,000,000
# entries (bench/make_stardict.py). Medians of ROUNDS runs (default 3) of
# /usr/bin/time: "Maximum resident set size", the elapsed time and the CPU
# time.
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

# One run: "peak-MiB wall-seconds cpu-seconds" of PROGRAM converting SOURCE to OUT.
run() {
  rm -f "$3"
  /usr/bin/time -f "%M %e %U %S" -o "$work/time.txt" "$1" convert "$2" "$3"
  awk '{printf "%d %s %.2f\n", $1 / 1024, $2, $3 + $4}' "$work/time.txt"
}

# The programs' runs alternate, so that the load of a shared machine falls
# on both alike. One line per program and input: medians of peak resident
# memory (MiB), wall time and CPU time (user + system).
labels=(tool)
programs=("$tool")
if [[ -n "${BASELINE:-}" ]]; then labels=(baseline tool); programs=("$BASELINE" "$tool"); fi

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Medians of $rounds runs: peak resident memory, wall time, CPU time (user + system)"
for entry in "${inputs[@]}"; do
  name="${entry%%:*}" source="${entry#*:}"
  for i in "${!labels[@]}"; do : >"$work/${labels[$i]}-$name.runs"; done
  for ((r = 0; r < rounds; r++)); do
    for i in "${!labels[@]}"; do
      run "${programs[$i]}" "$source" "$work/${labels[$i]}-$name.glossary" >>"$work/${labels[$i]}-$name.runs"
    done
  done
  for i in "${!labels[@]}"; do
    runs="$work/${labels[$i]}-$name.runs"
    printf '%-9s %-15s %6s MiB %7s s wall %7s s CPU  (%s MB output)\n' "${labels[$i]}" "$name" \
      "$(cut -d' ' -f1 "$runs" | median)" "$(cut -d' ' -f2 "$runs" | median)" "$(cut -d' ' -f3 "$runs" | median)" \
      "$(($(stat -c %s "$work/${labels[$i]}-$name.glossary") / 1000000))"
  done
  if [[ -n "${BASELINE:-}" ]]; then
    cmp -s "$work/baseline-$name.glossary" "$work/tool-$name.glossary" \
      && echo "$name: the same bytes as the baseline" \
      || { echo "$name: DIFFERENT bytes from the baseline" >&2; exit 1; }
  fi
done
