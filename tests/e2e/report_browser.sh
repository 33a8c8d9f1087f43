#!/usr/bin/env bash
# The report page as a real browser shows it: quintara-report writes the page
# and its chart, headless Chromium renders them, and the screenshot is looked
# at pixel by pixel.
#
#   report_browser.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR
#
# Needs Chromium and ImageMagick's convert; without them it exits 77
# (skipped), or fails where they are required (see outcome.sh).
# The screenshots stay in ARTEFACT_DIR: report-sample.png (the sample log) and
# report-colours.png (a short log that starts over temperature).
set -uo pipefail

report=${1:?usage: report_browser.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
source_dir=${2:?usage: report_browser.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
artefacts=${3:?usage: report_browser.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}

# /usr/local/bin may hold a convert that is not ImageMagick's.
convert=/usr/bin/convert

# shellcheck source=outcome.sh
source "$(dirname "${BASH_SOURCE[0]}")/outcome.sh"

chromium=$(command -v chromium || command -v chromium-browser) || skip "Chromium is not installed (Debian package chromium)"
[[ -x $convert ]] || skip "$convert is missing (Debian package imagemagick)"
[[ -x $report ]] || fail "no program at $report"

work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-e2e.XXXXXX") || fail "cannot create a work folder"
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
mkdir -p "$artefacts" "$work/sample" "$work/colours" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
rm -f "$artefacts/report-sample.png" "$artefacts/report-colours.png"

# Writes the report of log into folder and prints the page's path.
make_report() {
  local log=$1 folder=$2 page
  page=$(XDG_RUNTIME_DIR="$work/runtime" "$report" --dir "$folder" "$log" 2>"$folder.err") ||
    { cat "$folder.err"; fail "quintara-report failed on $(basename "$log")"; }
  [[ -f $page ]] || fail "quintara-report printed \"$page\", which is no file"
  printf '%s\n' "$page"
}

# Renders page into shot. Chromium gets a profile of its own each time and
# nothing that would reach the network; timeout bounds a start that hangs.
render() {
  local page=$1 shot=$2 height=$3 profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  HOME="$work/home" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
    timeout -k 5 60 "$chromium" --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --disable-quic \
    --user-data-dir="$profile" --hide-scrollbars --window-size="1400,$height" \
    --screenshot="$shot" "file://$page" >"$work/chromium.log" 2>&1
  local status=$?
  if [[ ! -s $shot ]]; then
    tail -n 20 "$work/chromium.log"
    fail "Chromium wrote no screenshot of $(basename "$page") (exit status $status)"
  fi
}

# How many pixels of one exact colour the part of an image given as
# WxH+X+Y holds.
colour_count() {
  "$convert" "$1" -crop "$2" +repage -depth 8 -format %c histogram:info:- 2>/dev/null |
    awk -v colour="$3" 'toupper($0) ~ " " colour " " { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# The sample log: its chart must be shown as an image, not as a broken-image
# box. The page puts the chart (1400x800 by default) under the title, so the
# heater's yellow and the temperature area's grey fill the upper part.
page=$(make_report "$source_dir/examples/20231220.log" "$work/sample") || exit 1
image=$(sed -n 3p "$page" | sed -n 's/.*<img src=file:\/\/\([^>]*\)>.*/\1/p')
[[ -n $image && -f $image ]] || fail "line 3 of the page names no existing image: $(sed -n 3p "$page")"
render "$page" "$work/sample.png" 1200
cp "$work/sample.png" "$artefacts/report-sample.png"
yellow=$(colour_count "$work/sample.png" 1400x900+0+0 '#FFFF00')
grey=$(colour_count "$work/sample.png" 1400x900+0+0 '#A0A0A4')
((yellow > 10000)) || fail "the chart's heater band is not shown ($yellow yellow pixels; see $artefacts/report-sample.png)"
((grey > 100000)) || fail "the chart's temperature area is not shown ($grey grey pixels; see $artefacts/report-sample.png)"

# The sample's first over-temperature rows are far down the page, beyond any
# screenshot: a short log that goes over its set point by 3, 5 and 7 degrees
# right away puts one row of each warning colour at the top of the table.
log="$work/colours/20240102.log"
{
  printf '*DATE_TIME=2024/01/02 08:00:00\r\n'
  printf 'PREP=Prova colori\r\n'
  printf '#R 1 063.0 060.0 P=075 H\r\n'
  printf '#R 1 065.0 060.0 P=075 H\r\n'
  printf '#R 1 067.0 060.0 P=075 H\r\n'
  printf '#R 1 060.0 060.0 P=075 H\r\n'
} >"$log"
page=$(make_report "$log" "$work/colours") || exit 1
for colour in FFA500 FF4500 FF0000; do
  grep -q "bgcolor=#$colour" "$page" || fail "the page has no cell with bgcolor=#$colour"
done
# Tall enough for the chart and the first rows of the table; the table
# starts about 870 px down, under the 800 px chart.
render "$page" "$work/colours.png" 1300
cp "$work/colours.png" "$artefacts/report-colours.png"
for colour in FFA500 FF4500 FF0000; do
  count=$(colour_count "$work/colours.png" 1400x450+0+850 "#$colour")
  ((count > 500)) || fail "the table shows no #$colour cell ($count pixels; see $artefacts/report-colours.png)"
done

echo "PASS: chart and warning colours shown by Chromium; screenshots in $artefacts"
