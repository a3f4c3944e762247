#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over every C++ source of the build (the
# programs, the tests, the benchmarks and the fuzz targets), in parallel; any finding fails.
# Folders or files as arguments check only those (`bash scripts/tidy.sh vorna/covers`); JOBS=n
# runs n at once (default: one for each processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Its own build folder, configured with clang, whose compiler clang-tidy shares. Nothing is built
# there but moc and uic's output, which the sources include.
cmake -S . -B build-tidy -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVORNA_BUILD_TESTS=ON -DVORNA_BUILD_BENCH=ON -DVORNA_BUILD_FUZZERS=ON >/dev/null
mapfile -t autogen < <(ninja -C build-tidy -t targets all | sed -n 's/^\([A-Za-z0-9_]*_autogen\): .*/\1/p')
ninja -C build-tidy -t commands "${autogen[@]}" | grep -- ' -E cmake_autogen ' | sort -u |
  xargs -d '\n' -P "$(nproc)" -I{} bash -c {} >/dev/null
tidy="$(command -v run-clang-tidy || command -v run-clang-tidy-14)"
# The sources in the repository's folders; the generated ones (moc, ui_, qrc) are in build-tidy/.
[ $# -gt 0 ] || set -- common vorna Actualizacion tools tests bench fuzz
paths=()
for path in "$@"; do paths+=("^$(pwd)/${path%/}(/|$)"); done
"$tidy" -p build-tidy -j "${JOBS:-$(nproc)}" -quiet "${paths[@]}"
