#!/usr/bin/env bash
# Builds the Debian package of the installed layout, vorna_<version>_<arch>.deb, with its
# dependencies found by dpkg-shlibdeps, into OUTPUT_FOLDER (default: the current folder).
#
#   bash scripts/build-deb.sh [OUTPUT_FOLDER]                 a Release build in build-deb, with
#                                                             Debian's build flags
#   bash scripts/build-deb.sh --use-build BUILD [OUTPUT_FOLDER]   packages a build as it is
#
# Install it with: sudo apt install ./vorna_<version>_<arch>.deb
set -euo pipefail
build=
if [ "${1:-}" = --use-build ]; then
  [ $# -ge 2 ] || { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
  build=$(realpath "$2")
  shift 2
fi
output=$(realpath -m "${1:-.}")
mkdir -p "$output"
cd "$(dirname "$0")/.."
if [ -z "$build" ]; then
  bash scripts/install-deps.sh
  build=$(realpath -m build-deb)
  mapfile -t flags < <(bash scripts/debian-build-flags.sh)
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNA_BUILD_TESTS=OFF -DVORNA_BUILD_BENCH=OFF \
    "${flags[@]}"
  cmake --build "$build"
fi
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
(cd "$build" && cpack -G DEB -B "$staging" > "$staging/cpack.log") || { cat "$staging/cpack.log" >&2; exit 1; }
for deb in "$staging"/*.deb; do
  mv "$deb" "$output/"
  echo "$output/$(basename "$deb")"
done
