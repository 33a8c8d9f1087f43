#!/usr/bin/env bash
# The real program under a virtual X display: open the sample log, press
# Print in the tool band, and check what reaches the temporary folder and the
# desktop's default handler.
#
#   window_print.sh QUINTARA SOURCE_DIR ARTEFACT_DIR
#
# Needs Xvfb, xdotool and ImageMagick (import, convert); exits 77 (skipped)
# without them. The window as loaded is kept in ARTEFACT_DIR/window.png and
# the chart the report wrote in ARTEFACT_DIR/report-chart.png.
set -uo pipefail

quintara=${1:?usage: window_print.sh QUINTARA SOURCE_DIR ARTEFACT_DIR}
source_dir=${2:?usage: window_print.sh QUINTARA SOURCE_DIR ARTEFACT_DIR}
artefacts=${3:?usage: window_print.sh QUINTARA SOURCE_DIR ARTEFACT_DIR}

# /usr/local/bin may hold a convert that is not ImageMagick's.
convert=/usr/bin/convert
import=/usr/bin/import

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed"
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

mkdir -p "$artefacts" "$work/tmp" "$work/bin" "$work/log" "$work/home" "$work/runtime"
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

# Our own X server on a display nobody else uses; a number that turns out to
# be taken makes Xvfb quit, and the next one is tried.
display=
for number in $(seq 90 99); do
  [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
  Xvfb ":$number" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    if [[ -e /tmp/.X11-unix/X$number ]] && DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1; then
      display=":$number"
      break
    fi
    sleep 0.1
  done
  [[ -n $display ]] && break
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
done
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
    QT_QPA_PLATFORM=xcb PATH="$work/bin:$PATH" TMPDIR="$work/tmp" HOME="$work/home" \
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
echo "PASS: $(basename "$page") and $(basename "$image") written and handed to xdg-open; screenshot in $artefacts/window.png"
