#!/usr/bin/env bash
# The Debian package as a user meets it: built from a fresh Release build,
# its menu entry and metadata validated, installed with apt, both installed
# programs run, and removed again.
#   scripts/package-check.sh
# Needs root: it installs the package on this machine. The package is removed
# at the end, also when a check fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

bash scripts/ensure-packages.sh package-check

log="$here/examples/20231220.log"
apt=(apt-get -y -q -o DPkg::Lock::Timeout=600)
export DEBIAN_FRONTEND=noninteractive

fail() { echo "FAIL: $*" >&2; exit 1; }
installed() { dpkg-query -W -f='${Status}' quintara 2>/dev/null | grep -q 'ok installed'; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-package.XXXXXX")
xvfb_pid=
app_pid=
we_installed=
# Runs on every exit, so no step of it may end the script early.
cleanup() {
  local pid
  for pid in $app_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || continue
    # A child that has ended stays a zombie until waited for.
    for _ in $(seq 50); do
      [[ $(ps -o stat= -p "$pid" 2>/dev/null) == [^Z]* ]] || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [[ -n $we_installed ]] && installed; then
    echo "Removing the package after the failure"
    "${apt[@]}" remove quintara >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# apt-get would call the same version "already installed" and test the old
# copy rather than the one built here.
if installed; then
  echo "== removing the quintara package an earlier run left installed"
  "${apt[@]}" remove quintara
fi

echo "== building the package"
deb=$(bash scripts/package-deb.sh)
version=$(dpkg-deb -f "$deb" Version)
project_version=$(scripts/project-version.sh)
[[ $version == "$project_version" ]] || fail "the package's version is $version, the project's $project_version"
[[ $(dpkg-deb -f "$deb" Package) == quintara ]] || fail "the package is not named quintara"
[[ $(basename "$deb") == "quintara_${version}_$(dpkg --print-architecture).deb" ]] ||
  fail "unexpected file name $(basename "$deb")"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

echo "== contents"
root="$work/root"
dpkg-deb -x "$deb" "$root"
[[ $(cd "$root/usr/bin" && echo *) == "quintara quintara-report" ]] ||
  fail "usr/bin holds $(cd "$root/usr/bin" && echo *), not just the two programs"
shopt -s nullglob
desktops=("$root"/usr/share/applications/*.desktop)
shopt -u nullglob
((${#desktops[@]} == 1)) || fail "expected one desktop entry, found ${#desktops[@]}"
desktop=${desktops[0]}
id=$(basename "$desktop" .desktop)
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
[[ -f $metainfo ]] || fail "no metainfo named after the desktop entry's id $id"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's <id> is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
grep -qx 'Exec=quintara %f' "$desktop" || fail "the desktop entry does not run 'quintara %f'"
! grep -q '^MimeType=' "$desktop" || fail "the desktop entry claims MIME types"
for size in 16 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [[ -f $icon ]] || fail "no ${size}x${size} icon"
  [[ $(file -b "$icon") == "PNG image data, $size x $size,"* ]] || fail "the ${size}x${size} icon is $(file -b "$icon")"
done
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$id.svg ]] || fail "no scalable icon"
for page in quintara quintara-report; do
  man="$root/usr/share/man/man1/$page.1.gz"
  [[ -f $man ]] || fail "no man page $page.1"
  warnings=$(zcat "$man" | LC_ALL=C.UTF-8 MANWIDTH=80 groff -man -Tutf8 -ww -z 2>&1) ||
    fail "$page.1 does not format"
  [[ -z $warnings ]] || fail "$page.1: $warnings"
done
for doc in README.md copyright changelog.gz; do
  [[ -f $root/usr/share/doc/quintara/$doc ]] || fail "no usr/share/doc/quintara/$doc"
done

echo "== desktop-file-validate and appstreamcli"
desktop-file-validate "$desktop" || fail "desktop-file-validate found errors"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli found errors"

echo "== lintian"
lintian --fail-on error "$deb" || fail "lintian found errors"

echo "== apt-get install"
we_installed=yes
(cd "$(dirname "$deb")" && "${apt[@]}" install ./quintara_*.deb)
installed || fail "the package is not installed after apt-get install"
[[ -x /usr/bin/quintara && -x /usr/bin/quintara-report ]] || fail "the programs are not in /usr/bin"

# A home, a runtime folder and no session bus of their own, so that nothing
# the machine's user has set reaches the programs.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
clean_env=(env -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u QT_STYLE_OVERRIDE
  -u QT_QPA_PLATFORM HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus")

echo "== /usr/bin/quintara-report"
# The version the program was built with, against the package's.
reported=$("${clean_env[@]}" /usr/bin/quintara-report --version) || fail "quintara-report --version failed"
[[ $reported == "quintara-report $version" ]] || fail "quintara-report --version says \"$reported\", not version $version"
out="$work/report"
mkdir "$out"
page=$("${clean_env[@]}" /usr/bin/quintara-report --dir "$out" "$log") || fail "quintara-report failed"
[[ -f $page && $(dirname "$page") -ef $out ]] || fail "quintara-report printed \"$page\", which is no page in $out"
shopt -s nullglob
images=("$out"/~*.png)
shopt -u nullglob
((${#images[@]} == 1)) || { ls -la "$out"; fail "expected one chart image in $out, found ${#images[@]}"; }
[[ $(head -c 8 "${images[0]}" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "$(basename "${images[0]}") is not a PNG file"
[[ $(tail -c 24 "$page" | od -An -tx1 | tr -d ' \n') == $(printf '</table></body></html>\r\n' | od -An -tx1 | tr -d ' \n') ]] ||
  fail "the page does not end with </table></body></html> and CR LF"
echo "$(basename "$page") and $(basename "${images[0]}") written"

echo "== /usr/bin/quintara under Xvfb"
# shellcheck source=start-xvfb.sh
source "$here/scripts/start-xvfb.sh"
start_xvfb 110 129 "$work/xvfb.log" || true
[[ -n $display ]] || { cat "$work/xvfb.log"; fail "no Xvfb display could be started on :110 to :129"; }
export DISPLAY=$display

# Bounded, so that a window that never closes cannot hold the run.
"${clean_env[@]}" QT_QPA_PLATFORM=xcb timeout -k 5 120 /usr/bin/quintara "$log" >"$work/quintara.log" 2>&1 &
app_pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quintara - 20231220\.log$' 2>/dev/null | head -n 1) || true
[[ -n $wid ]] || { cat "$work/quintara.log"; fail "no window named \"Quintara - 20231220.log\" within 30 s"; }
echo "window $wid: \"$(xdotool getwindowname "$wid")\""
# Desktops match the running window to its menu entry by this class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
if [[ -n $wm_class ]]; then
  xdotool search --class "^$wm_class\$" | grep -x "$wid" >/dev/null ||
    fail "the window's class is not the desktop entry's StartupWMClass=$wm_class"
fi

# Closed as a window manager closes it: WM_DELETE_WINDOW, which the program
# answers by quitting.
"$here/scripts/close-window.py" "$wid" || fail "could not ask the window to close"
status=0
wait "$app_pid" || status=$?
app_pid=
((status == 0)) || { cat "$work/quintara.log"; fail "the program ended with status $status after its window was closed"; }
echo "closed; the program ended with status 0"

echo "== apt-get remove"
"${apt[@]}" remove quintara
we_installed=
[[ ! -e /usr/bin/quintara ]] || fail "/usr/bin/quintara is still there after apt-get remove"
[[ ! -e /usr/bin/quintara-report ]] || fail "/usr/bin/quintara-report is still there after apt-get remove"
! installed || fail "dpkg still lists quintara as installed"

echo "PASS: $(basename "$deb") builds, validates, installs, runs and removes cleanly"
