#!/usr/bin/env bash
# quintara-report --pdf read back as a quality reviewer reads a batch record:
# report_pdf.py makes a table of logs into PDFs and runs a table of checks on
# them (every record once and in order, the pages, the source named and
# hashed, the dates, every episode, the limits and their marks, the lines not
# read, the chart, one language and one decimal separator, the sign-off, an
# archive file, no overwriting). This script checks for the tools first.
#
#   report_pdf.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR
#
# Needs poppler's tools, qpdf and python3; without them it exits 77
# (skipped), or fails where they are required (see outcome.sh). The PDFs
# stay in ARTEFACT_DIR/pdf.
set -uo pipefail

report=${1:?usage: report_pdf.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
source_dir=${2:?usage: report_pdf.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}
artefacts=${3:?usage: report_pdf.sh QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR}

# shellcheck source=outcome.sh
source "$(dirname "${BASH_SOURCE[0]}")/outcome.sh"

for tool in pdfinfo pdftotext pdftoppm pdffonts; do
  command -v "$tool" >/dev/null || skip "$tool is missing (Debian package poppler-utils)"
done
command -v qpdf >/dev/null || skip "qpdf is missing (Debian package qpdf)"
command -v python3 >/dev/null || skip "python3 is missing (Debian package python3)"
command -v sha256sum >/dev/null || skip "sha256sum is missing (Debian package coreutils)"
[[ -x $report ]] || fail "no program at $report"
[[ -d $source_dir/tests/e2e ]] || fail "no source tree at $source_dir"

python3 "$(dirname "${BASH_SOURCE[0]}")/report_pdf.py" "$report" "$source_dir" "$artefacts"
status=$?
((status == 0)) || fail "report_pdf.py found faults (exit status $status): see above"
