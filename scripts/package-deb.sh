#!/usr/bin/env bash
# Builds the Debian package from a fresh Release build and prints its path:
#   scripts/package-deb.sh        -> build/deb/quintara_VERSION_amd64.deb
# (VERSION: scripts/project-version.sh). Install it with:
#   apt-get install ./build/deb/quintara_VERSION_amd64.deb
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/deb"

bash "$here/scripts/ensure-packages.sh" build package >&2

# Afresh every time, so nothing cached from an earlier configuration ends up
# in the package. The compiler and linker flags are the ones Debian builds
# its own packages with, hardening included.
rm -rf "$build"
cd "$here"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >&2
cmake --build "$build" -j"$(nproc)" >&2
(cd "$build" && cpack -G DEB) >&2

shopt -s nullglob
packages=("$build"/quintara_*.deb)
if ((${#packages[@]} != 1)); then
  echo "expected one quintara_*.deb in $build, found ${#packages[@]}" >&2
  exit 1
fi
printf '%s\n' "${packages[0]}"
