#!/usr/bin/env bash
# Publishes the next revision of a copy of the source tree, as a publisher would after raising
# the version: a key pair without password, the installer, its signature and update.upd.
#
#   publish-for-test.sh SOURCE_FOLDER WORK_FOLDER
#
# Leaves WORK_FOLDER/published (the update location's files), WORK_FOLDER/rollback (the same build
# signed as a rollback for installations up to the version after it), WORK_FOLDER/key.pub and the new
# build's program folder WORK_FOLDER/build/program.
set -euo pipefail
source_folder=$(realpath "$1")
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work/source"
tar -C "$source_folder" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/source" -xf -

current=$(sed -n 's/^project(Vorna VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$work/source/CMakeLists.txt")
next="${current%.*}.$((${current##*.} + 1))"
sed -i "s/^project(Vorna VERSION $current/project(Vorna VERSION $next/" "$work/source/CMakeLists.txt"

minisign -G -W -p "$work/key.pub" -s "$work/key.sec" < /dev/null > /dev/null
VORNA_PUBLISH_BUILD="$work/build" bash "$work/source/scripts/publish-update.sh" \
  "$work/key.sec" "$work/key.pub" "$work/published"

# The same build published again as a deliberate rollback, for installations up to the version
# after it.
after="${next%.*}.$((${next##*.} + 1))"
VORNA_PUBLISH_BUILD="$work/build" bash "$work/source/scripts/publish-update.sh" --rollback "$after" \
  "$work/key.sec" "$work/key.pub" "$work/rollback"
