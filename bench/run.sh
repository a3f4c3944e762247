#!/usr/bin/env bash
# Builds a Release with the benchmarks and runs every one of them; prints one table of all their
# rows (each figure beside its baseline from the same run, the ratio and the goal), then their
# notes. The first run makes the catalogues of 1,000 to 100,000 films under /tmp/vorna-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNA_BUILD_BENCH=ON -DVORNA_BUILD_TESTS=OFF \
  >/dev/null
cmake --build build-release
export QT_QPA_PLATFORM=offscreen
log=build-release/bench.log
: >"$log"
# Every benchmark on one CPU of its own: the scheduler moving a run between CPUs was the larger
# part of the spread between runs. The update benchmark's HTTP server is a process of its own that
# must not share the CPU with the client it serves. VORNA_BENCH_CPU names another CPU than the last
# one, for a machine where something else runs there.
cpu=${VORNA_BENCH_CPU:-$(($(nproc) - 1))}
for bench in $(find build-release/bench -maxdepth 1 -type f -executable -name 'bench_*' | sort); do
  echo "== $(basename "$bench")" | tee -a "$log"
  if [ "$(basename "$bench")" = bench_update ]; then
    "$bench" >>"$log"
  else
    taskset -c "$cpu" "$bench" >>"$log"
  fi
done
echo
# Every benchmark prints the same header: keep its first copy.
awk '/^\|/ && !seen[$0]++' "$log"
echo
grep -v '^|' "$log"
