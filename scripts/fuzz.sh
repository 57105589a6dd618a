#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each from its seed corpus.
# Usage: scripts/fuzz.sh [build-folder] [seconds-per-target]
# Without seconds (as CI runs it) each target tries its own fixed number of inputs from one
# fixed seed: a busy machine tries as much as a quiet one, and a run explores what the run
# before it explored. With seconds, each runs that long from a random seed, to go further.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${2:-}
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
# Every report counts: undefined behaviour halts, leaks are looked for (with the system
# libraries' own suppressed), and a log that holds any sanitizer report fails the run even
# when the target's exit status does not say so.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
# intercept_tls_get_addr=0: see tests/CMakeLists.txt (the leak checker misreading dynamic TLS).
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0
failed=0
while read -r t runs; do
  [ -n "$t" ] || continue
  mkdir -p "$corpus/$t"
  if [ -n "$seconds" ]; then
    budget=(-max_total_time="$seconds")
    echo "-- $t (${seconds}s)"
  else
    budget=(-runs="$runs" -seed=1)
    echo "-- $t ($runs inputs)"
  fi
  log=$build/fuzz-$t.log
  status=0
  "$build/fuzz/$t" "${budget[@]}" -rss_limit_mb=2048 -print_final_stats=0 -artifact_prefix="$build/" \
    "$corpus/$t" 2>"$log" </dev/null \
    || status=$?
  if [ "$status" -ne 0 ] || grep -Eq 'ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer|ERROR: libFuzzer' "$log"; then
    tail -50 "$log"
    echo "fuzz: $t failed (exit $status); its log is $log"
    failed=1
  fi
done <<<"$targets"
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "fuzz: all targets ran clean"
