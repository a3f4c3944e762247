#!/usr/bin/env bash
# Prints, one a line, the CMake settings that build with Debian's own flags (dpkg-buildflags, all
# hardening on: stack protector, fortified functions, read-only relocations bound at start):
#
#   mapfile -t flags < <(bash scripts/debian-build-flags.sh)
#   cmake -S . -B build "${flags[@]}"
set -euo pipefail
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The project is C++ alone; CMake takes no CPPFLAGS, so they go with the C++ flags.
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
# Stack clash and control-flow protection, which "all" holds from dpkg 1.22 on (older dpkg, as in
# Debian 12, lacks them).
[[ $cxxflags == *-fstack-clash-protection* ]] || cxxflags+=" -fstack-clash-protection"
if [ "$(dpkg-architecture -qDEB_HOST_ARCH)" = amd64 ] && [[ $cxxflags != *-fcf-protection* ]]; then
  cxxflags+=" -fcf-protection"
fi
ldflags=$(dpkg-buildflags --get LDFLAGS)
echo "-DCMAKE_CXX_FLAGS=$cxxflags"
for kind in EXE SHARED MODULE; do
  echo "-DCMAKE_${kind}_LINKER_FLAGS=$ldflags"
done
