#!/usr/bin/env bash
# quintara-report's batch records as an archive takes them: the example's, a
# day's and a week's PDF validated by PDFBox Preflight as PDF/A-1b, and
# quintara-report --verify tying a record to its log (0), also when copied
# elsewhere, and to nothing else: a log changed by one byte or cut short (1);
# and no verdict, but trouble (2), for a PDF that carries no record's facts, a
# missing log or a missing operand. PDF/A-1b holds the record's own facts in
# XMP (its maker's user and computer among them) only when an extension
# schema describes every one of them, which Preflight checks.
#
#   report_pdfa.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR
#
# Needs Java and PDFBox (Debian packages default-jre-headless,
# libpdfbox2-java, libjaxb-api-java, libactivation-java), qpdf and python3;
# without them it exits 77 (skipped), or fails where they are required (see
# outcome.sh). The logs are made afresh each run, which takes a while. The
# PDFs stay in ARTEFACT_DIR/pdfa.
set -uo pipefail

report=${1:?usage: report_pdfa.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
source_dir=${2:?usage: report_pdfa.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
artefacts=${3:?usage: report_pdfa.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}

# shellcheck source=outcome.sh
source "$(dirname "${BASH_SOURCE[0]}")/outcome.sh"

command -v java >/dev/null || skip "java is missing (Debian package default-jre-headless)"
jars=/usr/share/java
classpath=
for jar in preflight pdfbox2 fontbox2 xmpbox commons-logging javax.activation jaxb-api; do
  [[ -f $jars/$jar.jar ]] ||
    skip "$jars/$jar.jar is missing (Debian packages libpdfbox2-java, libjaxb-api-java, libactivation-java)"
  classpath+=${classpath:+:}$jars/$jar.jar
done
command -v qpdf >/dev/null || skip "qpdf is missing (Debian package qpdf)"
command -v python3 >/dev/null || skip "python3 is missing (Debian package python3)"
[[ -x $report ]] || fail "no program at $report"
[[ -f $source_dir/examples/make_log.py ]] || fail "no source tree at $source_dir"

work=$(mktemp -d "${TMPDIR:-/tmp}/quintara-pdfa.XXXXXX") || fail "cannot create a work folder"
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
mkdir -p "$work/logs" "$work/out" "$work/runtime"
chmod 700 "$work/runtime"
rm -rf "$artefacts/pdfa"
mkdir -p "$artefacts/pdfa"

run_report() {
  XDG_RUNTIME_DIR="$work/runtime" "$report" "$@"
}

findings=()
finding() {
  echo "FAIL: $*"
  findings+=("$*")
}

cp "$source_dir/examples/20231220.log" "$work/logs/example.log"
python3 "$source_dir/examples/make_log.py" --hours 24 -o "$work/logs/day.log" || fail "make_log.py --hours 24 failed"
python3 "$source_dir/examples/make_log.py" --days 7 -o "$work/logs/week.log" || fail "make_log.py --days 7 failed"

for name in example day week; do
  printed=$(run_report --pdf --dir "$work/out" "$work/logs/$name.log" 2>"$work/err") ||
    { cat "$work/err"; fail "$name: quintara-report --pdf failed"; }
  [[ $printed == "$work/out/$name.pdf" && -s $work/out/$name.pdf ]] || fail "$name: no PDF at $work/out/$name.pdf"
  cp "$work/out/$name.pdf" "$artefacts/pdfa/"

  java -cp "$classpath" org.apache.pdfbox.preflight.Validator_A1b "$work/out/$name.pdf" >"$work/preflight" 2>&1
  status=$?
  if ((status == 0)) && grep -q "is a valid PDF/A-1b file" "$work/preflight"; then
    echo "$name: PDFBox Preflight: a valid PDF/A-1b file"
  else
    head -40 "$work/preflight"
    finding "$name: PDFBox Preflight does not find a valid PDF/A-1b file (exit status $status)"
  fi
done

# verify ROW WANTED ARGUMENT...: quintara-report --verify ARGUMENT... exits WANTED.
verify() {
  local row=$1 wanted=$2 status
  shift 2
  run_report --verify "$@" >"$work/stdout" 2>"$work/err"
  status=$?
  if ((status != wanted)); then
    cat "$work/stdout" "$work/err" | head -5
    finding "--verify $row: exit status $status, not $wanted"
  elif grep -qi "unknown option" "$work/err"; then
    finding "--verify $row: $(head -1 "$work/err")"
  else
    echo "--verify $row: exit status $status"
  fi
}

week_pdf=$work/out/week.pdf
week_log=$work/logs/week.log
verify "with the week's record and its log" 0 "$week_pdf" "$week_log"

# One byte changed, the size kept: a digit of the first data line.
cp "$week_log" "$work/logs/changed.log"
offset=$(grep -b -m 1 -o '^#[RS] [0-9] [0-9]' "$work/logs/changed.log" | cut -d: -f1)
[[ -n $offset ]] || fail "no data line in the week's log"
offset=$((offset + 6))
byte=$(dd if="$work/logs/changed.log" bs=1 skip="$offset" count=1 status=none)
[[ $byte == 9 ]] && other=8 || other=9
printf '%s' "$other" | dd of="$work/logs/changed.log" bs=1 seek="$offset" conv=notrunc status=none
cmp -s "$week_log" "$work/logs/changed.log" && fail "the copy of the log did not change"
verify "with the week's record and a copy of its log with one byte changed" 1 "$week_pdf" "$work/logs/changed.log"

head -c -1 "$week_log" >"$work/logs/shorter.log"
verify "with the week's record and a copy of its log one byte shorter" 1 "$week_pdf" "$work/logs/shorter.log"
mkdir -p "$work/moved"
cp "$week_log" "$work/moved/week.log"
verify "with the week's record and a copy of its log in another folder" 0 "$week_pdf" "$work/moved/week.log"

qpdf --empty "$work/out/empty.pdf" || fail "qpdf --empty failed"
verify "with a PDF that carries no record's facts" 2 "$work/out/empty.pdf" "$week_log"
verify "with the week's record and a log that is not there" 2 "$week_pdf" "$work/logs/none.log"
verify "with the record and no log" 2 "$week_pdf"

if ((${#findings[@]})); then
  fail "${#findings[@]} findings: $(printf '%s; ' "${findings[@]}")"
fi
echo "PASS: three records valid PDF/A-1b; --verify ties a record to its log only"
