#!/usr/bin/env bash
# Speed and memory figures on a 24-hour and a 7-day log, then quintara-report
# against the awk + gnuplot script (bench/vs_gnuplot.py) and its PDF against
# Chromium (bench/vs_chromium_pdf.py):  bench/run.sh
# Builds a Release tree in build/bench and makes the logs there with the
# example generator.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/ensure-packages.sh" build run bench

build="$here/build/bench"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUINTARA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quintara-report bench_parse bench_build bench_chart bench_window bench_report bench_record bench_review

logs="$build/logs"
mkdir -p "$logs"
[[ -f $logs/20240101.log ]] || python3 "$here/examples/make_log.py" --start "2024-01-01 06:00:00" --days 1 -o "$logs/20240101.log"
[[ -f $logs/20240108.log ]] || python3 "$here/examples/make_log.py" --start "2024-01-08 06:00:00" --days 7 -o "$logs/20240108.log"

export QT_QPA_PLATFORM=offscreen
cd "$build/bench"
for log in "$logs/20240101.log" "$logs/20240108.log"; do
  ./bench_parse "$log" 5
  ./bench_parse "$log" 5 sha256
  ./bench_build "$log" 5
  ./bench_window "$log" 5
done
./bench_chart
# A period's review: a thousand three-hour logs, a day apart.
reviewed="$logs/review"
if [[ ! -f $reviewed/999.log ]]; then
  mkdir -p "$reviewed"
  for seed in $(seq 0 999); do
    day=$(date -u -d "2023-01-01 + $seed days" +%Y-%m-%d)
    python3 "$here/examples/make_log.py" --hours 3 --seed "$seed" --start "$day 07:00:00" -o "$reviewed/$seed.log"
  done
fi
./bench_review "$reviewed" 3
./bench_report "$logs/20240101.log" 5 "$build/quintara-report"
# The window's PDF record against the command's, pair by pair, and how long
# the window's event loop stands still while a week's record is written.
./bench_record "$logs/20240101.log" "$build/quintara-report" 5
./bench_record "$logs/20240108.log" "$build/quintara-report" 3

# Whole processes, pair by pair; the script lives outside the repository.
python3 "$here/bench/vs_gnuplot.py" "$build/quintara-report" --logs "$logs"

# The PDF batch record: against Chromium printing the page of a 3 h log, pair
# by pair, and alone on a day and a week (minutes: Chromium is slow).
python3 "$here/bench/vs_chromium_pdf.py" "$build/quintara-report" --logs "$logs"

# The batch record against the gnuplot + enscript script a user would write,
# pair by pair; alone on a day and a week; and --verify on the week's record.
python3 "$here/bench/vs_gnuplot_pdf.py" "$build/quintara-report" --logs "$logs"

# The periodic review of 60 three-hour runs against the pandas + matplotlib
# script a quality analyst would write, pair by pair.
python3 "$here/bench/vs_pandas_review.py" "$build/quintara-report" --logs "$logs"
