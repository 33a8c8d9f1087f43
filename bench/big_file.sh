#!/usr/bin/env bash
# A 1 GB log, and 1 GB of random bytes, through the parser: time and peak
# memory. The files go to build/bench/big (about 2 GB) and are removed after.
#   bench/big_file.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/ensure-packages.sh" build bench

build="$here/build/bench"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUINTARA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_parse

work="$build/big"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
python3 "$here/examples/make_log.py" --start "2024-01-08 06:00:00" --days 7 -o "$work/week.log"
# A week's data lines over and over after one header: about 1 GB.
{
  head -n 2 "$work/week.log"
  for _ in $(seq 66); do tail -n +3 "$work/week.log"; done
} > "$work/20240101.log"
head -c 1073741824 /dev/urandom > "$work/20240102.log"

for log in "$work/20240101.log" "$work/20240102.log"; do
  echo "$(basename "$log"): $(( $(stat -c %s "$log") / 1048576 )) MB"
  "$build/bench/bench_parse" "$log" 1
done
