#!/usr/bin/env bash
# Builds Quintara (Release) and starts it on a log file:
#   ./run.sh [LOG]        (default: examples/20231220.log)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
log="${1:-$here/examples/20231220.log}"

"$here/scripts/ensure-packages.sh" build run

cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$here/build/release" --target quintara -j"$(nproc)"
exec "$here/build/release/quintara" "$log"
