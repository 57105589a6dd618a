#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a few seconds from its seed corpus.
# Usage: scripts/fuzz.sh [build-folder] [seconds-per-target]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${2:-10}
bash "$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DNL_FUZZ=ON -DNL_TESTS=OFF -DNL_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
targets=$(cat "$build/fuzz-targets.txt" 2>/dev/null || true)
if [ -z "$targets" ]; then
  echo "no fuzz targets"
  exit 0
fi
corpus=$build/corpus
rm -rf "$corpus"
"$build/fuzz/nl_fuzz_seeds" "$corpus"
for t in $targets; do
  mkdir -p "$corpus/$t"
  echo "-- $t (${seconds}s)"
  "$build/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "$corpus/$t" 2>"$build/fuzz-$t.log" \
    || { tail -50 "$build/fuzz-$t.log"; exit 1; }
done
echo "fuzz: all targets ran clean"
