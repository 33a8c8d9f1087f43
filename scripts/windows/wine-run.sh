#!/usr/bin/env bash
# Runs one Windows program of the cross-build under wine; CTest's emulator.
#
#   wine-run.sh --prefix WINEPREFIX --path 'Z:\qt\bin' PROGRAM [ARGUMENTS...]
#
# The prefix must exist already (scripts/windows/wine-prefix.sh makes one).
# --path folders are searched for DLLs, as PATH is on Windows.
set -euo pipefail

prefix=
dll_path=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --path) dll_path=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[[ -n $prefix && $# -gt 0 ]] || { echo "usage: wine-run.sh --prefix DIR [--path WINPATH] PROGRAM [ARGS...]" >&2; exit 2; }
[[ -d $prefix/drive_c ]] || { echo "wine-run.sh: no wine prefix at $prefix" >&2; exit 2; }

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No .NET or Gecko: nothing here needs them, and wine would offer to fetch
# them. No menu builder: shortcuts an installer makes stay inside the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[[ -n $dll_path ]] && export WINEPATH=$dll_path

# Wine hands no variable whose name starts with QT_ to a Windows program, but
# passes WINEQT_FOO on as QT_FOO: so CTest's QT_QPA_PLATFORM=offscreen arrives.
while IFS= read -r name; do
  [[ $name == QT_* ]] && export "WINE$name=${!name}"
done < <(compgen -e)
# Qt Test and qWarning() write to the debugger's channel unless told otherwise.
export WINEQT_FORCE_STDERR_LOGGING=1
# Off screen, Qt on Windows finds fonts only where QT_QPA_FONTDIR points.
export WINEQT_QPA_FONTDIR=${WINEQT_QPA_FONTDIR:-'C:\windows\Fonts'}

# The server and wine's own services start here, away from the caller's
# pipes. The server stays 30 s after the last program.
if wineserver -p30 </dev/null >/dev/null 2>&1; then
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
fi

# The program writes to a file, shown once it ends: wine starts helpers of
# its own on demand (the desktop process when a first window is made), they
# inherit the program's output, and would hold CTest's pipe open after the
# program has ended.
output=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
program=
finish() {
  [[ -n $program ]] && kill "$program" 2>/dev/null
  cat "$output"
  rm -f "$output"
}
trap 'finish; exit 143' TERM INT HUP
wine "$@" >"$output" 2>&1 &
program=$!
status=0
wait "$program" || status=$?
program=
finish
exit "$status"
