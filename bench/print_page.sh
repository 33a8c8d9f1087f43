#!/usr/bin/env bash
# A report page printed to PDF by headless Chromium as a user prints it (A4,
# background graphics off; tests/e2e/print_page.py): seconds, Chromium's peak
# memory and the sheets it gives.
#   bench/print_page.sh PAGE.html OUT.pdf [LIMIT_MB] [TIMEOUT_S]
# Peak RSS is given twice: the largest single process (GNU time's figure,
# the renderer) and the sum over all of Chromium's processes, sampled every
# half second. A page too big to print can take more memory than the machine
# has: above LIMIT_MB (default 12000) for the sum, or after TIMEOUT_S
# (default 600), Chromium is stopped and the run reported as given up.
set -uo pipefail
page=${1:?usage: print_page.sh PAGE.html OUT.pdf [LIMIT_MB] [TIMEOUT_S]}
out=${2:?usage: print_page.sh PAGE.html OUT.pdf [LIMIT_MB] [TIMEOUT_S]}
limit_kb=$((${3:-12000} * 1024))
timeout_s=${4:-600}
chromium=$(command -v chromium || command -v chromium-browser) || { echo "Chromium is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-print.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -f "$out"
page=$(realpath "$page")

# Its own session, so that every Chromium process is in one process group
# that the guard can add up and stop.
setsid /usr/bin/time -v -o "$work/time" "$(dirname "$0")/../tests/e2e/print_page.py" --timeout "$timeout_s" "$chromium" "$page" "$out" \
  -- --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" >"$work/log" 2>&1 &
leader=$!
peak=0
given_up=
start=$(date +%s.%N)
while kill -0 "$leader" 2>/dev/null; do
  rss=$(ps -o rss= -g "$leader" 2>/dev/null | awk '{ n += $1 } END { print n + 0 }')
  ((rss > peak)) && peak=$rss
  elapsed=$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { printf "%d", n - s }')
  if ((rss > limit_kb || elapsed > timeout_s)); then
    given_up="stopped at ${elapsed} s, $((rss / 1024)) MB"
    kill -KILL -- "-$leader" 2>/dev/null
    break
  fi
  sleep 0.5
done
wait "$leader" 2>/dev/null
seconds=$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - s }')
largest=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
if [[ -n $given_up || ! -s $out ]]; then
  echo "$(basename "$page"): no PDF (${given_up:-Chromium failed}); peak sum $((peak / 1024)) MB"
  tail -n 5 "$work/log"
  exit 1
fi
pages=$(pdfinfo "$out" | sed -n 's/^Pages: *//p')
size=$(pdfinfo "$out" | sed -n 's/^Page size: *//p')
echo "$(basename "$page"): ${seconds} s, largest process $((${largest:-0} / 1024)) MB, all processes $((peak / 1024)) MB, $pages pages ($size)"
