#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vorna need, when missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n
  libgl-dev libsqlite3-dev sqlite3 libsodium-dev libzip-dev minisign
  xvfb xauth openbox x11-utils fonts-dejavu-core poppler-utils
  clang clang-format-14 clang-tidy libclang-rt-14-dev
  qt6-svg-dev desktop-file-utils appstream lintian dpkg-dev file devscripts
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
