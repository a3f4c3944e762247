#!/usr/bin/env bash
# Builds a Release of Vorna and starts the catalogue from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNA_BUILD_TESTS=OFF -DVORNA_BUILD_BENCH=OFF
cmake --build build-release
cd build-release/program
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under Xvfb." >&2
  exec xvfb-run -a ./vorna
fi
exec ./vorna
