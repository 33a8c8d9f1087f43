#!/usr/bin/env python3
"""quintara-report's batch records as an archive takes them: the example's, a
day's and a week's PDF validated by PDFBox Preflight as PDF/A-1b, and
quintara-report --verify tying a record to its log (0), also when copied
elsewhere, and to nothing else: a log changed by one byte or cut short (1);
and no verdict, but trouble (2), for a PDF that carries no record's facts, a
missing log or a missing operand. PDF/A-1b holds the record's own facts in
XMP (its maker's user and computer among them) only when an extension schema
describes every one of them, which Preflight checks.

    report_pdfa.py QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR

Needs Java and PDFBox (Debian packages default-jre-headless,
libpdfbox2-java, libjaxb-api-java, libactivation-java) and qpdf; without
them it exits 77 (skipped), or fails where they are required. The logs are
made afresh each run, which takes a while. The PDFs stay in
ARTEFACT_DIR/pdfa.
"""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import fail  # noqa: E402

JARS = "/usr/share/java"
CLASSPATH = ("preflight", "pdfbox2", "fontbox2", "xmpbox", "commons-logging", "javax.activation", "jaxb-api")


def main():
    report, source, artefacts = harness.arguments("QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR", 3)
    harness.require_tools("java")
    jars = [os.path.join(JARS, name + ".jar") for name in CLASSPATH]
    for jar in jars:
        if not os.path.isfile(jar):
            harness.skip(f"{jar} is missing (Debian packages libpdfbox2-java, libjaxb-api-java, libactivation-java)")
    harness.require_tools("qpdf")
    harness.expect_program(report)
    make_log = os.path.join(source, "examples", "make_log.py")
    if not os.path.isfile(make_log):
        fail(f"no source tree at {source}")
    artefacts = os.path.join(artefacts, "pdfa")
    shutil.rmtree(artefacts, ignore_errors=True)
    os.makedirs(artefacts)

    findings = []

    def finding(message):
        print(f"FAIL: {message}", flush=True)
        findings.append(message)

    with harness.Session(prefix="quintara-pdfa.") as session:
        logs = session.folder("logs")
        out = session.folder("out")
        env = session.environment()

        def run_report(*arguments):
            return session.run([report, *arguments], env=env)

        shutil.copy(os.path.join(source, "examples", "20231220.log"), os.path.join(logs, "example.log"))
        for name, span in (("day", ("--hours", "24")), ("week", ("--days", "7"))):
            if session.run([sys.executable, make_log, *span, "-o", os.path.join(logs, name + ".log")],
                           stdout=None, stderr=None).returncode != 0:
                fail(f"make_log.py {' '.join(span)} failed")

        for name in ("example", "day", "week"):
            pdf = os.path.join(out, name + ".pdf")
            result = run_report("--pdf", "--dir", out, os.path.join(logs, name + ".log"))
            if result.returncode != 0:
                print(result.stderr, end="")
                fail(f"{name}: quintara-report --pdf failed")
            if result.stdout.strip() != pdf or not os.path.exists(pdf) or not os.path.getsize(pdf):
                fail(f"{name}: no PDF at {pdf}")
            shutil.copy(pdf, artefacts)

            preflight = session.run(["java", "-cp", ":".join(jars), "org.apache.pdfbox.preflight.Validator_A1b", pdf],
                                    stderr=subprocess.STDOUT)
            if preflight.returncode == 0 and "is a valid PDF/A-1b file" in preflight.stdout:
                print(f"{name}: PDFBox Preflight: a valid PDF/A-1b file", flush=True)
            else:
                print("\n".join(preflight.stdout.splitlines()[:40]))
                finding(f"{name}: PDFBox Preflight does not find a valid PDF/A-1b file "
                        f"(exit status {preflight.returncode})")

        def verify(row, wanted, *arguments):
            """quintara-report --verify ARGUMENTS... exits WANTED."""
            result = run_report("--verify", *arguments)
            if result.returncode != wanted:
                print("\n".join((result.stdout + result.stderr).splitlines()[:5]))
                finding(f"--verify {row}: exit status {result.returncode}, not {wanted}")
            elif "unknown option" in result.stderr.lower():
                finding(f"--verify {row}: {result.stderr.splitlines()[0]}")
            else:
                print(f"--verify {row}: exit status {result.returncode}", flush=True)

        week_pdf = os.path.join(out, "week.pdf")
        week_log = os.path.join(logs, "week.log")
        verify("with the week's record and its log", 0, week_pdf, week_log)

        # One byte changed, the size kept: a digit of the first data line.
        with open(week_log, "rb") as f:
            data = bytearray(f.read())
        first = re.search(rb"^#[RS] [0-9] [0-9]", data, re.M)
        if not first:
            fail("no data line in the week's log")
        offset = first.start() + 6
        data[offset] = ord("8") if data[offset] == ord("9") else ord("9")
        changed = os.path.join(logs, "changed.log")
        with open(changed, "wb") as f:
            f.write(data)
        if harness.sha256_of(changed) == harness.sha256_of(week_log):
            fail("the copy of the log did not change")
        verify("with the week's record and a copy of its log with one byte changed", 1, week_pdf, changed)

        shorter = os.path.join(logs, "shorter.log")
        with open(week_log, "rb") as f, open(shorter, "wb") as cut:
            cut.write(f.read()[:-1])
        verify("with the week's record and a copy of its log one byte shorter", 1, week_pdf, shorter)
        moved = os.path.join(session.folder("moved"), "week.log")
        shutil.copy(week_log, moved)
        verify("with the week's record and a copy of its log in another folder", 0, week_pdf, moved)

        empty = os.path.join(out, "empty.pdf")
        if session.run(["qpdf", "--empty", empty]).returncode != 0:
            fail("qpdf --empty failed")
        verify("with a PDF that carries no record's facts", 2, empty, week_log)
        verify("with the week's record and a log that is not there", 2, week_pdf, os.path.join(logs, "none.log"))
        verify("with the record and no log", 2, week_pdf)

    if findings:
        fail(f"{len(findings)} findings: " + "; ".join(findings))
    print("PASS: three records valid PDF/A-1b; --verify ties a record to its log only")


if __name__ == "__main__":
    main()
