#!/usr/bin/env bash
# The real program under a virtual X display saves the sample log's PDF record
# through its third button and through Ctrl+S, and hands each record to the
# desktop's default handler.
#
#   window_record.sh QUINTARA SOURCE_DIR ARTEFACT_DIR
#
# With the sample log loaded: a click on Registro PDF (right of Print), a path
# in a folder of the test's typed into Qt's save dialog and Return write the
# record there, whole and alone (no hidden part left); poppler reads it, and
# its text holds the log's first and last record times, worked out from the
# log itself, its SHA-256 and the program that made it; the recording
# xdg-open is handed exactly that file. Then Ctrl+S in the window proposes
# <log's base name>.pdf in the log's folder, and Return saves the record
# there. Nothing is written to the home or configuration folders.
#
# Needs Xvfb, xdotool, xwininfo, ImageMagick (import) and poppler-utils
# (pdfinfo, pdftotext); exits 77 (skipped) without them. The window with its
# three buttons is kept in ARTEFACT_DIR/window-three-buttons.png.
set -uo pipefail

quintara=${1:?usage: window_record.sh QUINTARA SOURCE_DIR ARTEFACT_DIR}
source_dir=${2:?usage: window_record.sh QUINTARA SOURCE_DIR ARTEFACT_DIR}
artefacts=${3:?usage: window_record.sh QUINTARA SOURCE_DIR ARTEFACT_DIR}

# /usr/local/bin may hold a convert that is not ImageMagick's.
convert=/usr/bin/convert
import=/usr/bin/import

# shellcheck source=outcome.sh
source "$(dirname "${BASH_SOURCE[0]}")/outcome.sh"

command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed"
command -v xwininfo >/dev/null || skip "xwininfo is not installed (Debian package x11-utils)"
command -v pdfinfo >/dev/null || skip "pdfinfo is not installed (Debian package poppler-utils)"
command -v pdftotext >/dev/null || skip "pdftotext is not installed (Debian package poppler-utils)"
[[ -x $convert && -x $import ]] || skip "$convert or $import is missing (Debian package imagemagick)"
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

mkdir -p "$artefacts" "$work/tmp" "$work/bin" "$work/log" "$work/out" "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
rm -f "$artefacts/window-three-buttons.png"

# The desktop's default handler, as the program finds it on PATH: it only
# notes what it was asked to open.
opened="$work/opened.txt"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$opened"
exit 0
EOF
chmod +x "$work/bin/xdg-open"

log="$work/log/20231220.log"
cp "$source_dir/examples/20231220.log" "$log" || fail "cannot copy the sample log"

# What the record must show, from the log itself: the header's start time,
# then one record a second, the first one second after it.
start=$(sed -n '1s/^\*DATE_TIME=\([0-9/]* [0-9:]*\).*/\1/p' "$log" | tr / -)
[[ -n $start ]] || fail "the sample log has no *DATE_TIME= header"
records=$(grep -c '^#' "$log")
start_epoch=$(date -u -d "$start UTC" +%s) || fail "cannot read the header's time $start"
first_record=$(date -u -d "@$((start_epoch + 1))" '+%d/%m/%Y %H:%M:%S')
last_record=$(date -u -d "@$((start_epoch + records))" '+%d/%m/%Y %H:%M:%S')
sha256=$(sha256sum <"$log" | cut -c1-64)
version=$("$source_dir/scripts/project-version.sh") || fail "no version in $source_dir/CMakeLists.txt"

# Our own X server on a display nobody else uses.
# shellcheck source=../../scripts/start-xvfb.sh
source "$source_dir/scripts/start-xvfb.sh"
start_xvfb 90 99 "$work/xvfb.log" || true
[[ -n $display ]] || { cat "$work/xvfb.log"; skip "no Xvfb display could be started on :90 to :99"; }
export DISPLAY=$display

# How many pixels of one exact colour an image holds.
colour_count() {
  "$convert" "$1" -depth 8 -format %c histogram:info:- 2>/dev/null |
    awk -v colour="$2" 'toupper($0) ~ " " colour " " { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# As window_print.sh starts it: the xcb platform, the recording handler first
# on PATH, a session bus that does not exist, fresh home and configuration
# folders.
(
  cd "$work/log" || exit 1
  exec env -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u QT_STYLE_OVERRIDE \
    QT_QPA_PLATFORM=xcb PATH="$work/bin:$PATH" TMPDIR="$work/tmp" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
    "$quintara" "$log"
) >"$work/quintara.log" 2>&1 &
app_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quintara - 20231220\.log$' 2>/dev/null | head -n 1)
if [[ -z $wid ]]; then
  cat "$work/quintara.log"
  fail "no window named \"Quintara - 20231220.log\" within 20 s"
fi

# The heater's yellow band shows once the records are drawn, the step that
# enables the buttons.
shot="$work/window.png"
loaded=
for _ in $(seq 40); do
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/quintara.log"; fail "the program ended while loading the log"; }
  if "$import" -window "$wid" "$shot" 2>/dev/null && (($(colour_count "$shot" '#FFFF00') > 1000)); then
    loaded=yes
    break
  fi
  sleep 0.5
done
[[ -f $shot ]] && cp "$shot" "$artefacts/window-three-buttons.png"
[[ -n $loaded ]] || fail "the chart never showed the log's heater band (see $artefacts/window-three-buttons.png)"

# The windows the X server shows, one id a line.
shown_windows() {
  xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }' | while read -r id; do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
}
shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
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
# The default handler's calls so far.
handed() { [[ -f $opened ]] && wc -l <"$opened" || echo 0; }

# Saves through the dialog that has just been asked for: PATH typed in its
# place (or, with no PATH, the name it proposes kept) and Return; waits for
# the record to reach the default handler.
save_as() {
  local path=${1:-} calls dialog proposed
  calls=$(handed)
  dialog=$(other_window) || { cat "$work/quintara.log"; fail "no save dialog appeared"; }
  # The dialog shows with its file name field focused, and fills in its
  # folder after it shows: what is typed before that may be lost.
  sleep 1
  if [[ -n $path ]]; then
    xdotool key ctrl+a
    xdotool type --delay 30 "$path"
  fi
  # A typed path opens the completion list, which the first Return may only
  # close. Return is pressed again only while the save dialog itself shows:
  # one more could reach the progress dialog's Cancel.
  for _ in 1 2 3; do
    shown "$dialog" || break
    xdotool key Return
    for _ in $(seq 30); do shown "$dialog" || break; sleep 0.1; done
  done
  shown "$dialog" && fail "the save dialog is still open after Return"
  # The handler is called once the record is whole.
  for _ in $(seq 600); do
    (($(handed) > calls)) && break
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/quintara.log"; fail "the program ended while saving the record"; }
    sleep 0.1
  done
  (($(handed) == calls + 1)) || fail "the default handler was called $(($(handed) - calls)) times within 60 s of the save"
}

# Checks a saved record: PATH, alone in its folder but for the files named
# after it (no hidden part left), whole, of this log, and the one handed to the default handler.
check_record() {
  local path=$1 folder name target text expected listed
  shift
  folder=$(dirname "$path")
  name=$(basename "$path")
  [[ -s $path ]] || { ls -la "$folder"; fail "no record at $path"; }
  expected=$(printf '%s\n' "$name" "$@" | LC_ALL=C sort | tr '\n' ' ')
  listed=$(ls -A "$folder" | LC_ALL=C sort | tr '\n' ' ')
  [[ $listed == "$expected" ]] || fail "$folder holds $listed, not $expected"
  pdfinfo "$path" >"$work/pdfinfo.txt" 2>&1 || fail "pdfinfo does not accept $name: $(cat "$work/pdfinfo.txt")"
  text=$(pdftotext "$path" - 2>&1) || fail "pdftotext cannot read $name: $text"
  grep -q -F "$first_record" <<<"$text" || fail "$name does not show the first record's time $first_record"
  grep -q -F "$last_record" <<<"$text" || fail "$name does not show the last record's time $last_record"
  grep -q -F "$sha256" <<<"$text" || fail "$name does not name the log's SHA-256 $sha256"
  grep -q -F "Quintara $version" <<<"$text" || fail "$name does not say Quintara $version made it"
  target=$(tail -n 1 "$opened")
  [[ $target == "$path" || $target == "file://$path" ]] ||
    fail "the default handler was given \"$target\", not the record $path"
}

# ---- The button right of Print ------------------------------------------------
# Open is at 8, Print at 104, Registro PDF at 206 in the tool band, 75 by 75.
xdotool mousemove --window "$wid" 243 39 click 1 || fail "xdotool could not click Registro PDF"
save_as "$work/out/record.pdf"
check_record "$work/out/record.pdf"
pages=$(sed -n 's/^Pages: *//p' "$work/pdfinfo.txt")
echo "ok: Registro PDF saved $work/out/record.pdf ($pages pages) and handed it to xdg-open"

# ---- Ctrl+S in the window -------------------------------------------------------
sleep 1
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key ctrl+s
save_as
check_record "$work/log/20231220.pdf" 20231220.log
echo "ok: Ctrl+S proposed 20231220.pdf beside the log, saved it and handed it to xdg-open"
(($(handed) == 2)) || fail "the default handler was called $(handed) times, not twice"

"$source_dir/scripts/close-window.py" "$wid" || fail "could not ask the window to close"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end when its window was closed"
wait "$app_pid"
status=$?
app_pid=
((status == 0)) || { cat "$work/quintara.log"; fail "the program ended with status $status"; }

left=$(find "$work/home" "$work/config" "$work/tmp" -mindepth 1 2>/dev/null)
[[ -z $left ]] || fail "the program left files behind in its home, configuration or temporary folder: $left"

echo "PASS: two records saved, through the button and through Ctrl+S, whole and handed to xdg-open; nothing persisted"
