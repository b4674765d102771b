#!/usr/bin/env bash
# Real-scale benchmark: FreeDict English-German and WordNet from Debian,
# converted into the same data for Quorvane, sdcv and dictd, measured side by
# side in one run (several rounds; medians and minima; wall clock).
#   bench/real_scale.sh [ROUNDS]          (default 5)
# BUILD_DIR: the Release build with the benchmarks (default build-bench, as the
# "bench" preset); WORK_DIR: converted data and results (default
# $BUILD_DIR/real-scale). Installs the Debian packages it needs when run as
# root. Results: $WORK_DIR/results.json and $WORK_DIR/real-scale.png.
set -euo pipefail

rounds="${1:-5}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-bench}"
case "$build_dir" in /*) ;; *) build_dir="$root/$build_dir" ;; esac
work="${WORK_DIR:-$build_dir/real-scale}"
here="$root/bench/real_scale"
packages=(dict-freedict-eng-deu dict-wn sdcv dictd dict python3-matplotlib)

missing=()
for p in "${packages[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then echo "missing packages (install as root): ${missing[*]}" >&2; exit 1; fi
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON >/dev/null
cmake --build "$build_dir" -j2 --target quorvane-load-probe quorvane-glossary kestrune >/dev/null

mkdir -p "$work"
# The cipher component is registered for a user of the benchmark's own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"

# Conversion (kept between runs: it depends only on the packages).
for db in "freedict-eng-deu English-German" "wn WordNet"; do
  set -- $db
  [[ -s "$work/$1.source.txt" && -s "$work/stardict/$1.idx" ]] || python3 "$here/convert.py" "$1" "$2" ENGLISH "$work" >/dev/null
done

# Quorvane data folders: each glossary in the encoding it needs, and the
# code-page form of the same data.
tool="$build_dir/bin/quorvane-glossary"
build_glossary() {  # SOURCE OUTPUT
  local flag=()
  [[ "$1" == *.cp1252.source.txt ]] || [[ "$(cat "${1%.source.txt}.encoding")" == codepage ]] || flag=(--utf16)
  [[ "$2" -nt "$1" && "$2" -nt "$tool" ]] || "$tool" build "${flag[@]}" "$1" "$2"
}
for form in utf16 cp; do
  mkdir -p "$work/quorvane-$form/data"
  printf 'data\\english-german.glossary|data\\wordnet.glossary|' >"$work/quorvane-$form/dbMap.mp"
  build_glossary "$work/wn.source.txt" "$work/quorvane-$form/data/wordnet.glossary"
done
build_glossary "$work/freedict-eng-deu.source.txt" "$work/quorvane-utf16/data/english-german.glossary"
build_glossary "$work/freedict-eng-deu.cp1252.source.txt" "$work/quorvane-cp/data/english-german.glossary"

# dictd serves the original databases on a loopback port, for this run only.
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
cat >"$work/dictd.conf" <<CONF
global {
  listen_to 127.0.0.1
  port $port
}
database wn { data "/usr/share/dictd/wn.dict.dz" index "/usr/share/dictd/wn.index" }
database fd-eng-deu { data "/usr/share/dictd/freedict-eng-deu.dict.dz" index "/usr/share/dictd/freedict-eng-deu.index" }
CONF
dictd -c "$work/dictd.conf" -d nodetach >"$work/dictd.out" 2>&1 &
dictd_pid=$!
trap 'kill "$dictd_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do dict -h 127.0.0.1 -p "$port" -D >/dev/null 2>&1 && break; sleep 0.2; done

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
/usr/bin/python3 "$here/measure.py" --work "$work" --build "$build_dir" --rounds "$rounds" --dict-port "$port" \
  --dictd-pid "$dictd_pid" --out-json "$work/results.json" --plot "$work/real-scale.png"
python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])), indent=1))' "$work/results.json"
echo "Results: $work/results.json, plot: $work/real-scale.png"
