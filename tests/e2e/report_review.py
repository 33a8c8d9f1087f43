#!/usr/bin/env python3
"""quintara-report --review on a folder of logs as a plant keeps it, read
back as a quality reviewer reads a periodic review.

    report_review.py QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR

The folder (see Logs) holds six runs of one recipe a week apart, two of them
two folders down and one more given as a file of its own, two short runs of
a second recipe (one without any flag, one that restarts past midnight with
a line it cannot use), a run the day before the period and one after it, a
copy of a log under another name, a text that is no log, an empty log, a log
with a start line and nothing after it, and a log whose name does not end in
.log. The review is made under LC_ALL=C.UTF-8 and it_IT.UTF-8; the CSV is
held against the logs themselves and against the --help, the PDF against the
CSV, the texts of that locale (the .ts for Italian) and its separators.
Then: PDFBox Preflight on the PDF, an existing review kept, the progress on
a terminal only, bad periods refused, and the period's ends included.

Every check runs, whatever an earlier one found; the run fails when any of
them does. Needs poppler's tools; without them it exits 77 (skipped), or
fails where they are required. Without Java and PDFBox only the PDF/A check
is left out, with a note, unless the tools are required. The reviews stay in
ARTEFACT_DIR/review.
"""

import csv
import dataclasses
import os
import pty
import re
import resource
import select
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Finding, Pdf, RegionalFormat, Texts, expect, fill, squeeze, template_regex  # noqa: E402

LOCALES = ("C.UTF-8", "it_IT.UTF-8")
FROM, TO = "2024-03-01", "2024-04-30"
CHARTS_FROM = 5  # runs of a recipe from which the review draws its control charts

# The CSV's flags and what the PDF says of each, in the order the --help
# names them.
FLAGS = {
    "beyond_limit": "a point beyond a control limit",
    "run_of_8": "in a run of 8 or more points on one side of the centre line",
    "unplanned_episode": "an over-temperature episode outside the planned steps",
    "lines_not_used": "lines of its log that gave no record",
    "nul": "a NUL character that ended its log's text",
    "restart": "the machine restarted during the run",
}
CHART_TITLES = ("Peak excess over the set point, outside the planned steps",
                "Seconds more than 2 °C above the set point, outside the planned steps",
                "Heat-up: from the first running record to phase 1's set point",
                "Duration of the run")
SIGN_OFF = ("Sign-off", "Prepared by", "Reviewed by", "Approved by", "Name", "Signature", "Date")
TEXT_COLUMNS = ("path", "file", "sha256", "start", "name", "recipe", "flags")

DATE_TIME = r"\d\d/\d\d/\d{4} \d\d:\d\d:\d\d UTC[+-]\d\d:\d\d"


class NotChecked(Exception):
    """A check left out, with a note, as a tool it needs is missing."""


# ---------------------------------------------------------------------------
# The logs.


def data(running, phase, t10, sp10, heater=True):
    """A data line as the machine writes it; temperatures in tenths."""
    return (f"#{'R' if running else 'S'} {phase} {t10 // 10:03d}.{t10 % 10} {sp10 // 10:03d}.{sp10 % 10} "
            f"P=075 {'H' if heater else '-'}")


def start_line(when):
    """when: "YYYY-MM-DD hh:mm:ss"."""
    return "*DATE_TIME=" + when.replace("-", "/")


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def short_run(path, when, name, records):
    """A run at 60 °C: a few stopped seconds, a short heat-up, then steady at
    the set point; nothing to flag."""
    write_lines(path, [start_line(when), f"PREP={name}"] + [data(False, 0, 200, 0, False)] * 3
                + [data(True, 1, 550, 600)] * 5 + [data(True, 1, 600, 600)] * (records - 8))


@dataclasses.dataclass
class Logs:
    """The folder and the file given to --review, and what the review must
    find in them."""
    folder: str
    paths: list                 # the PATHs, as given
    start: dict                 # each run's log -> its start, YYYY-MM-DDThh:mm:ss
    in_period: list             # the logs of the runs in the period, a copy's too
    outside: list
    unusable: list              # (path, reason as the program's source text has it)
    duplicate: tuple            # the two paths of one log
    clean: str                  # a run without any flag
    restarted: str              # a run that restarts, with a line it cannot use
    found: int                  # *.log files in the folder, and the file given

    @property
    def first_last(self):
        """The first and last start dates of the runs in the period."""
        dates = sorted(self.start[p][:10] for p in self.in_period)
        return dates[0], dates[-1]


def make_logs(session, source):
    make_log = os.path.join(source, "examples", "make_log.py")
    if not os.path.isfile(make_log):
        harness.fail(f"no source tree at {source}")
    folder = session.folder("logs")
    deeper = session.folder("logs", "a", "b")
    elsewhere = session.folder("elsewhere")
    start = {}

    # The recipe with control charts: an hour each, a week apart.
    weekly = []
    for seed, (where, day) in enumerate(((folder, "2024-03-05"), (folder, "2024-03-12"), (folder, "2024-03-19"),
                                         (elsewhere, "2024-03-26"), (deeper, "2024-04-02"), (deeper, "2024-04-09")),
                                        start=1):
        path = os.path.join(where, day.replace("-", "") + ".log")
        when = f"{day} 08:00:00"
        result = session.run([sys.executable, make_log, "--hours", "1", "--seed", str(seed), "--start", when,
                              "-o", path])
        if result.returncode != 0:
            harness.fail(f"make_log.py failed: {result.stderr.strip()}")
        start[path] = when.replace(" ", "T")
        weekly.append(path)
    copy = os.path.join(deeper, "20240312-copy.log")
    shutil.copy(weekly[1], copy)
    start[copy] = start[weekly[1]]

    # The second recipe: a clean run, and one that starts on the period's
    # last day, a few seconds before midnight, and restarts the next day.
    clean = os.path.join(folder, "20240416.log")
    short_run(clean, "2024-04-16 09:30:00", "Prova pulita", 28)
    start[clean] = "2024-04-16T09:30:00"
    restarted = os.path.join(folder, "20240430.log")
    write_lines(restarted, [start_line(f"{TO} 23:59:50"), "PREP=Prova ripartita"] + [data(True, 1, 600, 600)] * 10
                + ["ERR sensor fault 114.5", start_line("2024-05-01 00:10:00")] + [data(True, 1, 600, 600)] * 10)
    start[restarted] = f"{TO}T23:59:50"

    # Outside: one started the evening before the period, running into it,
    # and one after it.
    before = os.path.join(folder, "20240229.log")
    short_run(before, "2024-02-29 23:59:50", "Prima del periodo", 30)
    after = os.path.join(folder, "20240520.log")
    short_run(after, "2024-05-20 10:00:00", "Dopo il periodo", 30)
    start.update({before: "2024-02-29T23:59:50", after: "2024-05-20T10:00:00"})

    notes = os.path.join(folder, "notes.log")
    write_lines(notes, ["Turno di notte: nessuna anomalia.", "Filtro cambiato."])
    empty = os.path.join(folder, "empty.log")
    open(empty, "wb").close()
    header = os.path.join(deeper, "header-only.log")
    write_lines(header, [start_line("2024-04-02 14:00:00"), "PREP=Solo intestazione"])
    # A log in the period whose name does not end in .log: not read.
    short_run(os.path.join(folder, "20240320.txt"), "2024-03-20 09:00:00", "Non un .log", 30)

    return Logs(folder=folder, paths=[folder, weekly[3]], start=start, in_period=weekly + [copy, clean, restarted],
                outside=[before, after],
                unusable=[(notes, "no start line"), (empty, "no start line"),
                          (header, "no record after its start line")],
                # 13 *.log in the folder and its folders, and the file given.
                duplicate=(weekly[1], copy), clean=clean, restarted=restarted, found=14)


# ---------------------------------------------------------------------------
# Reading what the program wrote.


def help_csv_header(report, env):
    """The CSV header as --help documents it: the lines from "path,file,"
    on, each ending in a comma but the last."""
    lines = harness.run([report, "--help"], env=env).stdout.splitlines()
    for i, line in enumerate(lines):
        if line.strip().startswith("path,file,"):
            header = ""
            for part in lines[i:]:
                header += part.strip()
                if not part.rstrip().endswith(","):
                    return header
    raise Finding("--help documents no CSV header starting with path,file,")


def display_start(iso):
    """A run's start as the PDF shows it: dd/mm/yyyy hh:mm:ss."""
    return f"{iso[8:10]}/{iso[5:7]}/{iso[0:4]} {iso[11:]}"


def duration(seconds):
    return f"{seconds // 3600}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def listing(folder):
    """Each file of FOLDER, hidden ones too, with its bytes."""
    out = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = f.read()
    return out


def negative_zero(text):
    """A number shown as minus zero ("-0", "-0.00", "-0,0"), or None."""
    m = re.search(r"(?<!\w)-0(?:[.,]0+)?(?![.,]?\d)", text)
    return m.group(0) if m else None


class Review:
    """The review made under one locale, and the checks on it."""

    def __init__(self, report, source, session, artefacts, logs, name, version):
        self.report, self.session, self.artefacts, self.logs = report, session, artefacts, logs
        self.locale = name
        self.version = version
        self.fmt = RegionalFormat(name)
        self.t = Texts(os.path.join(source, "translations", "quintara_it.ts"), self.fmt.italian)
        self.env = session.environment(LC_ALL=name, LANG=name, LANGUAGE="")
        self.folder = session.folder("out", name)
        self.arguments = ["--review", "--from", FROM, "--to", TO, "--dir", self.folder, *logs.paths]
        self.result = self.run(*self.arguments)
        self.pdf_path = self.csv_path = None
        self.pdf = None
        self.rows = []
        out = self.result.stdout.splitlines()
        if self.result.returncode == 0 and len(out) == 2:
            self.pdf_path, self.csv_path = out
            for path in out:
                if os.path.isfile(path):
                    shutil.copy(path, os.path.join(artefacts, f"{name}-{os.path.basename(path)}"))
            if os.path.isfile(self.csv_path):
                with open(self.csv_path, newline="", encoding="utf-8") as f:
                    self.rows = list(csv.DictReader(f))
            if os.path.isfile(self.pdf_path):
                self.pdf = Pdf(self.pdf_path, session.folder("pdf", name))
                self.pdf.prefetch()

    def run(self, *arguments):
        return self.session.run([self.report, *arguments], env=self.env, timeout=120)

    def tr(self, source, *values, context="ReviewPdf", comment=None):
        return fill(self.t.tr(source, context=context, comment=comment), *values)

    def period_text(self):
        day = lambda iso: f"{iso[8:10]}/{iso[5:7]}/{iso[:4]}"  # noqa: E731
        return self.tr("from %1 to %2", day(FROM), day(TO), comment="a period")

    def need_pdf(self):
        expect(self.pdf is not None and self.pdf.pages > 0, "no PDF to read")

    def pages_text(self):
        return "\n".join(self.pdf.raw(p) for p in range(1, self.pdf.pages + 1))

    def layout_lines(self):
        return [line for p in range(1, self.pdf.pages + 1) for line in self.pdf.layout(p).splitlines()]

    def row_of(self, path):
        for row in self.rows:
            if row["path"] == path:
                return row
        raise Finding(f"the CSV has no row for {path}")

    # --- the run itself ---

    def written(self):
        r = self.result
        expect(r.returncode == 0, f"--review exits {r.returncode}: {r.stderr.strip()}")
        expect(r.stderr == "", f"with standard error not a terminal it still writes there: {r.stderr.strip()!r}")
        out = r.stdout.splitlines()
        expect(len(out) == 2 and out[0].endswith(".pdf") and out[1] == out[0][:-len(".pdf")] + ".csv",
               f"standard output is {out}, not the PDF's path and the CSV's of the same name")
        expect(sorted(os.listdir(self.folder)) == sorted(os.path.basename(p) for p in out)
               and all(os.path.dirname(p) == self.folder for p in out),
               f"the folder holds {sorted(os.listdir(self.folder))}, not just the two files printed: {out}")

    def named(self):
        # A review of a period is named after its ends, as asked for, so that
        # the year's review is review_<1 January>_<31 December> whatever day
        # its first run fell on.
        wanted = f"review_{FROM}_{TO}"
        got = [os.path.basename(p) for p in self.result.stdout.splitlines()]
        expect(got == [wanted + ".pdf", wanted + ".csv"],
               f"the review is named {got}, not {wanted}.pdf and .csv after the period's ends")

    # --- the CSV ---

    def csv_rows(self):
        logs = self.logs
        expect(self.rows, "the CSV has no rows")
        with open(self.csv_path, encoding="utf-8") as f:
            header = f.readline().rstrip("\r\n")
        documented = help_csv_header(self.report, self.env)
        expect(header == documented, f"the CSV's header is\n  {header}\nnot the one --help documents:\n  {documented}")
        copy = logs.duplicate[1]
        wanted = sorted(harness.sha256_of(p) for p in logs.in_period if p != copy)
        expect(sorted(r["sha256"] for r in self.rows) == wanted,
               f"the CSV has {len(self.rows)} rows, not one for each of the {len(wanted)} runs in the period, the "
               f"copy counted once: {[r['file'] for r in self.rows]}")
        for row in self.rows:
            path = row["path"]
            expect(path in logs.in_period, f"the CSV has a row for {path}, which is no run in the period")
            expect(row["sha256"] == harness.sha256_of(path), f"{path}: the CSV's SHA-256 is {row['sha256']}")
            expect(row["file"] == os.path.basename(path), f"{path}: the CSV's file is {row['file']}")
            expect(row["start"] == logs.start[path], f"{path}: the CSV's start is {row['start']}, "
                                                     f"not {logs.start[path]}")
        starts = [r["start"] for r in self.rows]
        expect(starts == sorted(starts), f"the CSV's rows are not in the order the runs started: {starts}")

    def csv_numbers(self):
        expect(self.rows, "the CSV has no rows")
        for row in self.rows:
            for column, value in row.items():
                if column in TEXT_COLUMNS or (column == "heat_up_s" and value == ""):
                    continue
                expect(re.fullmatch(r"-?\d+(\.\d+)?", value or ""),
                       f"{row['file']}: {column} is \"{value}\", not a number with \".\" as the decimal point")

    def csv_flags(self):
        expect(self.rows, "the CSV has no rows")
        for row in self.rows:
            flags = row["flags"].split(";") if row["flags"] else []
            expect(all(f in FLAGS for f in flags), f"{row['file']}: flags \"{row['flags']}\" are not of "
                                                   f"{', '.join(FLAGS)}")
            unplanned = int(row["episodes"]) > int(row["planned_episodes"])
            expect(("unplanned_episode" in flags) == unplanned,
                   f"{row['file']}: flags \"{row['flags']}\" with {row['episodes']} episodes, "
                   f"{row['planned_episodes']} of them planned")
            expect(("lines_not_used" in flags) == (int(row["lines_not_used"]) > 0),
                   f"{row['file']}: flags \"{row['flags']}\" with {row['lines_not_used']} lines not used")
        clean = self.row_of(self.logs.clean)
        expect(clean["flags"] == "", f"the run without any flag has flags \"{clean['flags']}\"")
        restarted = self.row_of(self.logs.restarted)
        expect(sorted(restarted["flags"].split(";")) == ["lines_not_used", "restart"],
               f"the run that restarts after a line it cannot use has flags \"{restarted['flags']}\", "
               "not lines_not_used and restart")

    # --- the PDF ---

    def first_page(self):
        self.need_pdf()
        logs, fmt = self.logs, self.fmt
        layout = self.pdf.layout(1)
        text = squeeze(self.pdf.raw(1))
        title = self.tr("Periodic review of the runs %1", self.period_text())
        head = next((line for line in layout.splitlines() if line.strip()), "")
        expect(squeeze(head) == squeeze(title), f"page 1 is headed \"{squeeze(head)}\", not \"{title}\"")
        for path in logs.paths:
            expect(path in text, f"page 1 does not name the path given {path}")
        expect(re.search(r"^\s*" + template_regex(self.tr("Period")) + r"\s+" + template_regex(self.period_text())
                         + r"\s*$", layout, re.M), f"page 1 does not give the period as \"{self.period_text()}\"")
        counts = (("Log files found", logs.found), ("Runs in the period", len(logs.in_period) - 1),
                  ("Runs outside the period", len(logs.outside)),
                  ("Files that are not usable logs", len(logs.unusable)),
                  ("Copies of a log under another path, counted once", 1), ("Recipes", 2))
        for label, n in counts:
            expect(re.search(r"^\s*" + template_regex(self.tr(label)) + r"\s+" + re.escape(fmt.count(n)) + r"\s*$",
                             layout, re.M), f"page 1 does not count \"{self.tr(label)}\" as {fmt.count(n)}")
        for path, reason in logs.unusable:
            said = self.tr("%1: %2", path, self.t.tr(reason, context="ReviewJob"),
                           comment="a file and why it is not a usable log")
            expect(squeeze(said) in text, f"page 1 does not list \"{said}\"")
        once = re.search(template_regex(self.tr("%1; counted once, as the first", comment="the paths of one log"),
                                        p1=r"/\S+(?:, /\S+)+"), text)
        expect(once, "page 1 lists no log under more than one path")
        kept = next((r["path"] for r in self.rows if r["path"] in logs.duplicate), None)
        expect(kept, f"the CSV has a row for neither of {', '.join(logs.duplicate)}")
        listed = once.group("p1")
        expect(listed.startswith(kept) and all(p in listed for p in logs.duplicate),
               f"page 1 lists the copies as \"{listed}\", not both paths, first {kept} that the CSV keeps")
        user, computer = (n or self.tr("unknown", comment="a user or a computer") for n in harness.record_maker())
        made = template_regex(self.tr("%1 by %2 %3, user %4 on computer %5"), p1=DATE_TIME,
                              p2=re.escape("quintara-report"), p3=re.escape(self.version), p4=re.escape(user),
                              p5=re.escape(computer))
        expect(re.search(r"^\s*" + template_regex(self.tr("Review made")) + r"\s+" + made + r"\s*$", layout, re.M),
               f"page 1 does not say the review was made by quintara-report {self.version}, user {user} on "
               f"computer {computer}")

    def runs_table(self):
        self.need_pdf()
        expect(self.rows, "the CSV has no rows")
        fmt = self.fmt
        lines = self.layout_lines()
        heading = self.tr("Runs: %1", fmt.count(len(self.rows)))
        expect(any(squeeze(line) == squeeze(heading) for line in lines), f"no heading \"{heading}\" over the runs")
        at = -1
        for row in self.rows:
            found = [i for i, line in enumerate(lines)
                     if row["file"] in line.split() and row["sha256"][:12] in line.split()]
            expect(found, f"the table of runs has no row with {row['file']} and {row['sha256'][:12]}")
            line = squeeze(lines[found[0]])
            for value in (display_start(row["start"]), fmt.count(int(row["records"])), duration(int(row["duration_s"])),
                          fmt.fixed(row["min_c"]), fmt.fixed(row["max_c"])):
                expect(f" {value} " in f" {line} ", f"the table's row of {row['file']} does not show {value}: {line}")
            expect(found[0] > at, f"the table's row of {row['file']} is not in the order the runs started")
            at = found[0]

    def recipes(self):
        """Each recipe's summary against the sums of its runs in the CSV,
        and its control charts from five runs on."""
        self.need_pdf()
        expect(self.rows, "the CSV has no rows")
        fmt = self.fmt
        order = list(dict.fromkeys(r["recipe"] for r in self.rows))
        lines = [squeeze(line) for line in self.layout_lines()]
        header = re.compile(template_regex(self.tr("Recipe %1: %2"), p1=r"\S+", p2=".+"))
        starts = [i for i, line in enumerate(lines) if header.fullmatch(line)]
        table = next((i for i, line in enumerate(lines) if line.startswith(squeeze(self.tr("Runs: %1", "")))),
                     len(lines))
        expect(len(starts) == len(order), f"the review has {len(starts)} recipe summaries, not {len(order)}")
        for key, first, end in zip(order, starts, starts[1:] + [table]):
            runs = [r for r in self.rows if r["recipe"] == key]
            section = lines[first:end]
            phases = " · ".join(
                self.tr("Phase %1 %2", phase, fmt.fixed(point) + " °C",
                        comment="a phase of a recipe and its set points")
                for phase, point in (part.split(":") for part in key.split(";")))
            expect(section[0].endswith(squeeze(phases)), f"recipe {key} is headed \"{section[0]}\", "
                                                         f"not with \"{phases}\"")

            def value(label, n, after=None):
                label = squeeze(self.tr(label))
                begin = section.index(after) + 1 if after else 0
                got = next((line[len(label):].strip() for line in section[begin:] if line.startswith(label + " ")),
                           None)
                expect(got == n, f"recipe {key}: \"{label}\" is {got}, not {n}")
                return next(line for line in section[begin:] if line.startswith(label + " "))

            value("Runs", fmt.count(len(runs)))
            value("Runs with an over-temperature episode outside the planned steps",
                  fmt.count(sum(int(r["episodes"]) > int(r["planned_episodes"]) for r in runs)))
            for band, label in ((2, "Seconds 2–4 °C above the set point"), (4, "Seconds 4–6 °C above"),
                                (6, "Seconds more than 6 °C above")):
                line = value(label, fmt.count(sum(int(r[f"over{band}_s"]) for r in runs)))
                value("of which after a lowered set point",
                      fmt.count(sum(int(r[f"over{band}_after_lowering_s"]) for r in runs)), after=line)
            durations = [int(r["duration_s"]) for r in runs]
            value("shortest and longest", self.tr("%1 to %2", duration(min(durations)), duration(max(durations))))
            text = " ".join(section)
            none = squeeze(self.tr("Fewer than %1 runs: no control charts.", fmt.count(CHARTS_FROM)))
            titles = [squeeze(self.tr(t)) for t in CHART_TITLES]
            if len(runs) >= CHARTS_FROM:
                missing = [t for t in titles if t not in text]
                expect(not missing and none not in text, f"recipe {key} with {len(runs)} runs lacks charts {missing}")
            else:
                expect(none in text and not any(t in text for t in titles),
                       f"recipe {key} with {len(runs)} runs does not say \"{none}\" instead of its charts")

    def flagged(self):
        self.need_pdf()
        expect(self.rows, "the CSV has no rows")
        text = squeeze(self.pages_text())
        flagged = [r for r in self.rows if r["flags"]]
        heading = squeeze(self.tr("Flagged runs: %1", self.fmt.count(len(flagged))))
        expect(heading in text, f"the PDF does not say \"{heading}\"")
        for row in flagged:
            reasons = "; ".join(self.tr(FLAGS[f]) for f in row["flags"].split(";"))
            said = self.tr("%1, %2 (%3, SHA-256 %4): %5.", display_start(row["start"]), row["name"], row["file"],
                           row["sha256"][:12], reasons, comment="a flagged run: start, name, log, hash, reasons")
            expect(squeeze(said) in text, f"the PDF does not flag {row['file']} as \"{said}\"")
        clean = self.row_of(self.logs.clean)
        expect(f"({clean['file']}, SHA-256" not in text, f"the run without any flag, {clean['file']}, is flagged")

    def closing(self):
        self.need_pdf()
        last = squeeze(self.pdf.raw(self.pdf.pages))
        text = squeeze(self.pages_text())
        end = squeeze(self.tr("End of review"))
        expect(end in text, f"the PDF does not say \"{end}\"")
        for role in SIGN_OFF:
            expect(squeeze(self.tr(role, context="SignOff")) in last,
                   f"the last page's sign-off lacks \"{self.tr(role, context='SignOff')}\"")

    def footers(self):
        self.need_pdf()
        name = os.path.basename(self.pdf_path)
        for p in range(1, self.pdf.pages + 1):
            lines = [line for line in self.pdf.layout(p).splitlines() if line.strip()]
            footer = lines[-1] if lines else ""
            page = self.tr("page %1 of %2", self.fmt.count(p), self.fmt.count(self.pdf.pages), context="PdfPages")
            expect(re.fullmatch(r"\s*" + re.escape(name) + r"\s+" + template_regex(self.period_text()) + r"\s+"
                                + template_regex(page) + r"\s*", footer),
                   f"page {p}'s footer is \"{squeeze(footer)}\", not {name}, \"{self.period_text()}\", \"{page}\"")

    def no_negative_zero(self):
        self.need_pdf()
        for p in range(1, self.pdf.pages + 1):
            shown = negative_zero(self.pdf.layout(p))
            expect(shown is None, f"page {p} shows a number as \"{shown}\": minus zero (a chart's axis)")

    def pdfa(self):
        self.need_pdf()
        jars = [os.path.join("/usr/share/java", n + ".jar") for n in
                ("preflight", "pdfbox2", "fontbox2", "xmpbox", "commons-logging", "javax.activation", "jaxb-api")]
        missing = [j for j in jars if not os.path.isfile(j)]
        if not harness.find_tool("java") or missing:
            what = "java" if not harness.find_tool("java") else ", ".join(missing)
            expect(not harness.required(), f"{what} missing (Debian packages default-jre-headless, libpdfbox2-java, "
                                           "libjaxb-api-java, libactivation-java), required here")
            raise NotChecked(f"{what} missing (Debian packages default-jre-headless, libpdfbox2-java, "
                             "libjaxb-api-java, libactivation-java)")
        result = self.session.run(["java", "-cp", ":".join(jars), "org.apache.pdfbox.preflight.Validator_A1b",
                                   self.pdf_path], stderr=subprocess.STDOUT, timeout=300)
        expect(result.returncode == 0 and "is a valid PDF/A-1b file" in result.stdout,
               f"PDFBox Preflight does not find a valid PDF/A-1b file (exit status {result.returncode}): "
               + " | ".join(result.stdout.splitlines()[:20]))

    # --- the review again, the progress, bad arguments ---

    def kept(self):
        """An existing review, or either of its files, is an error that keeps
        what is there and writes nothing."""
        expect(self.pdf_path and self.csv_path, "no review to make again")
        made = listing(self.folder)
        for case, keep in (("both files", made),
                           ("the PDF alone", {n: b for n, b in made.items() if n.endswith(".pdf")}),
                           ("the CSV alone", {n: b for n, b in made.items() if n.endswith(".csv")})):
            folder = self.folder if keep is made else self.session.folder("kept", self.locale, case.replace(" ", "-"))
            for name, content in keep.items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(content)
            arguments = [a if a != self.folder else folder for a in self.arguments]
            result = self.run(*arguments)
            exists = re.compile(template_regex(self.tr('The file "%1" already exists.', context="PdfFile"),
                                               p1="|".join(re.escape(os.path.join(folder, n)) for n in keep)))
            expect(result.returncode == 1, f"with {case} there already, the review exits {result.returncode}, not 1")
            expect(exists.search(result.stderr), f"with {case} there already, standard error says "
                                                 f"\"{result.stderr.strip()}\", not that the file exists")
            expect(result.stdout == "", f"with {case} there already, standard output says \"{result.stdout.strip()}\"")
            expect(listing(folder) == keep, f"with {case} there already, the folder holds "
                                            f"{sorted(os.listdir(folder))}, changed or added to")

    def progress(self):
        """On a terminal: the logs read, counting up to all of them; with
        --quiet, and off a terminal (written()), nothing."""
        wanted = self.tr("logs read: %1 of %2", self.logs.found, self.logs.found, context="quintara-report")
        counts = re.compile(template_regex(self.tr("logs read: %1 of %2", context="quintara-report"),
                                           p1=r"\d+", p2=r"\d+"))
        for quiet in (False, True):
            folder = self.session.folder("progress", self.locale, "quiet" if quiet else "shown")
            arguments = [a if a != self.folder else folder for a in self.arguments]
            command = [self.report, *arguments, *(["--quiet"] if quiet else [])]
            status, stdout, stderr = on_terminal(self.session, command, self.env)
            what = "with --quiet on a terminal" if quiet else "on a terminal"
            expect(status == 0, f"{what} the review exits {status}: {stderr.strip()}")
            expect(len(stdout.splitlines()) == 2, f"{what} standard output is {stdout.splitlines()}")
            if quiet:
                expect(stderr == "", f"{what} standard error shows {stderr!r}")
                continue
            shown = [(int(m.group("p1")), int(m.group("p2"))) for m in counts.finditer(stderr)]
            expect(shown and shown[-1] == (self.logs.found, self.logs.found),
                   f"{what} standard error shows {stderr!r}, not \"{wanted}\" last")
            expect([read for read, _ in shown] == sorted(read for read, _ in shown),
                   f"{what} the count of logs read goes down: {stderr!r}")

    def bad_periods(self):
        not_a_date = "%1 wants a date as YYYY-MM-DD, not '%2'"
        for arguments, message, values in (
                (["--from", "2026-13-01"], not_a_date, ("--from", "2026-13-01")),
                (["--to", "2024-02-30"], not_a_date, ("--to", "2024-02-30")),
                (["--from", TO, "--to", FROM], "the period ends (%1) before it begins (%2)", (FROM, TO))):
            message = self.tr(message, *values, context="ReportOptions")
            folder = self.session.folder("bad", self.locale, "_".join(arguments))
            result = self.run("--review", *arguments, "--dir", folder, *self.logs.paths)
            expect(result.returncode == 2, f"{' '.join(arguments)}: exit status {result.returncode}, not 2")
            expect(message in result.stderr, f"{' '.join(arguments)}: standard error does not say \"{message}\": "
                                              f"{result.stderr.strip()[:300]}")
            expect(result.stdout == "" and not os.listdir(folder),
                   f"{' '.join(arguments)}: it still writes {result.stdout.split()} {os.listdir(folder)}")

    def size_limit(self):
        """A file size limit (ulimit -f) that the PDF outgrows: the write
        fails with the system's reason, as on a full disk, exit status 1,
        and nothing is left in the folder, not even a hidden part."""
        folder = self.session.folder("limit", self.locale)
        limit = 16 * 1024

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        result = self.session.run([self.report, "--review", "--quiet", "--dir", folder, *self.logs.paths],
                                  env=self.env, timeout=120, preexec_fn=limited)
        expect(result.returncode == 1, f"past the size limit: exit status {result.returncode}, not 1 "
                                       f"({result.stderr.strip()[:200]})")
        expect(os.path.join(folder, "review_") in result.stderr,
               f"past the size limit: standard error does not name the review: {result.stderr.strip()[:300]}")
        expect(result.stdout == "" and not os.listdir(folder),
               f"past the size limit: it still writes {result.stdout.split()} {os.listdir(folder)}")

    def period_ends(self):
        """Both ends of the period included, by the start line's date: a run
        that starts on the last day a few seconds before midnight is in, one
        that starts the evening before the first day is not. Without a period,
        every run found."""
        expect(self.rows, "the CSV has no rows")
        in_period = sorted(r["sha256"] for r in self.rows)
        first, last = self.logs.first_last
        everything = sorted(set(in_period + [harness.sha256_of(p) for p in self.logs.outside]))
        outside_dates = sorted(self.logs.start[p][:10] for p in self.logs.outside)
        for arguments, wanted, name in ((["--from", first, "--to", last], in_period, f"review_{first}_{last}"),
                                        ([], everything, f"review_{outside_dates[0]}_{outside_dates[-1]}")):
            folder = self.session.folder("ends", self.locale, "_".join(arguments) or "all")
            result = self.run("--review", *arguments, "--dir", folder, *self.logs.paths)
            what = " ".join(arguments) or "without --from and --to"
            expect(result.returncode == 0, f"{what}: exit status {result.returncode}: {result.stderr.strip()}")
            expect([os.path.basename(p) for p in result.stdout.splitlines()] == [name + ".pdf", name + ".csv"],
                   f"{what}: the review is named {result.stdout.split()}, not {name}")
            with open(os.path.join(folder, name + ".csv"), newline="", encoding="utf-8") as f:
                got = sorted(r["sha256"] for r in csv.DictReader(f))
            expect(got == wanted, f"{what}: the review holds {len(got)} runs, not {len(wanted)}")


def on_terminal(session, arguments, env):
    """ARGUMENTS run with standard error on a pseudo-terminal, standard
    output on a file: (exit status, standard output, what the terminal
    showed)."""
    master, slave = pty.openpty()
    with open(session.file("terminal-stdout"), "w+b") as out:
        process = session.start(arguments, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=slave)
        os.close(slave)
        shown = b""
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.5)
            if ready:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # EIO: the last holder of the terminal's other end has gone
                    break
                if not chunk:
                    break
                shown += chunk
            elif process.poll() is not None:
                break
        os.close(master)
        status = harness.stop(process)
        out.seek(0)
        stdout = out.read().decode("utf-8", errors="replace")
    # The terminal turns each line end into \r\n.
    return status, stdout, shown.decode("utf-8", errors="replace").replace("\r\n", "\n")


def main():
    report, source, artefacts = harness.arguments("QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR", 3)
    harness.require_tools(*harness.POPPLER)
    harness.expect_program(report)
    artefacts = os.path.join(artefacts, "review")
    shutil.rmtree(artefacts, ignore_errors=True)
    os.makedirs(artefacts)
    version = harness.run([report, "--version"]).stdout.split()[-1]
    passed = failed = 0
    with harness.Session(prefix="quintara-review.") as session:
        logs = make_logs(session, source)
        reviews = []
        for name in LOCALES:
            review = Review(report, source, session, artefacts, logs, name, version)
            reviews.append(review)
            checks = [("written, and named on standard output", review.written),
                      ("named after the period it reviews", review.named),
                      ("the CSV: header, one row a run, SHA-256, path, start", review.csv_rows),
                      ("the CSV's numbers", review.csv_numbers), ("the CSV's flags", review.csv_flags),
                      ("page 1", review.first_page), ("the table of runs", review.runs_table),
                      ("the recipes' summaries and charts", review.recipes), ("the flagged runs", review.flagged),
                      ("end and sign-off", review.closing), ("page footers", review.footers),
                      ("no minus zero", review.no_negative_zero), ("PDF/A-1b", review.pdfa),
                      ("an existing review kept", review.kept), ("progress on a terminal only", review.progress),
                      ("bad periods refused", review.bad_periods),
                      ("a file size limit", review.size_limit), ("the period's ends", review.period_ends)]
            if len(reviews) > 1:
                checks.append(("the CSV the same in every locale", lambda r=review: expect(
                    r.csv_path and reviews[0].csv_path and open(r.csv_path, "rb").read()
                    == open(reviews[0].csv_path, "rb").read(),
                    f"the CSV under {r.locale} differs from the one under {reviews[0].locale}")))
            for case, check in checks:
                try:
                    check()
                    passed += 1
                    print(f"pass {name}: {case}", flush=True)
                except NotChecked as missing:
                    print(f"note {name}: {case} not checked: {missing}", flush=True)
                except Finding as finding:
                    failed += 1
                    print(f"FAIL {name}: {case}: {finding}", flush=True)
        left = session.left_in()
        if left:
            failed += 1
            print(f"FAIL: the program left files in its home or configuration folder: {' '.join(left)}", flush=True)
        else:
            passed += 1
            print("pass: nothing left in the program's home or configuration folder", flush=True)
    print(f"report_review: {passed} passed, {failed} failed", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
