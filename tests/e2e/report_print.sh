#!/usr/bin/env bash
# The report page on paper: quintara-report writes the page of a log that
# goes above 120 °C, headless Chromium prints it to PDF as a user prints it
# (A4, background graphics off: print_page.py), and poppler reads the sheets
# back.
#
#   report_print.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR
#
# On the sheet that holds the excursion the orange-red and red cells keep
# their colours; no word on it or on sheet 1 is lighter than #606060; the
# whole chart, right edge included, is on sheet 1; and the table is no less
# dense than before the page had print rules (68 rows a sheet after the
# first), so a run prints on no more sheets.
#
# Needs Chromium, python3 and poppler's pdfinfo, pdftotext and pdftoppm;
# without them it exits 77 (skipped), or fails where they are required (see
# outcome.sh). The PDF and the renders of the two sheets stay in
# ARTEFACT_DIR as print.pdf, print-1.ppm and print-excursion.ppm.
set -uo pipefail

report=${1:?usage: report_print.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
source_dir=${2:?usage: report_print.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
artefacts=${3:?usage: report_print.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
here=$(dirname "${BASH_SOURCE[0]}")

# shellcheck source=outcome.sh
source "$here/outcome.sh"

chromium=$(command -v chromium || command -v chromium-browser) || skip "Chromium is not installed (Debian package chromium)"
python=/usr/bin/python3
[[ -x $python ]] || skip "$python is missing (Debian package python3)"
for tool in pdfinfo pdftotext pdftoppm; do
  command -v "$tool" >/dev/null || skip "$tool is missing (Debian package poppler-utils)"
done
[[ -x $report ]] || fail "no program at $report"
[[ -d $source_dir/tests/e2e ]] || fail "no source tree at $source_dir"

work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-e2e.XXXXXX") || fail "cannot create a work folder"
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
mkdir -p "$artefacts" "$work/report" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
rm -f "$artefacts/print.pdf" "$artefacts/print-1.ppm" "$artefacts/print-excursion.ppm"

# 420 records a second apart from 10:00:01, at the set point of 115 °C but
# for an excursion from record 200: over by 3 (orange), 5 (orange-red), then
# above 120 °C by 6.5 and 7 (red), ten seconds each. 420 rows fill several
# sheets, so the excursion is on a sheet of its own, not sheet 1.
records=420
log="$work/20240103.log"
excursion_levels=(118.0 120.0 121.5 122.0)
{
  printf '*DATE_TIME=2024/01/03 10:00:00\r\n'
  printf 'PREP=Prova stampa\r\n'
  for ((i = 0; i < records; i++)); do
    temperature=115.0
    ((i >= 200 && i < 240)) && temperature=${excursion_levels[(i - 200) / 10]}
    printf '#R 1 %s 115.0 P=075 H\r\n' "$temperature"
  done
} >"$log"
# Record 220, the first above 120 °C, is at 10:00:00 + 221 s.
excursion_time='10.03.41'

page=$(XDG_RUNTIME_DIR="$work/runtime" "$report" --dir "$work/report" "$log" 2>"$work/report.err") ||
  { cat "$work/report.err"; fail "quintara-report failed on $(basename "$log")"; }
[[ -f $page ]] || fail "quintara-report printed \"$page\", which is no file"

pdf="$work/print.pdf"
HOME="$work/home" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
  "$python" "$here/print_page.py" --paper a4 --timeout 150 "$chromium" "$page" "$pdf" \
  -- --no-sandbox --disable-gpu --no-first-run --disable-background-networking --disable-component-update \
  --disable-sync --disable-quic --user-data-dir="$work/profile" >"$work/chromium.log" 2>&1
status=$?
if ((status != 0)) || [[ ! -s $pdf ]]; then
  tail -n 20 "$work/chromium.log"
  fail "Chromium printed no PDF of the page (exit status $status)"
fi
cp "$pdf" "$artefacts/print.pdf"

sheets=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[[ $sheets =~ ^[0-9]+$ ]] || fail "pdfinfo cannot read the printed PDF"
# The page before print rules: 28 rows on sheet 1 under the chart, then 68 a sheet.
before=$((1 + (records - 28 + 67) / 68))
((sheets <= before)) || fail "$records rows print on $sheets sheets, more than the $before before print rules"

excursion=
for ((n = 1; n <= sheets; n++)); do
  if pdftotext -f "$n" -l "$n" "$pdf" - | grep -q "^$excursion_time\$"; then
    excursion=$n
    break
  fi
done
[[ -n $excursion ]] || fail "no sheet shows the row of $excursion_time"
((excursion > 1)) || fail "the excursion is on sheet 1, where its colours cannot be told from the chart's"

# Renders sheet n at 100 dots an inch, without smoothing, so that a glyph's
# pixels have the text's own colour; the words' boxes come with it.
render() {
  local n=$1 name=$2
  pdftoppm -r 100 -aa no -aaVector no -f "$n" -l "$n" -singlefile "$pdf" "$work/$name" ||
    fail "pdftoppm cannot render sheet $n"
  pdftotext -bbox -f "$n" -l "$n" "$pdf" "$work/$name.words.html" || fail "pdftotext cannot read sheet $n"
  cp "$work/$name.ppm" "$artefacts/$name.ppm"
}
render 1 print-1
render "$excursion" print-excursion

"$python" - "$work" <<'EOF' || fail "the printed sheets are wrong (see $artefacts/print-1.ppm and print-excursion.ppm)"
import re
import sys

work = sys.argv[1]
DPI = 100


def read_ppm(path):
    with open(path, "rb") as file:
        data = file.read()
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(header[1]), int(header[2])
    return width, height, data[header.end():]


def words(path):
    with open(path, encoding="utf-8") as file:
        for match in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)',
                                 file.read()):
            yield [float(v) * DPI / 72 for v in match.groups()[:4]], match[5]


faults = []


def check_words(name):
    width, height, pixels = read_ppm(f"{work}/{name}.ppm")
    count, light = 0, []
    for (x0, y0, x1, y1), text in words(f"{work}/{name}.words.html"):
        darkest = 255
        for y in range(max(0, int(y0)), min(height, int(y1) + 1)):
            row = y * width * 3
            for x in range(max(0, int(x0)), min(width, int(x1) + 1)):
                darkest = min(darkest, max(pixels[row + 3 * x:row + 3 * x + 3]))
        count += 1
        if darkest > 0x60:
            light.append(f"\"{text}\" (#{darkest:02X}{darkest:02X}{darkest:02X})")
    if light:
        faults.append(f"{name}: {len(light)} of {count} words are lighter than #606060, as " + ", ".join(light[:3]))
    if count < 50:
        faults.append(f"{name}: only {count} words")
    return width, height, pixels


check_words("print-excursion")
width, height, pixels = read_ppm(f"{work}/print-excursion.ppm")
colours = {}
for i in range(0, len(pixels), 3):
    colours[pixels[i:i + 3]] = colours.get(pixels[i:i + 3], 0) + 1
for name, rgb in (("orange-red", b"\xff\x45\x00"), ("red", b"\xff\x00\x00")):
    if colours.get(rgb, 0) < 500:
        faults.append(f"print-excursion: {colours.get(rgb, 0)} {name} pixels, the cells lost their colour")

# Sheet 1: the chart is the tallest block of consecutive rows that are
# mostly not white (the table's ruled lines are such rows too, one by one).
width, height, pixels = check_words("print-1")
rows, block = [], []
for y in range(height):
    row = pixels[y * width * 3:(y + 1) * width * 3]
    inked = [x for x in range(width) if row[3 * x:3 * x + 3] != b"\xff\xff\xff"]
    if len(inked) > width // 2:
        block.append((y, inked[0], inked[-1]))
        if len(block) > len(rows):
            rows = block
    else:
        block = []
if len(rows) < 100:
    faults.append("print-1: no chart")
else:
    top, bottom = rows[0][0], rows[-1][0]
    left = min(r[1] for r in rows)
    right = max(r[2] for r in rows)
    shown = (right - left + 1) / (bottom - top + 1)
    # The chart is 1400 x 800: cut at the sheet's printable width it is
    # narrower for its height than that.
    if abs(shown - 1400 / 800) > 0.03:
        faults.append(f"print-1: the chart shows {right - left + 1} x {bottom - top + 1} pixels, not 1400 x 800 "
                      f"scaled: cut off")
    if right >= width - 20:
        faults.append(f"print-1: the chart reaches the sheet's edge (column {right} of {width})")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
EOF

echo "PASS: $records rows on $sheets sheets; the excursion's colours on sheet $excursion, dark text, the whole chart on sheet 1"
