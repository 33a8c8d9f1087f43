#!/usr/bin/env bash
# quintara-report --pdf read back with poppler and qpdf: for a table of small
# logs, every record's time once and in order, the date row where a run
# passes midnight, the run summary's numbers as --summary gives them, the
# page count for the record count and paper, the colours of page 1 and of
# the excursion's page, an archive file (qpdf --check, embedded fonts,
# PDF/A-1b), and the rule that an existing file is never overwritten.
#
#   report_pdf.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR
#
# Needs poppler's tools and qpdf; without them it exits 77 (skipped), or
# fails where they are required (see outcome.sh). The PDFs stay in
# ARTEFACT_DIR/pdf.
set -uo pipefail

report=${1:?usage: report_pdf.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
source_dir=${2:?usage: report_pdf.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
artefacts=${3:?usage: report_pdf.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}

# shellcheck source=outcome.sh
source "$(dirname "${BASH_SOURCE[0]}")/outcome.sh"

for tool in pdfinfo pdftotext pdftoppm pdffonts; do
  command -v "$tool" >/dev/null || skip "$tool is missing (Debian package poppler-utils)"
done
command -v qpdf >/dev/null || skip "qpdf is missing (Debian package qpdf)"
[[ -x $report ]] || fail "no program at $report"
[[ -d $source_dir/tests/e2e ]] || fail "no source tree at $source_dir"

work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-e2e.XXXXXX") || fail "cannot create a work folder"
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
mkdir -p "$work/logs" "$work/out" "$work/runtime"
chmod 700 "$work/runtime"
rm -rf "$artefacts/pdf"
mkdir -p "$artefacts/pdf"

run_report() {
  XDG_RUNTIME_DIR="$work/runtime" "$report" "$@"
}

# make_log NAME START RECORDS [EXCURSION_AT]: a log of RECORDS records at the
# set point of 115 °C from START ("yyyy/mm/dd hh:mm:ss"); from record
# EXCURSION_AT, ten records each 3, 5 and 7 °C over it.
make_log() {
  local name=$1 start=$2 records=$3 at=${4:--100} i temperature
  local levels=(118.0 120.0 122.0)
  {
    printf '*DATE_TIME=%s\r\n' "$start"
    printf 'PREP=Prova PDF\r\n'
    for ((i = 0; i < records; i++)); do
      temperature=115.0
      ((i >= at && i < at + 30)) && temperature=${levels[(i - at) / 10]}
      printf '#R 1 %s 115.0 P=075 H\r\n' "$temperature"
    done
  } >"$work/logs/$name.log"
}

# The times of the records, one a line, as the log gives them.
expected_times() {
  local start=$1 records=$2
  awk -v t="$(date -u -d "${start//\//-}" +%s)" -v n="$records" \
    'BEGIN { for (i = 1; i <= n; i++) { s = (t + i) % 86400; printf "%02d:%02d:%02d\n", s / 3600, s / 60 % 60, s % 60 } }'
}

# Colour histogram of page n of pdf, as "count RRGGBB" lines.
colours() {
  pdftoppm -r 72 -f "$2" -l "$2" -singlefile "$1" "$work/page" || fail "pdftoppm cannot render page $2 of $1"
  python3 - "$work/page.ppm" <<'EOF'
import collections, re, sys
data = open(sys.argv[1], "rb").read()
header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
pixels = data[header.end():]
counts = collections.Counter(pixels[i:i + 3] for i in range(0, len(pixels), 3))
for rgb, n in counts.items():
    print(n, rgb.hex().upper())
EOF
}

colour_count() {
  awk -v c="$2" '$2 == c { print $1; found = 1 } END { if (!found) print 0 }' <<<"$1"
}

#        name        start                  records  excursion  paper   per page
cases=(
  "short        2024/01/03 10:00:00   10    -100  a4      304"
  "midnight     2024/01/03 23:58:00   500   150   a4      304"
  "late-start   2024/01/03 23:59:59   20    -100  a4      304"
  "page-and-one 2024/01/03 08:00:00   305   -100  a4      304"
  "letter       2024/01/03 08:00:00   600   -100  letter  284"
)
for case in "${cases[@]}"; do
  read -r name day time records at paper per_page <<<"$case"
  start="$day $time"
  make_log "$name" "$start" "$records" "$at"
  log="$work/logs/$name.log"
  pdf="$work/out/$name.pdf"
  printed=$(cd "$work" && run_report --pdf --dir out --paper "$paper" "$log" 2>"$work/err") ||
    { cat "$work/err"; fail "$name: quintara-report --pdf failed"; }
  [[ $printed == "$pdf" ]] || fail "$name: printed \"$printed\", not $pdf"
  [[ -s $pdf ]] || fail "$name: no PDF at $pdf"
  cp "$pdf" "$artefacts/pdf/"

  # One page for the chart and summary, then per_page records a page, a
  # date row taking a record's place.
  midnights=$(expected_times "$start" "$records" | awk 'NR > 1 && $0 < last { n++ } { last = $0 } END { print n + 0 }')
  pages=$((1 + (records + midnights + per_page - 1) / per_page))
  info=$(pdfinfo "$pdf") || fail "$name: pdfinfo cannot read the PDF"
  meta=$(pdfinfo -meta "$pdf") || fail "$name: pdfinfo cannot read the PDF's metadata"
  grep -q "^Pages: *$pages\$" <<<"$info" || fail "$name: $(grep '^Pages' <<<"$info"), not $pages"
  grep -qi "^Page size:.*($paper)" <<<"$info" || fail "$name: $(grep '^Page size' <<<"$info") is not $paper"
  grep -q "^Title:.*Prova PDF.*$name.log" <<<"$info" || fail "$name: no title naming the run and the log"
  grep -q "^Creator: *quintara-report" <<<"$info" || fail "$name: the creator is not quintara-report"
  grep -Eq 'pdfaid:part(>|=")1' <<<"$meta" && grep -Eq 'pdfaid:conformance(>|=")B' <<<"$meta" ||
    fail "$name: no PDF/A-1b identification in the metadata"
  qpdf --check "$pdf" >"$work/qpdf" 2>&1 || { cat "$work/qpdf"; fail "$name: qpdf --check finds faults"; }
  fonts=$(pdffonts "$pdf" | tail -n +3)
  [[ -n $fonts ]] || fail "$name: no fonts"
  awk '$(NF - 4) != "yes" { exit 1 }' <<<"$fonts" || fail "$name: a font is not embedded: $fonts"

  # The records, group by group: each group is a column of the page, so it
  # is read alone, with its rows in order.
  : >"$work/times"
  for ((p = 2; p <= pages; p++)); do
    width=$(sed -n 's/^Page size: *\([0-9.]*\) x .*/\1/p' <<<"$info")
    for g in 0 1 2 3; do
      x=$(awk -v w="$width" -v g="$g" 'BEGIN { printf "%d", 36 + g * ((w - 72 - 24) / 4 + 8) }')
      pdftotext -f "$p" -l "$p" -r 72 -x "$x" -y 0 -W 124 -H 2000 -layout "$pdf" - |
        grep -Eo '^ *([0-9]{2}:[0-9]{2}:[0-9]{2}|[0-9]{2}/[0-9]{2}/[0-9]{4})' | tr -d ' ' >>"$work/times"
    done
  done
  expected_times "$start" "$records" | awk -v day="$day" '
    NR > 1 && $0 < last { split(day, d, "/"); printf "%02d/%s/%s\n", d[3] + 1, d[2], d[1] }
    { print; last = $0 }' >"$work/expected"
  diff -q "$work/expected" "$work/times" >/dev/null ||
    fail "$name: the records' times and dates are not each once in order: $(diff "$work/expected" "$work/times" | head -5)"

  # Page 1 dates the first and the last record as the calendar does: the
  # first comes a second after the header's time, the next day after 23:59:59.
  first=$(date -u -d "${start//\//-} UTC + 1 second" '+%d/%m/%Y %H:%M:%S')
  last=$(date -u -d "${start//\//-} UTC + $records seconds" '+%d/%m/%Y %H:%M:%S')
  grep -qF -- "From $first to $last" <<<"$(pdftotext -f 1 -l 1 "$pdf" -)" ||
    fail "$name: page 1 does not say \"From $first to $last\""

  # Page 1 says what --summary says.
  summary=$(run_report --summary "$log" | tail -n 1)
  page1=$(pdftotext -f 1 -l 1 -layout "$pdf" -)
  IFS=, read -r -a fields <<<"$summary"
  for field in "${fields[@]:3}"; do
    grep -qF -- "$field" <<<"$page1" || fail "$name: page 1 does not show \"$field\" of the summary \"$summary\""
  done

  # Page 1's chart: its heater band in yellow; the excursion's cells and
  # page 1's episode mark in their colours.
  histogram=$(colours "$pdf" 1)
  (($(colour_count "$histogram" FFFF00) > 1000)) || fail "$name: page 1 shows no chart"
  if ((at >= 0)); then
    # One episode, marked with its highest colour.
    (($(colour_count "$histogram" FF0000) > 20)) || fail "$name: page 1 does not mark the episode red"
    page=$((2 + at / per_page))
    histogram=$(colours "$pdf" "$page")
    for colour in FFA500 FF4500 FF0000; do
      (($(colour_count "$histogram" "$colour") > 300)) || fail "$name: page $page has no #$colour cells"
    done
  fi
done

# Never overwritten: an existing PDF is an error for its log, and is left
# as it was; the other logs are still written.
log="$work/logs/short.log"
before=$(sha256sum <"$work/out/short.pdf")
cp "$work/logs/page-and-one.log" "$work/logs/other.log"
(cd "$work" && run_report --pdf --dir out "$log" "$work/logs/other.log" >"$work/stdout" 2>"$work/err")
status=$?
((status == 1)) || fail "an existing PDF gave exit status $status, not 1"
grep -q "short.log: .*already exists" "$work/err" || fail "no error for the existing PDF: $(cat "$work/err")"
[[ $(sha256sum <"$work/out/short.pdf") == "$before" ]] || fail "the existing PDF was changed"
[[ -s $work/out/other.pdf && $(cat "$work/stdout") == "$work/out/other.pdf" ]] ||
  fail "the other log's PDF was not written next to the existing one"

# A log that fails leaves nothing.
(cd "$work" && run_report --pdf --dir out "$work/logs/missing.log" >/dev/null 2>&1) && fail "a missing log passed"
[[ ! -e $work/out/missing.pdf ]] || fail "a failed log left a PDF"

echo "PASS: ${#cases[@]} PDFs read back; the existing PDF kept"
