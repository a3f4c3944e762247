#!/usr/bin/env bash
# Builds the installer of the current version, signs it and writes update.upd: the three files to
# upload to the update location.
#
#   bash scripts/publish-update.sh SECRET_KEY PUBLIC_KEY OUTPUT_FOLDER
#
# SECRET_KEY and PUBLIC_KEY are the publisher's minisign key pair (minisign -G); the public key is
# built into both programs. VORNA_UPDATE_URL, when set, is the update location built into them;
# VORNA_PUBLISH_BUILD the build folder (default build-publish).
set -euo pipefail
if [ $# -ne 3 ]; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
secret_key=$(realpath "$1")
public_key=$(realpath "$2")
mkdir -p "$3"
output=$(realpath "$3")
cd "$(dirname "$0")/.."
build=$(realpath -m "${VORNA_PUBLISH_BUILD:-build-publish}")

version=$(sed -n 's/^project(Vorna VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
key=$(sed -n 2p "$public_key")
[ -n "$version" ] || { echo "No version found in CMakeLists.txt" >&2; exit 1; }
[ -n "$key" ] || { echo "No public key in $public_key" >&2; exit 1; }

options=(-DCMAKE_BUILD_TYPE=Release -DVORNA_BUILD_TESTS=OFF -DVORNA_BUILD_BENCH=OFF "-DVORNA_UPDATE_PUBLIC_KEY=$key")
[ -z "${VORNA_UPDATE_URL:-}" ] || options+=("-DVORNA_UPDATE_URL=$VORNA_UPDATE_URL")
cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build"
(cd "$build" && cpack -G STGZ)

installer="$output/update_vorna"
cp "$build/update_vorna.sh" "$installer"
chmod 0644 "$installer"
rm -f "$installer.minisig"
minisign -S -s "$secret_key" -m "$installer" -x "$installer.minisig" -t "Vorna $version"
minisign -V -q -p "$public_key" -m "$installer" -x "$installer.minisig"
printf 'Vorna\r\n%s\r\nvorna\r\nupdate\r\n' "$version" > "$output/update.upd"
echo "Published Vorna $version in $output"
