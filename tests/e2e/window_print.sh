#!/usr/bin/env bash
# The real program under a virtual X display: open the sample log, press
# Print in the tool band, and check what reaches the temporary folder and the
# desktop's default handler.
#
#   window_print.sh QUINTARA SOURCE_DIR ARTEFACT_DIR
#
# Then open a second log through the Open dialog, typing its name while the
# dialog's completion list is open, cancel the dialog once, print again and
# close the window, and check that nothing of the dialog stays on screen and
# that nothing was written to the home or configuration folders.
#
# Needs Xvfb, xdotool, ImageMagick (import, convert) and python3; exits 77
# (skipped) without them. The window as loaded is kept in ARTEFACT_DIR/window.png and
# the chart the report wrote in ARTEFACT_DIR/report-chart.png.
set -uo pipefail

quintara=${1:?usage: window_print.sh QUINTARA SOURCE_DIR ARTEFACT_DIR}
source_dir=${2:?usage: window_print.sh QUINTARA SOURCE_DIR ARTEFACT_DIR}
artefacts=${3:?usage: window_print.sh QUINTARA SOURCE_DIR ARTEFACT_DIR}

# /usr/local/bin may hold a convert that is not ImageMagick's.
convert=/usr/bin/convert
import=/usr/bin/import

# shellcheck source=outcome.sh
source "$(dirname "${BASH_SOURCE[0]}")/outcome.sh"

command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed"
command -v xwininfo >/dev/null || skip "xwininfo is not installed (Debian package x11-utils)"
command -v python3 >/dev/null || skip "python3 is not installed"
[[ -x $convert ]] || skip "$convert is missing (Debian package imagemagick)"
if [[ ! -x $import ]] && ! command -v xwd >/dev/null; then
  skip "neither $import nor xwd can take a screenshot (Debian package imagemagick)"
fi
[[ -x $quintara ]] || fail "no program at $quintara"

work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-e2e.XXXXXX") || fail "cannot create a work folder"
xvfb_pid=
app_pid=

cleanup() {
  local pid
  for pid in $app_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || continue
    # Bounded: whatever does not go on TERM within 5 s gets KILL.
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

mkdir -p "$artefacts" "$work/tmp" "$work/bin" "$work/log" "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
rm -f "$artefacts/window.png" "$artefacts/report-chart.png"

# The desktop's default handler, as the program finds it on PATH: it only
# notes what it was asked to open.
opened="$work/opened.txt"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$opened"
exit 0
EOF
chmod +x "$work/bin/xdg-open"

cp "$source_dir/examples/20231220.log" "$work/log/" || fail "cannot copy the sample log"
cp "$source_dir/examples/20231220.log" "$work/log/20231230.log" || fail "cannot copy the sample log"

# Our own X server on a display nobody else uses.
# shellcheck source=../../scripts/start-xvfb.sh
source "$source_dir/scripts/start-xvfb.sh"
start_xvfb 90 99 "$work/xvfb.log" || true
[[ -n $display ]] || { cat "$work/xvfb.log"; skip "no Xvfb display could be started on :90 to :99"; }
export DISPLAY=$display

screenshot() {
  if [[ -x $import ]]; then
    "$import" -window root "$1"
  else
    xwd -root -silent | "$convert" xwd:- "$1"
  fi
}

# How many pixels of one exact colour an image holds.
colour_count() {
  "$convert" "$1" -depth 8 -format %c histogram:info:- 2>/dev/null |
    awk -v colour="$2" 'toupper($0) ~ " " colour " " { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# A clean environment: the xcb platform whatever ctest was run with, the
# recording handler first on PATH, a session bus that does not exist so that
# nothing on a real desktop is reached, and the fresh temporary folder the
# report goes into.
(
  cd "$work/log" || exit 1
  exec env -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u QT_STYLE_OVERRIDE \
    QT_QPA_PLATFORM=xcb PATH="$work/bin:$PATH" TMPDIR="$work/tmp" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
    "$quintara" 20231220.log
) >"$work/quintara.log" 2>&1 &
app_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quintara - 20231220\.log$' 2>/dev/null | head -n 1)
if [[ -z $wid ]]; then
  cat "$work/quintara.log"
  fail "no window named \"Quintara - 20231220.log\" within 20 s"
fi

# The heater's yellow band shows in the chart only once the records have been
# drawn, which is the same step that enables Print: a click before that would
# be ignored.
shot="$work/window.png"
loaded=
for _ in $(seq 40); do
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/quintara.log"; fail "the program ended while loading the log"; }
  if screenshot "$shot" 2>/dev/null && (($(colour_count "$shot" '#FFFF00') > 1000)); then
    loaded=yes
    break
  fi
  sleep 0.5
done
[[ -f $shot ]] && cp "$shot" "$artefacts/window.png"
[[ -n $loaded ]] || fail "the chart never showed the log's heater band (see $artefacts/window.png)"
# The temperature curve's grey area is drawn too, not only the heater.
(($(colour_count "$shot" '#A0A0A4') > 1000)) || fail "the temperature area is missing from the chart"

xdotool mousemove --window "$wid" 141 39 click 1 || fail "xdotool could not click Print"

# The handler is called only after both files are written.
for _ in $(seq 150); do
  [[ -s $opened ]] && break
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/quintara.log"; fail "the program ended after Print"; }
  sleep 0.1
done
[[ -s $opened ]] || { ls -la "$work/tmp"; fail "the default handler was not called within 15 s of Print"; }

shopt -s nullglob
images=("$work"/tmp/~*.png)
pages=("$work"/tmp/~*.html)
shopt -u nullglob
((${#images[@]} == 1)) || { ls -la "$work/tmp"; fail "expected one ~N.png in TMPDIR, found ${#images[@]}"; }
((${#pages[@]} == 1)) || { ls -la "$work/tmp"; fail "expected one ~M.html in TMPDIR, found ${#pages[@]}"; }
image=${images[0]}
page=${pages[0]}
[[ $(basename "$image") =~ ^~[0-9]{1,4}\.png$ ]] || fail "unexpected image name $(basename "$image")"
[[ $(basename "$page") =~ ^~[0-9]{1,4}\.html$ ]] || fail "unexpected page name $(basename "$page")"
cp "$image" "$artefacts/report-chart.png"

# Exactly one call, and with the page: as a file:// URL or as a plain path.
(($(wc -l <"$opened") == 1)) || { cat "$opened"; fail "the default handler was called more than once"; }
target=$(head -n 1 "$opened")
[[ $target == "$page" || $target == "file://$page" ]] ||
  fail "the default handler was given \"$target\", not the page $page"

[[ $(head -c 8 "$image" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "$(basename "$image") is not a PNG file"
"$convert" "$image" -format '%w %h' info: >/dev/null 2>&1 || fail "$(basename "$image") does not decode"

[[ $(tail -c 24 "$page" | od -An -tx1 | tr -d ' \n') == $(printf '</table></body></html>\r\n' | od -An -tx1 | tr -d ' \n') ]] ||
  fail "the page does not end with </table></body></html> and CR LF"
sed -n 3p "$page" | grep -q "<img src=file://.*/$(basename "$image")>" ||
  fail "line 3 of the page does not show $(basename "$image"): $(sed -n 3p "$page")"
grep -q 'bgcolor=#FF0000' "$page" || fail "the page marks no over-temperature record in red"

kill -0 "$app_pid" 2>/dev/null || fail "the program did not survive Print"

# The windows the X server shows, one id a line.
shown_windows() {
  xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }' | while read -r id; do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
}
# Waits for a window other than the main one, and prints its id.
other_window() {
  local id
  for _ in $(seq 100); do
    for id in $(shown_windows); do
      ((id != wid)) && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
only_main_window() {
  local id
  for id in $(shown_windows); do ((id == wid)) || return 1; done
}
open_button() { xdotool mousemove --window "$wid" 45 40 click 1; }

# Open a second log, typing its name while the completion list is open.
open_button || fail "xdotool could not click Open"
dialog=$(other_window) || fail "the Open dialog did not appear"
xdotool type --delay 40 "$work/log/2023123"
for _ in $(seq 50); do
  (($(shown_windows | wc -l) >= 3)) && break
  sleep 0.1
done
(($(shown_windows | wc -l) >= 3)) || echo "note: no completion list showed while typing"
xdotool type --delay 40 "0.log"
xdotool key Return
timeout 20 xdotool search --sync --onlyvisible --name '^Quintara - 20231230\.log$' >/dev/null 2>&1 ||
  { cat "$work/quintara.log"; fail "typing the second log's name and Return did not load it"; }
sleep 1
screenshot "$work/after-dialog.png" 2>/dev/null && cp "$work/after-dialog.png" "$artefacts/after-dialog.png"
only_main_window || fail "a part of the Open dialog stayed on screen: $(shown_windows | tr '\n' ' ')"

# Open once more and cancel.
sleep 1
open_button || fail "xdotool could not click Open"
dialog=$(other_window) || fail "the Open dialog did not appear a second time"
xdotool key Escape
for _ in $(seq 50); do only_main_window && break; sleep 0.1; done
only_main_window || fail "the cancelled Open dialog stayed on screen"
[[ $(xdotool getwindowname "$wid") == "Quintara - 20231230.log" ]] || fail "cancelling the dialog changed the caption"

# Print the second log, then close the window as a window manager would.
sleep 1
xdotool mousemove --window "$wid" 141 39 click 1 || fail "xdotool could not click Print"
for _ in $(seq 150); do
  (($(wc -l <"$opened") == 2)) && break
  sleep 0.1
done
(($(wc -l <"$opened") == 2)) || fail "the second Print did not reach the default handler"
"$source_dir/scripts/close-window.py" "$wid" || fail "could not ask the window to close"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end when its window was closed"
wait "$app_pid"
status=$?
app_pid=
((status == 0)) || { cat "$work/quintara.log"; fail "the program ended with status $status"; }

# Nothing persisted: the program's only files are the report's.
left=$(find "$work/home" "$work/config" -mindepth 1 2>/dev/null)
[[ -z $left ]] || fail "the program left files behind in its home or configuration folder: $left"
shopt -s nullglob
written=("$work"/tmp/*)
shopt -u nullglob
((${#written[@]} == 4)) || { ls -la "$work/tmp"; fail "expected two images and two pages in TMPDIR, found ${#written[@]} files"; }

echo "PASS: two prints handed to xdg-open, the Open dialog gone without a trace, nothing persisted; screenshots in $artefacts"
