#!/usr/bin/env bash
# Formats every C++ file of the repository with its .clang-format; with --check, changes nothing
# and fails when a file is not formatted. One major version of clang-format (the one
# install-deps.sh installs), as another formats the same file differently.
set -euo pipefail
cd "$(dirname "$0")/.."
major=14
formatter="clang-format-$major"
command -v "$formatter" >/dev/null || formatter=clang-format
found=$("$formatter" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9]*\)\..*/\1/p' || true)
if [ "$found" != "$major" ]; then
  echo "format.sh: clang-format $major is needed, found ${found:-none} ($formatter); bash scripts/install-deps.sh installs it" >&2
  exit 1
fi
mode=(-i)
[ "${1:-}" = "--check" ] && mode=(--dry-run --Werror)
git ls-files -z '*.cpp' '*.h' | xargs -0 "$formatter" "${mode[@]}"
