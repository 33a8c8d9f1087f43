#!/usr/bin/env bash
# The installed quintara.exe used as a Windows user uses it, under wine on a
# virtual display with a window manager, in one set of regional settings:
#
#   window-check.sh WINEPREFIX SOURCE_DIR ARTEFACTS LOCALE LINUX_REPORT
#
# DISPLAY is the display to use; the program is installed in C:\Quintara;
# LINUX_REPORT is the Linux quintara-report of the same source.
#   - started with no log, it shows the caption "Quintara";
#   - Open (the magnifying glass), the log's Windows path typed into the file
#     dialog and Return load the example log: caption "Quintara - 20231220.log";
#     the window is photographed into ARTEFACTS/windows-open-LOCALE.png;
#   - Print writes a new ~N.png and ~M.html into %LOCALAPPDATA%\temp\, whose
#     line 3 names the image with forward slashes and whose table writes
#     numbers as LOCALE does, and hands the page's backslash path to the
#     .html default handler (a recorder of ours stands in for the browser);
#   - Registro PDF (the third button), a path in a folder of the test's typed
#     into Windows' save dialog and Return write the run's record there,
#     whole and alone, with the text of the Linux quintara-report --pdf under
#     LOCALE, and hand its path to the .pdf default handler (a recorder);
#   - with that temp folder missing, Print shows "Cannot create file "...".
#     <system text>", in the language of LOCALE ("Impossibile creare il
#     file ..." in Italian; read from the box with Ctrl+C), and writes
#     nothing; the box is photographed into ARTEFACTS/windows-error-LOCALE.png;
#   - the window's close button ends it with status 0;
#   - HKEY_CURRENT_USER holds no key that it did not hold before, and the
#     user folders hold nothing new but the two report files.
# LOCALE is a Unix locale (C.UTF-8, it_IT.UTF-8): wine takes the Windows
# regional settings from it. Ends with "window (LOCALE): N passed".
set -uo pipefail

[[ $# -eq 5 ]] || { echo "usage: window-check.sh WINEPREFIX SOURCE_DIR ARTEFACTS LOCALE LINUX_REPORT" >&2; exit 2; }
prefix=$(realpath "$1") source_dir=$(realpath "$2") artefacts=$(realpath -m "$3") locale=$4
linux_report=$(realpath "$5")
[[ -n ${DISPLAY:-} ]] || { echo "window-check.sh: no DISPLAY" >&2; exit 2; }
here="$(cd "$(dirname "$0")" && pwd)"
tag=${locale%%.*}
tag=${tag//_/-}
overrides="mscoree,mshtml=;winemenubuilder.exe=d"

passed=0
app_pid=
work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-window.XXXXXX")
cleanup() {
  if [[ -n $app_pid ]]; then
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
  fi
  [[ -n ${temp:-} && -d $temp.away ]] && mv "$temp.away" "$temp"
  rm -rf "$work"
}
trap cleanup EXIT
ok() { passed=$((passed + 1)); echo "ok ($tag): $*"; }
fail() {
  echo "FAIL ($tag): $*" >&2
  import -window root "$artefacts/windows-failure-$tag.png" 2>/dev/null \
    && echo "the screen then: $artefacts/windows-failure-$tag.png" >&2
  exit 1
}

# A Windows program as a user starts it: no variables of ours, the regional
# settings under test, and what wine needs to find its prefix and the screen.
clean_wine() {
  env -i PATH=/usr/bin:/bin HOME="$HOME" LANG="$locale" WINEPREFIX="$prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="$overrides" DISPLAY="$DISPLAY" "$@"
}
winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }
# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
window_named() { xdotool search --name "$1" 2>/dev/null | head -n 1; }
# Photographs the screen once two shots in a row are the same.
still_shot() {
  local previous= current
  for _ in $(seq 30); do
    sleep 0.5
    import -window root "$work/shot.png" 2>/dev/null || continue
    current=$(md5sum <"$work/shot.png")
    [[ $current == "$previous" ]] && break
    previous=$current
  done
  cp "$work/shot.png" "$1"
}

example="$source_dir/examples/20231220.log"
[[ -f $example ]] || fail "no example log at $example"

# %LOCALAPPDATA%\temp, as the program finds it, and where it is on this side.
local_app_data=$(clean_wine wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
[[ $local_app_data == ?:\\* ]] || fail "no %LOCALAPPDATA%: \"$local_app_data\""
temp_win="$local_app_data\\temp"
temp=$(clean_wine winepath -u "$temp_win" 2>/dev/null)
[[ -n $temp ]] || fail "winepath knows no $temp_win"
mkdir -p "$temp"
# winepath answers through dosdevices/c:, and in the name's stored case.
temp=$(realpath "$temp")
reports() { find "$temp" -maxdepth 1 -name '~*' -printf '%f\n' 2>/dev/null | LC_ALL=C sort; }

# The .html default handler is a recorder of ours: it writes down what it was
# handed, and no browser starts.
opened="$work/opened.txt"
clean_wine wine reg add 'HKCR\htmlfile\shell\open\command' /ve /t REG_SZ /f \
  /d "C:\\windows\\system32\\cmd.exe /c echo \"%1\">\"$(winpath "$opened")\"" >/dev/null 2>&1 \
  || fail "cannot register the recorder for .html"
clean_wine wine reg add 'HKCR\.html' /ve /t REG_SZ /d htmlfile /f >/dev/null 2>&1 \
  || fail "cannot make htmlfile the .html type"

# So is the .pdf default handler, for the record.
opened_pdf="$work/opened-pdf.txt"
clean_wine wine reg add 'HKCR\pdffile\shell\open\command' /ve /t REG_SZ /f \
  /d "C:\\windows\\system32\\cmd.exe /c echo \"%1\">\"$(winpath "$opened_pdf")\"" >/dev/null 2>&1 \
  || fail "cannot register the recorder for .pdf"
clean_wine wine reg add 'HKCR\.pdf' /ve /t REG_SZ /d pdffile /f >/dev/null 2>&1 \
  || fail "cannot make pdffile the .pdf type"

# What the user's side of the system holds before.
clean_wine wine reg export HKCU "$work/before.reg" /y >/dev/null 2>&1 || fail "cannot export HKCU"
user_files() { (cd "$prefix/drive_c/users" && find . | LC_ALL=C sort); }
user_files >"$work/files-before"
reports_before=$(reports)

# ---- Started with no log -----------------------------------------------------
clean_wine wine 'C:\Quintara\quintara.exe' >"$work/quintara.out" 2>&1 &
app_pid=$!
window=
wait_for 600 eval 'window=$(window_named "^Quintara$"); [[ -n $window ]]' \
  || fail "no window with the caption \"Quintara\": $(cat "$work/quintara.out")"
ok "quintara.exe without a log shows \"Quintara\""
# A click lands once the window is drawn and still.
still_shot "$work/empty.png"

# ---- Open --------------------------------------------------------------------
# The magnifying glass sits 8 pixels in, 75 by 75, at the top of the window.
xdotool mousemove --window "$window" 45 40 click 1
dialog=
wait_for 300 eval 'dialog=$(xdotool getactivewindow 2>/dev/null); [[ -n $dialog && $dialog != "$window" ]]' \
  || fail "Open showed no dialog"
# The dialog fills in its folder after it shows: what is typed before that
# may be lost.
still_shot "$work/dialog.png"
sleep 1
xdotool type --delay 30 "$(winpath "$example")"
# A typed path opens the dialog's completion list, which the first Return
# may only close.
loaded=
for _ in 1 2 3; do
  xdotool key Return
  if wait_for 100 eval '[[ -n $(window_named "^Quintara - 20231220\.log$") ]]'; then loaded=1; break; fi
done
[[ -n $loaded ]] || fail "after Open, no caption \"Quintara - 20231220.log\""
ok "Open, the path typed and Return: \"Quintara - 20231220.log\""
still_shot "$artefacts/windows-open-$tag.png"
ok "photographed in $artefacts/windows-open-$tag.png"

# ---- Print -------------------------------------------------------------------
xdotool mousemove --window "$window" 141 40 click 1
new_reports() { comm -13 <(echo "$reports_before") <(reports) | grep -v '^$'; }
wait_for 300 eval '[[ $(new_reports | wc -l) == 2 && -s $opened ]]' \
  || fail "Print wrote $(new_reports | tr '\n' ' ')and handed over \"$(cat "$opened" 2>/dev/null)\""
image=$(new_reports | grep '\.png$') page=$(new_reports | grep '\.html$')
[[ -n $image && -n $page ]] || fail "Print wrote $(new_reports | tr '\n' ' ')"
line3=$(sed -n 3p "$temp/$page" | tr -d '\r')
want="file:///${temp_win//\\//}/$image"
[[ $line3 == *"<img src=$want>"* ]] || fail "line 3 of $page names no $want: $line3"
handed=$(tr -d '\r"' <"$opened" | sed 's/ *$//')
[[ $handed == "$temp_win\\$page" ]] || fail "the .html handler was handed \"$handed\", not \"$temp_win\\$page\""
ok "Print: $image and $page in $temp_win, line 3 names $want, the handler got $handed"

# The example's first record is at 18.8 °C: the page writes it as the
# regional settings do.
decimal=$(LC_ALL=$locale locale decimal_point)
grep -a -q ">18${decimal}8<" "$temp/$page" || fail "the page has no 18${decimal}8 under $locale"
ok "the page writes 18${decimal}8, as $locale does"

# ---- Registro PDF --------------------------------------------------------------
# The third button sits at 206, right of Print. The dialog proposes
# 20231220.pdf beside the log; the test's own path takes its place.
mkdir -p "$work/records"
record="$work/records/record.pdf"
xdotool mousemove --window "$window" 243 40 click 1
dialog=
wait_for 300 eval 'dialog=$(xdotool getactivewindow 2>/dev/null); [[ -n $dialog && $dialog != "$window" ]]' \
  || fail "Registro PDF showed no dialog"
still_shot "$work/save-dialog.png"
sleep 1
xdotool key --clearmodifiers Home shift+End
xdotool type --delay 30 "$(winpath "$record")"
for _ in 1 2 3; do
  xdotool key Return
  wait_for 100 eval '[[ -s $opened_pdf ]]' && break
done
wait_for 300 eval '[[ -s $opened_pdf ]]' \
  || fail "Registro PDF handed no record over; the folder holds: $(ls -A "$work/records" | tr '\n' ' ')"
[[ $(ls -A "$work/records") == record.pdf ]] || fail "the record's folder holds $(ls -A "$work/records" | tr '\n' ' ')"
handed=$(tr -d '\r"' <"$opened_pdf" | sed 's/ *$//')
[[ $handed == "$(winpath "$record")" ]] || fail "the .pdf handler was handed \"$handed\", not \"$(winpath "$record")\""
mkdir -p "$work/linux-record"
LC_ALL=$locale LANG=$locale XDG_RUNTIME_DIR="$work" "$linux_report" --pdf --dir "$work/linux-record" "$example" \
  >/dev/null || fail "the Linux quintara-report --pdf"
"$here/record-text.py" "$record" "$(winpath "$example")" Quintara >"$work/record-windows.txt" \
  || fail "pdftotext cannot read the window's record"
"$here/record-text.py" "$work/linux-record/20231220.pdf" "$example" quintara-report >"$work/record-linux.txt" \
  || fail "pdftotext cannot read the Linux record"
cmp -s "$work/record-windows.txt" "$work/record-linux.txt" \
  || fail "the window's record differs from the Linux one: $(diff <(fold -w 80 "$work/record-windows.txt") \
          <(fold -w 80 "$work/record-linux.txt") | head -5)"
grep -q -F "$(sha256sum <"$example" | cut -c1-64)" "$work/record-windows.txt" \
  || fail "the window's record does not name the log's SHA-256"
cp "$record" "$artefacts/windows-window-record-$tag.pdf"
ok "Registro PDF: the record in $(winpath "$work/records"), the text of the Linux one, the handler got $handed"

# ---- Print without the temp folder -----------------------------------------
mv "$temp" "$temp.away"
xdotool mousemove --window "$window" 141 40 click 1
box=
wait_for 300 eval 'box=$(xdotool getactivewindow 2>/dev/null); [[ -n $box && $box != "$window" ]]' \
  || fail "Print without the temp folder showed no box"
sleep 1
still_shot "$artefacts/windows-error-$tag.png"
# A message box gives its text on Ctrl+C; wine hands it to the X clipboard.
# It speaks the language of the regional settings: the words before the
# path are those of the program's translation for them.
cannot_create=$("$here/shown-text.py" "$source_dir" "$locale" WrittenFiles 'Cannot create file "%1". %2')
opening=${cannot_create%%\"%1*}
xdotool key --window "$box" ctrl+c
text=
wait_for 50 eval 'text=$(xclip -o -selection clipboard 2>/dev/null | tr -d "\r"); [[ $text == *"$opening"* ]]' \
  || fail "the box gave no text with \"$opening\": $text"
echo "$text" | grep -q "^$opening\"${temp_win//\\/\\\\}\\\\~[0-9]*\\.png\"\\. [^ ]" \
  || fail "the box says: $text"
xdotool key --window "$box" Return
[[ ! -e $temp ]] || fail "Print made $temp again"
mv "$temp.away" "$temp"
[[ $(new_reports | wc -l) == 2 ]] || fail "a failed Print wrote $(new_reports | tr '\n' ' ')"
ok "without the temp folder: $(echo "$text" | grep "^$opening"), nothing written"

# ---- Closed with the close button -------------------------------------------
"$source_dir/scripts/close-window.py" "$window" || fail "could not ask the window to close"
status=
for _ in $(seq 60); do
  if ! kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid"; status=$?; break; fi
  sleep 0.5
done
app_pid=
[[ $status == 0 ]] || fail "quintara.exe closed with status ${status:-none}"
ok "closed with the close button, status 0"

# ---- Nothing kept ------------------------------------------------------------
clean_wine wine reg export HKCU "$work/after.reg" /y >/dev/null 2>&1 || fail "cannot export HKCU"
keys() { iconv -f UTF-16 -t UTF-8 "$1" | tr -d '\r' | grep '^\[' | LC_ALL=C sort; }
added=$(comm -13 <(keys "$work/before.reg") <(keys "$work/after.reg"))
if [[ -n $added ]]; then
  echo "keys HKEY_CURRENT_USER gained ($tag):"
  echo "$added" | sed 's/^/  /'
fi
! grep -q -i 'QtProject\|Quintara' <<<"$added" || fail "quintara.exe left keys behind"
ok "no key of Quintara's or Qt's in HKEY_CURRENT_USER"
user_files >"$work/files-after"
left=$(comm -13 "$work/files-before" "$work/files-after" | grep -v -F -x -e "./${temp#"$prefix/drive_c/users/"}/$image" \
  -e "./${temp#"$prefix/drive_c/users/"}/$page")
[[ -z $left ]] || fail "the user folders gained $(echo "$left" | tr '\n' ' ')"
ok "the user folders gained only $image and $page"

echo "window ($tag): $passed passed"
