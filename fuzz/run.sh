#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time (seconds, default 60), or
# for a number of runs with RUNS=n; then prints the executions of each. A crash stops the script
# with a failure. The full run: RUNS=1000000 bash fuzz/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVORNA_BUILD_FUZZERS=ON -DVORNA_BUILD_TESTS=OFF -DVORNA_BUILD_BENCH=OFF >/dev/null
# TARGETS="fuzz_like fuzz_minisign" runs only those.
targets="${TARGETS:-$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')}"
cmake --build build-fuzz --target $targets
# Several targets read files of the fuzzed bytes: a memory-backed temporary folder keeps them fast.
[ -z "${TMPDIR:-}" ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
summary=()
for target in $targets; do
  name="${target#fuzz_}"
  corpus="fuzz/corpus/$name"
  work="build-fuzz/corpus/$name"
  log="build-fuzz/$target.log"
  mkdir -p "$work"
  limit=(-max_total_time="$seconds")
  [ -n "${RUNS:-}" ] && limit=(-runs="$RUNS")
  # Qt converts large pictures on its pool threads, and beside them LeakSanitizer's own tracer
  # crashes now and then (signal 11 inside the checker) in the cover decoder's process: that target
  # runs without the leak check, under AddressSanitizer and UndefinedBehaviorSanitizer still.
  [ "$target" = fuzz_cover ] && limit+=(-detect_leaks=0)
  # Inputs as long as the largest seed (whole database files), at least 4 KB.
  max_len=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -1)
  [ "${max_len:-0}" -ge 4096 ] || max_len=4096
  echo "== $target"
  status=0
  QT_QPA_PLATFORM=offscreen "build-fuzz/fuzz/$target" "${limit[@]}" -max_len="$max_len" -print_final_stats=1 \
    "$work" "$corpus" >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+ +DONE|Done [0-9]+ runs|==[0-9]+==ERROR|SUMMARY)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "$target failed (log: $log)"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  summary+=("$(printf '%-20s %12s executions, no crash' "$target" "$runs")")
done
echo "== executions per target"
printf '%s\n' "${summary[@]}"
