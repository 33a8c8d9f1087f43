#!/usr/bin/env python3
"""The batch record on logs made to sit at the edges, read as an auditor
reads page 1: exact limits, set points stepping down and up, a machine that
restarts, lines the record cannot use, a NUL with data behind it and one with
padding, a name in the Windows code page, an impossible start date, and
--verify's exit codes.

    record_edges.py QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR

Each log is made here, recorded with --pdf under LC_ALL=C and again under
it_IT.UTF-8, and page 1's text is held against the texts of that locale
(the .ts for Italian) and its separators. Every check runs, whatever an
earlier one found. The PDFs stay in ARTEFACT_DIR/edges.
"""

import dataclasses
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Finding, Pdf, RegionalFormat, Texts, expect, fill, run, squeeze  # noqa: E402

LOCALES = ("C", "it_IT.UTF-8")
START = "*DATE_TIME=2023/12/20 10:00:00"


def data(running, phase, t10, sp10, heater=True):
    """A data line as the machine writes it; temperatures in tenths."""
    return (f"#{'R' if running else 'S'} {phase} {t10 // 10:03d}.{t10 % 10} {sp10 // 10:03d}.{sp10 % 10} "
            f"P=075 {'H' if heater else '-'}")


@dataclasses.dataclass
class Log:
    lines: list
    encoding: str = "ascii"
    tail: bytes = b""  # bytes after the last line end: a NUL and what follows it

    def bytes(self):
        return ("\r\n".join(self.lines) + "\r\n").encode(self.encoding) + self.tail

    def number(self, line):
        """The line number (from 1) of the first line that is line."""
        return self.lines.index(line) + 1


def steps_log():
    """A planned step down with its lag; then a set point lowered and raised
    again ten seconds later, and an excursion twenty seconds after the raise,
    which is the machine's own; then temperatures exactly at +2 and +6."""
    lines = [START, "PREP=Gradini"]
    lines += [data(True, 1, 1150, 1150)] * 10
    lines += [data(True, 2, 1000, 850)] * 5            # 15 °C above, just after the step 115 → 85
    lines += [data(True, 2, 850, 850)] * 80
    lines += [data(True, 2, 500, 500)] * 10            # lowered 85 → 50
    lines += [data(True, 2, 1200, 1200)] * 20          # raised to 120
    lines += [data(True, 2, 1250, 1200), data(True, 2, 1200, 1200)]
    # As the log writes them, 64.3 is exactly 2 above 62.3 and 128.1 exactly
    # 6 above 122.1: the first passes no limit, the second only the 4.
    lines += [data(True, 2, 643, 623), data(True, 2, 623, 623), data(True, 2, 1281, 1221), data(True, 2, 1221, 1221)]
    return Log(lines)


def restart_log():
    lines = [START, "PREP=Riavvio"] + [data(True, 1, 600, 600)] * 100
    lines += ["*DATE_TIME=2023/12/20 12:00:01"] + [data(True, 1, 600, 600)] * 10
    return Log(lines)


def foreign_log():
    lines = [START, "PREP=Estranee"] + [data(True, 1, 600, 600)] * 5
    lines += ["ERR sensor fault 114.5", data(True, 1, 600, 600)[1:], "#R X 060.0 060.0 P=075 H", "PREP=Altro nome"]
    lines += [data(True, 1, 600, 600)] * 5
    return Log(lines)


def nul_log(padding):
    lines = [START, "PREP=Interrotto"] + [data(True, 1, 600, 600)] * 100
    after = (b"\0" * 4000 + b"\r\n  ") if padding else (data(True, 1, 700, 600) + "\r\n").encode() * 200
    return Log(lines, tail=b"\0" + after)


def windows_name_log():
    return Log([START, "PREP=Olio di canapa perché è così"] + [data(True, 1, 600, 600)] * 5, encoding="cp1252")


def impossible_date_log():
    return Log(["*DATE_TIME=2023/02/30 10:00:00", "PREP=Data impossibile"] + [data(True, 1, 600, 600)] * 5)


class Edges:
    def __init__(self, report, source, session, artefacts, name):
        self.report, self.work, self.artefacts = report, session.path, artefacts
        self.locale = name
        self.fmt = RegionalFormat(name)
        self.t = Texts(os.path.join(source, "translations", "quintara_it.ts"), self.fmt.italian)
        self.env = session.environment(LC_ALL=name, LANG=name, LANGUAGE="")

    def tr(self, source, *values, comment=None):
        return fill(self.t.tr(source, comment=comment), *values)

    def record(self, name, log):
        """Writes the log as <name>/20231220.log and its record; returns the
        log's path and page 1's text, squeezed."""
        folder = os.path.join(self.work, self.locale, name)
        os.makedirs(folder)
        path = os.path.join(folder, "20231220.log")
        with open(path, "wb") as f:
            f.write(log.bytes())
        result = run([self.report, "--pdf", "--dir", folder, path], env=self.env)
        expect(result.returncode == 0, f"--pdf exits {result.returncode}: {result.stderr.strip()}")
        pdf_path = os.path.join(folder, "20231220.pdf")
        shutil.copy(pdf_path, os.path.join(self.artefacts, f"{name}-{self.locale}.pdf"))
        self.pdf = Pdf(pdf_path, folder)
        return path, squeeze(self.pdf.raw(1))

    def says(self, page, text, what):
        expect(squeeze(text) in page, f"page 1 does not say {what}: \"{text}\"")

    def times_sentence(self, page):
        self.says(page, self.tr("Record times are the start line's time plus one second per record read: they "
                                "follow the count of records, not the lines of the log."), "how record times count")

    def lines_text(self, numbers):
        listed = ", ".join(self.fmt.count(n) for n in numbers)
        return self.tr("line %1" if len(numbers) == 1 else "lines %1", listed)

    # --- the cases ---

    def steps(self):
        log = steps_log()
        _, page = self.record("steps", log)
        fmt = self.fmt
        # The lag after the planned step is told apart; the excursion after
        # the raise is not, and the exact limits make no episode of their own.
        self.says(page, self.tr("Over-temperature episodes: %1, of which %2 after the set point was lowered",
                                fmt.count(3), fmt.count(1)), "three episodes, one after a lowering")
        self.says(page, self.tr("after set point %1 → %2", fmt.tenths(1150), fmt.celsius(850)), "the planned step")
        stray = squeeze(self.tr("after set point %1 → %2", fmt.tenths(850), fmt.celsius(500)))
        expect(stray not in page, f"the excursion after the raise is said to follow a lowering: \"{stray}\"")
        # Each band and its seconds after a lowered set point: +6.0 counts
        # 4–6 °C above, +2.0 nowhere.
        layout = [squeeze(line) for line in self.pdf.layout(1).splitlines()]
        bands = []
        for source in ("2–4 °C above the set point", "4–6 °C above", "more than 6 °C above",
                       "of which after a lowered set point"):
            label = squeeze(self.t.tr(source))
            # The summary is the left column: its rows start with their label.
            bands += [line[len(label):].split()[0] for line in layout if line.startswith(label)]
        expect(bands == ["0", "2", "5", "0", "0", "5"],
               f"the bands and their seconds after a lowered set point read {bands}, not 0, 2, 5 and 0, 0, 5")

    def restart(self):
        log = restart_log()
        _, page = self.record("restart", log)
        line = log.number("*DATE_TIME=2023/12/20 12:00:01")
        entry = self.tr("%1 (%2; %3)", self.fmt.count(line), "20/12/2023 12:00:01",
                        self.tr("the next record is timed %1", "10:01:41"),
                        comment="a further start line: its number, its date and time, the next record")
        self.says(page, self.tr("Further start lines, where the machine restarted (%1): %2.", self.fmt.count(1),
                                self.tr("line %1", entry)), "the restart with its time")
        self.times_sentence(page)

    def foreign(self):
        log = foreign_log()
        _, page = self.record("foreign", log)
        c = self.fmt.count
        self.says(page, self.tr("Lines that are not data lines (%1): %2.", c(2),
                                self.lines_text([log.number("ERR sensor fault 114.5"),
                                                 log.number(data(True, 1, 600, 600)[1:])])), "the foreign lines")
        self.says(page, self.tr("Data lines that could not be read, skipped (%1): %2.", c(1),
                                self.lines_text([log.number("#R X 060.0 060.0 P=075 H")])), "the unreadable data line")
        self.says(page, self.tr("Name lines not used (%1): %2.", c(1),
                                self.lines_text([log.number("PREP=Altro nome")])), "the second name line")
        self.times_sentence(page)

    def nul(self, padding):
        log = nul_log(padding)
        _, page = self.record("nul-padding" if padding else "nul-data", log)
        c = self.fmt.count
        line = len(log.lines) + 1  # the NUL starts the line after the last one
        if padding:
            said = self.tr("The text ends at a NUL character in line %1; the %2 bytes after it are padding (NULs and "
                           "white space).", c(line), c(len(log.tail) - 1))
        else:
            said = self.tr("The text ends at a NUL character in line %1: the %2 bytes after it were not read, and "
                           "they hold more than padding.", c(line), c(len(log.tail) - 1))
        self.says(page, said, "where the NUL ended the text")
        # The records before the NUL, and none after it.
        label = squeeze(self.t.tr("Records"))
        counted = [squeeze(line)[len(label):].split()[0] for line in self.pdf.layout(1).splitlines()
                   if squeeze(line).startswith(label + " ")]
        expect(counted == [c(100)], f"the record counts {counted} records, not the 100 before the NUL")

    def windows_name(self):
        _, page = self.record("windows-1252", windows_name_log())
        name = "Olio di canapa perché è così"
        self.says(page, self.tr('Cannabis processing report "%1" of %2', name, "20/12/2023"), "the name rightly")

    def impossible_date(self):
        _, page = self.record("impossible-date", impossible_date_log())
        self.says(page, self.tr("The start date %1 is not a calendar date: the record pages number the days instead "
                                "of dating them.", "30/02/2023"), "that the start date is no date")
        last = self.pdf.pages
        heading = self.tr("Records of %1", self.tr("day %1", 1))
        expect(squeeze(heading) in squeeze(self.pdf.raw(last)), f"the records page is not headed \"{heading}\"")

    def verify(self):
        log = steps_log()
        path, _ = self.record("verify", log)
        record = os.path.join(os.path.dirname(path), "20231220.pdf")

        def verify(log_path):
            result = run([self.report, "--verify", record, log_path], env=self.env)
            return result.returncode, result.stdout.strip().splitlines(), result.stderr

        status, same, _ = verify(path)
        expect(status == 0, f"--verify of the very log exits {status}")
        copy = os.path.join(self.work, self.locale, "copy.log")
        shutil.copy(path, copy)
        status, renamed, _ = verify(copy)
        expect(status == 0 and len(renamed) == len(same) + 1,
               f"--verify of an identical copy elsewhere exits {status} and prints {renamed}, not one more line "
               "naming the other path")
        for change, what in ((lambda b: b[:-3] + b"x" + b[-2:], "a changed byte"), (lambda b: b + b"#", "grown"),
                             (lambda b: b[:-20], "shrunk")):
            with open(copy, "wb") as f:
                f.write(change(log.bytes()))
            status, _, _ = verify(copy)
            expect(status == 1, f"--verify of a log {what} exits {status}, not 1")
        status, _, _ = verify(os.path.join(self.work, "missing.log"))
        expect(status == 2, f"--verify of a missing log exits {status}, not 2")
        not_record = os.path.join(self.work, self.locale, "other.pdf")
        with open(not_record, "wb") as f:
            f.write(b"%PDF-1.4\n%%EOF\n")
        result = run([self.report, "--verify", not_record, path], env=self.env)
        expect(result.returncode == 2, f"--verify of a PDF that is no record exits {result.returncode}, not 2")


def main(argv):
    if len(argv) != 4:
        print("usage: record_edges.py QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR", file=sys.stderr)
        return 2
    harness.require_tools(*harness.POPPLER)
    report, source, artefacts = (os.path.abspath(a) for a in argv[1:])
    artefacts = os.path.join(artefacts, "edges")
    shutil.rmtree(artefacts, ignore_errors=True)
    os.makedirs(artefacts)
    failures = 0
    with harness.Session(prefix="quintara-edges.") as session:
        for name in LOCALES:
            edges = Edges(report, source, session, artefacts, name)
            for case, check in (("set-point steps and exact limits", edges.steps), ("restart", edges.restart),
                                ("foreign and second header lines", edges.foreign),
                                ("a NUL with data behind it", lambda: edges.nul(False)),
                                ("a NUL with padding", lambda: edges.nul(True)),
                                ("a name in Windows-1252", edges.windows_name),
                                ("an impossible date", edges.impossible_date), ("--verify's codes", edges.verify)):
                try:
                    check()
                    print(f"pass {name}: {case}")
                except Finding as finding:
                    failures += 1
                    print(f"FAIL {name}: {case}: {finding}")
    if failures:
        print(f"FAIL: {failures} findings")
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
