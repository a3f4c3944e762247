#!/usr/bin/env bash
# Builds the installer of the current version, signs it and writes update.upd: the three files to
# upload to the update location.
#
#   bash scripts/publish-update.sh [--rollback NEWEST] SECRET_KEY PUBLIC_KEY OUTPUT_FOLDER
#
# SECRET_KEY and PUBLIC_KEY are the publisher's minisign key pair (minisign -G); the public key is
# built into both programs. VORNA_UPDATE_URL, when set, is the update location built into them;
# VORNA_PUBLISH_BUILD the build folder (default build-publish).
#
# The signature's trusted comment names the version and the installer's file name in one fixed
# form, "Vorna 1.0.6 update_vorna"; the updater runs an installer only when that version is the one
# update.upd offers and is not older than the installed one. --rollback NEWEST publishes an older
# version on purpose (check out the old release first): its trusted comment carries the mark
# "rollback NEWEST", and installations of NEWEST and older then take it.
set -euo pipefail
usage() {
  sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
rollback=
if [ "${1:-}" = --rollback ]; then
  [ $# -ge 2 ] || usage
  rollback=$2
  shift 2
fi
[ $# -eq 3 ] || usage
secret_key=$(realpath "$1")
public_key=$(realpath "$2")
mkdir -p "$3"
output=$(realpath "$3")
cd "$(dirname "$0")/.."
build=$(realpath -m "${VORNA_PUBLISH_BUILD:-build-publish}")

version_text='^(0|[1-9][0-9]{0,8})\.(0|[1-9][0-9]{0,8})\.(0|[1-9][0-9]{0,8})$'
version=$(sed -n 's/^project(Vorna VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
key=$(sed -n 2p "$public_key")
[[ $version =~ $version_text ]] || { echo "No version found in CMakeLists.txt" >&2; exit 1; }
[ -n "$key" ] || { echo "No public key in $public_key" >&2; exit 1; }
installer_name=update_vorna
comment="Vorna $version $installer_name"
if [ -n "$rollback" ]; then
  [[ $rollback =~ $version_text ]] || { echo "--rollback takes a version such as 1.0.5" >&2; exit 1; }
  if [ "$rollback" = "$version" ] || [ "$(printf '%s\n%s\n' "$version" "$rollback" | sort -V | tail -n 1)" != "$rollback" ]; then
    echo "--rollback $rollback: a rollback to $version must name a newer version" >&2
    exit 1
  fi
  comment="$comment rollback $rollback"
fi

options=(-DCMAKE_BUILD_TYPE=Release -DVORNA_BUILD_TESTS=OFF -DVORNA_BUILD_BENCH=OFF "-DVORNA_UPDATE_PUBLIC_KEY=$key")
[ -z "${VORNA_UPDATE_URL:-}" ] || options+=("-DVORNA_UPDATE_URL=$VORNA_UPDATE_URL")
cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build"
(cd "$build" && cpack -G STGZ)

installer="$output/$installer_name"
cp "$build/update_vorna.sh" "$installer"
chmod 0644 "$installer"
rm -f "$installer.minisig"
minisign -S -s "$secret_key" -m "$installer" -x "$installer.minisig" -t "$comment"
minisign -V -q -p "$public_key" -m "$installer" -x "$installer.minisig"
printf 'Vorna\r\n%s\r\nvorna\r\nupdate\r\n' "$version" > "$output/update.upd"
echo "Published Vorna $version in $output (trusted comment: $comment)"
