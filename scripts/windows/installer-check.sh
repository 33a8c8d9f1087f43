#!/usr/bin/env bash
# Installs Quintara under wine as a user would, uses it, and takes it away:
#
#   installer-check.sh INSTALLER WINEPREFIX LINUX_REPORT SOURCE_DIR ARTEFACTS BUILT_EXE...
#
#   - the built programs' version records read the version of SOURCE_DIR's
#     project() line;
#   - a silent install (/S /D=C:\Quintara) puts exactly the expected files in
#     place, a Start-menu entry with the program's icon, and an uninstaller;
#   - every DLL the installed files load is installed with them or is Windows';
#   - the installed quintara-report, with no environment variables set, writes
#     a page in code page 1252 without a byte-order mark that says what the
#     Linux page of the same log says, line for line but line 3; its chart's
#     text is drawn in the system's fonts; its PDF (--pdf) has the text of
#     the Linux PDF, page for page;
#   - on a full disk (a file size limit, which wine obeys) the installed
#     quintara-report says so for the page and the image, exits 1 and leaves
#     nothing; with its standard output on a full disk it exits 1 and says so;
#   - under Italian regional settings the installed quintara-report speaks
#     Italian, from a mistake in its command line to a folder it cannot
#     write into;
#   - the installed quintara.exe, on the windows platform under Xvfb with
#     openbox as window manager, loads the example log (caption
#     "Quintara - 20231220.log"), is photographed into
#     ARTEFACTS/windows-window.png, and closes when asked;
#   - the installed quintara.exe, used through its buttons and its file
#     dialog under English and under Italian regional settings, opens,
#     prints, fails as it should and keeps nothing (window-check.sh);
#   - a silent uninstall leaves no folder, no Start-menu entry and no key.
# Ends with "installer: N passed, N failed".
set -uo pipefail

[[ $# -ge 6 ]] || { echo "usage: installer-check.sh INSTALLER WINEPREFIX LINUX_REPORT SOURCE_DIR ARTEFACTS BUILT_EXE..." >&2; exit 2; }
installer=$(realpath "$1") prefix=$(realpath "$2") linux_report=$(realpath "$3")
source_dir=$(realpath "$4") artefacts=$(realpath -m "$5")
shift 5
built=()
for exe in "$@"; do built+=("$(realpath "$exe")"); done

here="$(cd "$(dirname "$0")" && pwd)"
drive_c="$prefix/drive_c"
installed="$drive_c/Quintara"
overrides="mscoree,mshtml=;winemenubuilder.exe=d"

passed=0
work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-installer.XXXXXX")
xvfb_pid=
wm_pid=
app_pid=

cleanup() {
  local pid
  for pid in $app_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

ok() { passed=$((passed + 1)); echo "ok: $*"; }
fail() {
  echo "FAIL: $*" >&2
  echo "installer: $passed passed, 1 failed"
  exit 1
}

# A Windows program as a user starts it: no variables of ours, only what
# wine itself needs to find its prefix.
clean_wine() {
  env -i PATH=/usr/bin:/bin HOME="$HOME" WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="$overrides" \
    ${DISPLAY_FOR_WINE:+DISPLAY=$DISPLAY_FOR_WINE} "$@"
}
winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }

cd "$work" || fail "no work folder"
mkdir -p "$artefacts"

# ---- Version records --------------------------------------------------------
version=$("$source_dir/scripts/project-version.sh") || fail "no version in $source_dir/CMakeLists.txt"
for exe in "${built[@]}"; do
  "$here/pe-version.py" "$exe" --expect "$version" || fail "version record of $exe"
  ok "$(basename "$exe") reads version $version"
done

# ---- Install ------------------------------------------------------------------
[[ ! -e $installed ]] || fail "C:\\Quintara is there before the install"
clean_wine wine "$installer" /S '/D=C:\Quintara' || fail "the silent install ended with status $?"
expected="Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Uninstall.exe imageformats/qgif.dll imageformats/qico.dll
imageformats/qjpeg.dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll platforms/qoffscreen.dll
platforms/qwindows.dll quintara-report.exe quintara.exe styles/qwindowsvistastyle.dll"
found=$(cd "$installed" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[[ $(echo $found) == $(echo $expected) ]] || fail "installed files: $found"
ok "installed into C:\\Quintara: $(echo "$found" | wc -w) files"

"$here/pe-version.py" "$installed/quintara.exe" --expect "$version" >/dev/null || fail "installed version record"
ok "installed quintara.exe reads version $version"

menu=$(find "$drive_c" -path '*/Start Menu/Programs/Quintara' -type d | head -n 1)
[[ -n $menu && -f $menu/Quintara.lnk && -f $menu/Uninstall.lnk ]] || fail "no Start-menu entries"
# A shortcut keeps its target and its icon's file as text (ANSI or UTF-16).
names=$(LC_ALL=C tr -d '\000' <"$menu/Quintara.lnk" | grep -a -o -i 'quintara\.exe' | wc -l)
((names >= 2)) || fail "the Start-menu entry names quintara.exe $names times, not as target and icon"
ok "Start menu: Quintara (target and icon quintara.exe) and Uninstall"

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quintara'
clean_wine wine reg query "$key" /v DisplayIcon 2>/dev/null | tr -d '\r' | grep -q -i 'C:\\Quintara\\quintara.exe' \
  || fail "no uninstall entry with the program's icon"
ok "Apps & features entry with quintara.exe's icon"

# Every DLL the installed files load: beside them, or part of Windows.
system32="$drive_c/windows/system32"
while IFS= read -r -d '' file; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    # API sets are names the loader maps to Windows' own DLLs, not files.
    [[ ${dll,,} == api-ms-win-* || ${dll,,} == ext-ms-* ]] && continue
    [[ -n $(find "$installed" -maxdepth 1 -iname "$dll") || -n $(find "$system32" -maxdepth 1 -iname "$dll") ]] \
      || fail "$file loads $dll, which is neither installed nor Windows'"
  done
done < <(find "$installed" -iname '*.exe' -print0 -o -iname '*.dll' -print0)
ok "every DLL the installed files load is installed or Windows'"

# ---- The installed report command ------------------------------------------
report_of() {  # FOLDER LOG [VARIABLES...]: writes the report, prints nothing
  local folder=$1 log=$2
  shift 2
  mkdir -p "$folder"
  clean_wine env "$@" wine 'C:\Quintara\quintara-report.exe' --dir "$(winpath "$folder")" "$(winpath "$log")" \
    >"$folder.out" 2>"$folder.err" || fail "quintara-report on $log: $(cat "$folder.err")"
  local pages images
  pages=$(find "$folder" -name '*.html' | wc -l)
  images=$(find "$folder" -name '*.png' | wc -l)
  [[ $pages == 1 && $images == 1 ]] || fail "quintara-report wrote $(ls "$folder" | tr '\n' ' ')"
}
mkdir -m 700 "$work/runtime"
linux_report_of() {  # FOLDER LOG
  mkdir -p "$1"
  LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" "$linux_report" --dir "$1" "$2" >/dev/null \
    || fail "the Linux quintara-report on $2"
}

example="$source_dir/examples/20231220.log"
# The same log with a name beyond ASCII: é and the dash are in code page 1252, Ω is not.
mkdir -p "$work/logs"
{ printf '\xef\xbb\xbf'; sed 's/^PREP=.*/PREP=Olio CBD – lotto 12\/B, caffè Ω\r/' "$example"; } >"$work/logs/20231221.log"

for log in "$example" "$work/logs/20231221.log"; do
  name=$(basename "$log" .log)
  report_of "$work/windows-$name" "$log"
  linux_report_of "$work/linux-$name" "$log"
  python3 "$here/compare-pages.py" "$work/windows-$name"/*.html "$work/linux-$name"/*.html \
    || fail "the page of $name.log"
  ok "page of $name.log: code page 1252, no byte-order mark, as on Linux but line 3"
done
cp "$work/windows-20231220"/*.html "$artefacts/windows-report.html"
cp "$work/windows-20231220"/*.png "$artefacts/windows-report.png"

# Fonts: drawn with no variables set, the chart is the same as with Qt told
# outright to take the system's fonts; and that comparison can fail: with no
# fonts at all the text is boxes and the image differs.
same_as() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]; }
report_of "$work/fonts-given" "$example" 'WINEQT_QPA_FONTDIR=C:\windows\Fonts'
same_as "$work/windows-20231220"/*.png "$work/fonts-given"/*.png \
  || fail "the chart drawn with no variables differs from the one drawn with the system's fonts"
mkdir -p "$work/no-fonts"
report_of "$work/fonts-none" "$example" "WINEQT_QPA_FONTDIR=$(winpath "$work/no-fonts")"
! same_as "$work/windows-20231220"/*.png "$work/fonts-none"/*.png \
  || fail "the chart looks the same without any fonts: the font check sees nothing"
ok "quintara-report draws its text in the system's fonts by itself"

# The batch record as a PDF, under the users' Italian settings: what the
# installed program writes says what the Linux program's says, page for
# page, in Italian.
mkdir -p "$work/pdf-windows" "$work/pdf-linux"
clean_wine env LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8 wine 'C:\Quintara\quintara-report.exe' --pdf \
  --dir "$(winpath "$work/pdf-windows")" "$(winpath "$example")" \
  >"$work/pdf.out" 2>"$work/pdf.err" || fail "quintara-report --pdf: $(cat "$work/pdf.err")"
LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8 XDG_RUNTIME_DIR="$work/runtime" "$linux_report" --pdf --dir "$work/pdf-linux" \
  "$example" >/dev/null || fail "the Linux quintara-report --pdf"
# The same text as record-text.py sees it: the log's path as each system
# writes it and the times left out.
for side in windows linux; do
  "$here/record-text.py" "$work/pdf-$side/20231220.pdf" "$example" "$(winpath "$example")" \
    >"$work/pdf-$side.txt" || fail "pdftotext cannot read the $side PDF"
done
pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
cmp -s "$work/pdf-windows.txt" "$work/pdf-linux.txt" \
  || fail "the Windows PDF's text differs from the Linux one's: $(cmp "$work/pdf-windows.txt" "$work/pdf-linux.txt"; \
          diff <(fold -w 80 "$work/pdf-windows.txt") <(fold -w 80 "$work/pdf-linux.txt") | head -5)"
grep -q -F "$(sha256sum <"$example" | cut -c1-64)" "$work/pdf-windows.txt" \
  || fail "the Windows PDF does not name the log's SHA-256"
grep -q -F "$("$here/shown-text.py" "$source_dir" it_IT.UTF-8 ReportPdf 'End of record' | tr -d '[:space:]')" \
  "$work/pdf-windows.txt" || fail "the Windows PDF is not in Italian"
[[ $(pages "$work/pdf-windows/20231220.pdf") == $(pages "$work/pdf-linux/20231220.pdf") ]] \
  || fail "the Windows PDF has $(pages "$work/pdf-windows/20231220.pdf") pages, the Linux one $(pages "$work/pdf-linux/20231220.pdf")"
cp "$work/pdf-windows/20231220.pdf" "$artefacts/windows-report.pdf"
ok "quintara-report --pdf in Italian: $(pages "$work/pdf-windows/20231220.pdf") pages with the text of the Linux PDF"

# A full disk: wine writes a Windows program's files through the Unix
# system, so a file size limit on the process that starts it fills the disk
# for the installed program itself. The server that keeps the prefix's
# registry is started first, without the limit.
clean_wine wineserver -p
full="$work/full-disk"
mkdir -p "$full"
(
  trap '' XFSZ
  ulimit -f 8
  clean_wine wine 'C:\Quintara\quintara-report.exe' --dir "$(winpath "$full")" "$(winpath "$example")" \
    >"$full.out" 2>"$full.err"
)
status=$?
[[ $status == 1 ]] || fail "quintara-report on a full disk ended with status $status: $(cat "$full.err")"
tr -d '\r' <"$full.err" >"$full.msg"
for ext in html png; do
  grep -q "Cannot write file \"Z:.*\\\\~[0-9]*\\.$ext\"\\. [^ ]" "$full.msg" \
    || fail "on a full disk, no \"Cannot write file\" for the .$ext: $(cat "$full.msg")"
done
[[ -z $(ls -A "$full") ]] || fail "a full disk left $(ls -A "$full" | tr '\n' ' ')"
[[ ! -s $full.out ]] || fail "on a full disk quintara-report printed $(cat "$full.out")"
ok "quintara-report on a full disk: status 1, $(sed -n 's/.*\.png"\. //p' "$full.msg" | head -n 1) for each file, nothing left"

# Standard output on a full disk: what was to be printed is lost, which is
# a failure, not a success.
lost_output() {  # ARGUMENTS...
  clean_wine wine 'C:\Quintara\quintara-report.exe' "$@" >/dev/full 2>"$work/lost.err"
  local status=$?
  [[ $status == 1 ]] || fail "quintara-report $1 into /dev/full ended with status $status"
  grep -q '^quintara-report: cannot write to standard output: ' "$work/lost.err" \
    || fail "quintara-report $1 into /dev/full said: $(cat "$work/lost.err")"
}
lost_output --summary "$(winpath "$example")"
lost_output --help
ok "quintara-report with its output lost: status 1, $(sed -n 's/^quintara-report: //p' "$work/lost.err" | tr -d '\r')"

# The users' Italian regional settings: the installed command's texts come
# in the translation built into it, the system's reason in Windows' own.
italian() {  # CONTEXT SOURCE: the words before the first placeholder
  local text
  text=$("$here/shown-text.py" "$source_dir" it_IT.UTF-8 "$1" "$2")
  printf '%s' "${text%%%1*}"
}
clean_wine env LANG=it_IT.UTF-8 wine 'C:\Quintara\quintara-report.exe' --bogus >/dev/null 2>"$work/italian.err"
status=$?
[[ $status == 2 ]] || fail "quintara-report --bogus in Italian ended with status $status"
grep -q -F "quintara-report: $(italian ReportOptions "unknown option '%1'")--bogus'" "$work/italian.err" \
  || fail "quintara-report --bogus in Italian said: $(cat "$work/italian.err")"
clean_wine env LANG=it_IT.UTF-8 wine 'C:\Quintara\quintara-report.exe' --dir 'Z:\nonexistent\' "$(winpath "$example")" \
  >/dev/null 2>"$work/italian.err"
status=$?
[[ $status == 1 ]] || fail "quintara-report into a missing folder in Italian ended with status $status"
grep -q -F "$(italian WrittenFiles 'Cannot create file "%1". %2')Z:\nonexistent\~" "$work/italian.err" \
  || fail "quintara-report into a missing folder in Italian said: $(cat "$work/italian.err")"
ok "quintara-report in Italian: $(head -n 1 "$work/italian.err" | tr -d '\r')"

# The record checked against its log, in Italian: the log it was made from
# passes, a copy with one byte changed does not.
verify_in_italian() {  # LOG EXPECTED-STATUS
  clean_wine env LANG=it_IT.UTF-8 wine 'C:\Quintara\quintara-report.exe' --verify \
    "$(winpath "$work/pdf-windows/20231220.pdf")" "$(winpath "$1")" >"$work/verify.out" 2>"$work/verify.err"
  local status=$?
  [[ $status == "$2" ]] || fail "quintara-report --verify on $1 ended with status $status: $(cat "$work/verify.out" "$work/verify.err")"
}
verify_in_italian "$example" 0
grep -q -F "$(italian RecordVerification 'The log "%1" is the one the record was made from.')" "$work/verify.out" \
  || fail "quintara-report --verify in Italian said: $(cat "$work/verify.out")"
sed 's/^#R 1 115.0/#R 1 115.1/' "$example" >"$work/logs/changed.log"
cmp -s "$example" "$work/logs/changed.log" && fail "the changed copy of the log is not changed"
verify_in_italian "$work/logs/changed.log" 1
ok "quintara-report --verify in Italian: $(tail -n 1 "$work/verify.out" | tr -d '\r')"

# ---- The installed program's window -----------------------------------------
# shellcheck source=../start-xvfb.sh
source "$here/../start-xvfb.sh"
start_xvfb 130 149 "$work/xvfb.log" || true
[[ -n $display ]] || fail "no virtual display could be started"
# A window manager, as on a desktop: without one, wine sizes a maximised
# window by guesswork, and the picture shows it cut off or shrunk.
DISPLAY=$display openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# Wine's desktop process keeps the screen it started with, and the runs
# above started it with none (so 1024x768): start the session afresh on this
# display.
WINEPREFIX=$prefix wineserver -k 2>/dev/null
WINEPREFIX=$prefix wineserver -w 2>/dev/null
DISPLAY_FOR_WINE=$display clean_wine wine 'C:\Quintara\quintara.exe' "$(winpath "$example")" \
  >"$work/quintara.out" 2>&1 &
app_pid=$!
window=
for _ in $(seq 120); do
  window=$(DISPLAY=$display xdotool search --name '^Quintara - 20231220\.log$' 2>/dev/null | head -n 1)
  [[ -n $window ]] && break
  kill -0 "$app_pid" 2>/dev/null || fail "quintara.exe ended early: $(cat "$work/quintara.out")"
  sleep 0.5
done
[[ -n $window ]] || fail "no window with the caption \"Quintara - 20231220.log\""
ok "quintara.exe shows \"Quintara - 20231220.log\""

# The chart and the grid fill in after the caption: wait for a still picture.
shot="$artefacts/windows-window.png"
previous=
for _ in $(seq 30); do
  sleep 1
  DISPLAY=$display import -window root "$work/shot.png" 2>/dev/null || continue
  current=$(md5sum <"$work/shot.png")
  [[ $current == "$previous" ]] && break
  previous=$current
done
width=$(DISPLAY=$display xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
[[ $width == 1600 ]] || fail "the window is $width pixels wide, not maximised on the 1600-pixel screen"
ok "the window opens maximised"
cp "$work/shot.png" "$shot" || fail "no screenshot"
colours=$(identify -format '%k' "$shot")
((colours > 50)) || fail "the screenshot holds $colours colours: nothing drawn"
ok "screenshot of the window in $shot"

DISPLAY_FOR_WINE=$display clean_wine wine taskkill /im quintara.exe >/dev/null || fail "taskkill"
status=
for _ in $(seq 60); do
  if ! kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid"; status=$?; break; fi
  sleep 0.5
done
[[ $status == 0 ]] || fail "quintara.exe did not close when asked (status ${status:-none})"
app_pid=
ok "quintara.exe closes when asked, with status 0"

# Used as a user uses it, under English and under Italian regional settings.
for locale in C.UTF-8 it_IT.UTF-8; do
  DISPLAY=$display "$here/window-check.sh" "$prefix" "$source_dir" "$artefacts" "$locale" "$linux_report" \
    || fail "the window under $locale"
  ok "the window used end to end under $locale"
done
kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; wm_pid=
kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=

# ---- Uninstall ----------------------------------------------------------------
clean_wine wine 'C:\Quintara\Uninstall.exe' /S || fail "the silent uninstall ended with status $?"
# The uninstaller carries on from a copy of itself after the call returns.
for _ in $(seq 120); do [[ -e $installed ]] || break; sleep 0.5; done
[[ ! -e $installed ]] || fail "C:\\Quintara is still there: $(find "$installed" | head)"
[[ ! -e $menu ]] || fail "the Start-menu folder is still there"
! clean_wine wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry is still there"
ok "uninstalled: no folder, no Start-menu entries, no uninstall entry"

echo "installer: $passed passed, 0 failed"
