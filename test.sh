#!/usr/bin/env bash
# Builds Quintara with its tests and runs them all:
#   ./test.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

"$here/scripts/ensure-packages.sh" build-essential cmake qt6-base-dev qt6-qpa-plugins fonts-dejavu-core fonts-liberation2

build="$here/build/test"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j"$(nproc)"
