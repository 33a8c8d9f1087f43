#!/usr/bin/env bash
# quintara-report stopped while it writes a week's record or page: by
# SIGTERM, by SIGINT (Ctrl+C) and by SIGKILL, which cannot be caught. After
# each, nothing cut off carries a final name: no <log>.pdf, ~N.html or ~N.png
# unless whole (the run may have finished first); after SIGTERM and SIGINT
# no part file either, and the run ends by that signal; after SIGKILL at
# most hidden ".<name>.<random>.part" files. A rerun into the same folder
# then succeeds, and qpdf and pdfinfo accept its PDF (see check_pdf).
#
#   report_interrupt.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR
#
# Needs python3, poppler's pdfinfo and qpdf; without them it exits 77
# (skipped), or fails where they are required (see outcome.sh).
set -uo pipefail

report=${1:?usage: report_interrupt.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
source_dir=${2:?usage: report_interrupt.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
artefacts=${3:?usage: report_interrupt.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}

# shellcheck source=outcome.sh
source "$(dirname "${BASH_SOURCE[0]}")/outcome.sh"

command -v python3 >/dev/null || skip "python3 is missing"
command -v pdfinfo >/dev/null || skip "pdfinfo is missing (Debian package poppler-utils)"
command -v qpdf >/dev/null || skip "qpdf is missing (Debian package qpdf)"
[[ -x $report ]] || fail "no program at $report"
[[ -f $source_dir/examples/make_log.py ]] || fail "no source tree at $source_dir"

work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-e2e.XXXXXX") || fail "cannot create a work folder"
pid=
trap '[[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
mkdir -p "$work/runtime" "$artefacts"
chmod 700 "$work/runtime"

log=$work/week.log
python3 "$source_dir/examples/make_log.py" --days 7 --seed 7 -o "$log" || fail "cannot make a week's log"

# The folder's entries, hidden ones too, one a line.
entries() {
  find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort
}

# Fails unless the PDF at $1 is whole; $2 names it in the message. qpdf
# --check reads every page's content, over a minute for a week's record:
# it is given the one rerun that finds a part file left beside it (after
# SIGKILL) and any record a run finished before its signal. The others are
# read by qpdf for their structure (cross-reference table, trailer, page
# tree), which a cut-off file lacks, and by pdfinfo.
check_pdf() {
  local pdf=$1 what=$2 full=${3:-full}
  if [[ $full == full ]]; then
    qpdf --check "$pdf" >"$work/qpdf" 2>&1 || { cat "$work/qpdf"; fail "$what: qpdf --check finds faults"; }
  else
    qpdf --show-npages "$pdf" >"$work/qpdf" 2>&1 || { cat "$work/qpdf"; fail "$what: qpdf cannot read it"; }
  fi
  pdfinfo "$pdf" >"$work/info" 2>&1 || { cat "$work/info"; fail "$what: pdfinfo cannot read it"; }
  grep -q '^Pages: *[1-9]' "$work/info" || fail "$what: pdfinfo finds no pages"
}

# True when the PNG at $1 ends with its IEND chunk.
whole_png() {
  python3 - "$1" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if data.startswith(b"\x89PNG\r\n\x1a\n") and data.endswith(b"IEND\xaeB`\x82") else 1)
EOF
}

# Checks what a run left in folder $1; $2 says whether part files may stay
# (after SIGKILL). $3 names the case in messages.
check_left() {
  local folder=$1 parts_allowed=$2 what=$3 pdf_check=${4:-full} name page image
  while IFS= read -r name; do
    [[ -z $name ]] && continue
    case $name in
      .*.part)
        [[ $parts_allowed == yes ]] || fail "$what: a part file stayed: $name"
        ;;
      *.pdf)
        check_pdf "$folder/$name" "$what: $name" "$pdf_check"
        ;;
      '~'*.html)
        page=$folder/$name
        [[ $(tail -c 24 "$page") == $'</table></body></html>\r' ]] || fail "$what: $name is cut off"
        # A page only ever beside its image, which is whole.
        image=$(grep -ao -m 1 '<img src=[^>]*>' "$page" | sed -e 's/^<img src=//' -e 's/>$//' -e 's/^"//' -e 's/"$//' \
          -e 's|^file://||')
        [[ -f $image ]] || fail "$what: $name names an image that is not there: $image"
        whole_png "$image" || fail "$what: the image $image of $name is cut off"
        ;;
      '~'*.png)
        whole_png "$folder/$name" || fail "$what: $name is cut off"
        ;;
      *)
        fail "$what: an unexpected file: $name"
        ;;
    esac
  done < <(entries "$folder")
}

signal_number() {
  kill -l "$1"
}

# interrupt MODE SIGNAL: a run of MODE (pdf or page) into a new folder,
# stopped by SIGNAL while a part file of it is being written, then checked
# and run again.
interrupt() {
  local mode=$1 signal=$2 out=$work/$1-$2 options=() status waited part_seen=no what="$1 mode, $2"
  mkdir -p "$out"
  [[ $mode == pdf ]] && options=(--pdf)
  # Started with the signals' standard actions: a script's background job
  # would otherwise ignore SIGINT.
  env --default-signal=INT,TERM,HUP XDG_RUNTIME_DIR="$work/runtime" \
    "$report" "${options[@]}" --dir "$out" "$log" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  # Until it writes: the PDF for several seconds, the page for a fraction
  # of one, so the page is caught at its first part file.
  for ((waited = 0; waited < 6000; waited++)); do
    if compgen -G "$out/.*.part" >/dev/null; then
      part_seen=yes
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  [[ $mode == pdf && $part_seen == yes ]] && sleep 2
  if kill -0 "$pid" 2>/dev/null; then
    kill -s "$signal" "$pid"
  fi
  wait "$pid"
  status=$?
  pid=
  if ((status == 0)); then
    # It was done first: what it wrote is whole, and nothing else is there.
    echo "note: $what: the run had finished before the signal"
    check_left "$out" no "$what (finished)"
  else
    ((status == 128 + $(signal_number "$signal"))) ||
      { cat "$work/stderr"; fail "$what: exit status $status, not that of $signal"; }
    if [[ $signal == KILL ]]; then
      check_left "$out" yes "$what"
    else
      check_left "$out" no "$what"
    fi
  fi
  entries "$out" >"$artefacts/interrupt-$mode-$signal.txt"

  # Run again into the same folder: whatever was left is in nobody's way.
  if [[ $mode == pdf ]]; then
    rm -f "$out/week.pdf"  # only where the first run finished
    printed=$(XDG_RUNTIME_DIR="$work/runtime" "$report" --pdf --dir "$out" "$log" 2>"$work/stderr") ||
      { cat "$work/stderr"; fail "$what: the rerun failed"; }
    [[ $printed == "$out/week.pdf" ]] || fail "$what: the rerun printed \"$printed\", not $out/week.pdf"
  else
    printed=$(XDG_RUNTIME_DIR="$work/runtime" "$report" --dir "$out" "$log" 2>"$work/stderr") ||
      { cat "$work/stderr"; fail "$what: the rerun failed"; }
    [[ -f $printed ]] || fail "$what: the rerun's page $printed is not there"
  fi
  if [[ $signal == KILL ]]; then
    check_left "$out" yes "$what, after the rerun" full
  else
    check_left "$out" no "$what, after the rerun" quick
  fi
  echo "ok: $what (part file seen: $part_seen, exit status $status)"
  rm -rf "$out"
}

for mode in pdf page; do
  for signal in TERM INT KILL; do
    interrupt "$mode" "$signal"
  done
done

echo "PASS: record and page stopped by SIGTERM, SIGINT and SIGKILL left nothing cut off, and ran again"
