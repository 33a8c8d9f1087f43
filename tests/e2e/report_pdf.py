#!/usr/bin/env python3
"""quintara-report --pdf read back as a quality reviewer reads a batch record.

    report_pdf.py QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR

A table of logs (CASES) is turned into PDFs, and a table of checks (CHECKS),
each named for what a reviewer would find wrong, is run on every PDF it
applies to. The texts expected are the program's own English ones, or
their translation in translations/quintara_it.ts when the locale under test
is Italian and the file has one; numbers follow the locale's separators.
Every check runs, whatever an earlier one found; the run fails when any of
them does. The PDFs stay in ARTEFACT_DIR/pdf.

Needs poppler's tools (pdfinfo, pdftotext, pdftoppm, pdffonts), qpdf and
sha256sum; without them it exits 77 (skipped), or fails where they are
required.
"""

import csv
import dataclasses
import datetime
import functools
import json
import math
import os
import re
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import (Finding, Pdf, RegionalFormat, Texts, expect, fill, run, squeeze,  # noqa: E402
                     template_regex)

# Set by main(): the program under test and its version, the source tree,
# the session and its work folder, the texts and the number format of the
# locale under test.
REPORT = VERSION = SOURCE = SESSION = WORK = None
T = FMT = None

# ---------------------------------------------------------------------------
# Logs: made here, and read back for what the PDF must say.


@dataclasses.dataclass
class Record:
    running: bool
    phase: int
    t10: int   # temperature in tenths of a degree
    sp10: int  # set point in tenths
    heater: bool


@dataclasses.dataclass
class LogFacts:
    header: datetime.datetime
    name: str
    records: list
    damaged: list  # line numbers (from 1) of data lines that do not convert

    def moment(self, i):
        return self.header + datetime.timedelta(seconds=i + 1)

    def day(self, i):
        return self.moment(i).date()

    @property
    def many_days(self):
        """Records on a day other than the header's."""
        return bool(self.records) and self.day(len(self.records) - 1) != self.header.date()


def _tenths(field):
    value = float(field.strip())  # raises for "12x.5"
    return int(round(value * 10))


def read_log(path):
    """The log as the machine's format defines it: fixed columns, one record a
    second from a second after the header's time; a data line that does not
    convert takes no second."""
    header, name, records, damaged = None, "", [], []
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").split("\r\n")
    for number, line in enumerate(lines, start=1):
        if header is None and "*DATE_TIME=" in line:
            header = datetime.datetime.strptime(line.split("=", 1)[1].strip(), "%Y/%m/%d %H:%M:%S")
        elif not name and "PREP=" in line:
            name = line[5:].strip()
        elif header is not None and line.startswith("#"):
            try:
                if not line[3].isdigit():
                    raise ValueError(line)
                records.append(Record(line[1] == "R", int(line[3]), _tenths(line[5:10]),
                                      _tenths(line[11:16]), len(line) >= 24 and line[23] == "H"))
            except (ValueError, IndexError):
                damaged.append(number)
    return LogFacts(header, name, records, damaged)


def hand_log(start, records, excursion_at=None, damaged=()):
    """RECORDS records at the set point of 115 °C from START; from record
    EXCURSION_AT, ten records each 3, 5 and 7 °C above it; a damaged data
    line (a phase that is not a digit, a temperature of "12x.5", by turns)
    at each line number of DAMAGED."""
    def build(path):
        lines = [f"*DATE_TIME={start}", "PREP=Prova PDF"]
        broken = ("#R X 118.0 115.0 P=075 H", "#R 1 12x.5 115.0 P=075 H")
        i = 0
        while i < records:
            if len(lines) + 1 in damaged:
                lines.append(broken[sum(1 for line in lines if line in broken) % 2])
                continue
            temperature = "115.0"
            if excursion_at is not None and excursion_at <= i < excursion_at + 30:
                temperature = ("118.0", "120.0", "122.0")[(i - excursion_at) // 10]
            lines.append(f"#R 1 {temperature} 115.0 P=075 H")
            i += 1
        with open(path, "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))
    return build


def generated_log(*arguments):
    def build(path):
        subprocess.run([sys.executable, os.path.join(SOURCE, "examples", "make_log.py"),
                        *arguments, "-o", path], check=True)
    return build


def example_log(path):
    shutil.copyfile(os.path.join(SOURCE, "examples", "20231220.log"), path)
    # The copy keeps the example's time, so "Last modified" has a fixed answer.
    shutil.copystat(os.path.join(SOURCE, "examples", "20231220.log"), path)


def episodes_of(facts):
    """The over-temperature episodes: runs of consecutive records of a
    running machine more than 2 °C above their own set point."""
    found, inside = [], False
    for i, r in enumerate(facts.records):
        if r.running and r.t10 - r.sp10 > 20:
            if not inside:
                found.append([i, i])
                inside = True
            found[-1][1] = i
        else:
            inside = False
    return found


# ---------------------------------------------------------------------------
# The layout the record pages must follow.


@dataclasses.dataclass
class Paper:
    name: str
    width: int
    height: int
    rows: int  # rows a column group holds on a page of records


PAPERS = {"a4": Paper("A4", 595, 842, 75), "letter": Paper("Letter", 612, 792, 70)}
MARGIN = 36
GROUPS = 4
GROUP_GAP = 8
TITLE_HEIGHT = 14
FOOTER_HEIGHT = 14
SIGN_OFF_ROWS = 11  # the sign-off block takes eleven rows' height of the last page
END = "<end>"


def expected_rows(facts):
    """The rows of the record pages in order: each record's time, a date row
    before the first record of each new day, and the end of the record."""
    rows = []
    for i in range(len(facts.records)):
        if i > 0 and facts.day(i) != facts.day(i - 1):
            rows.append(("date", facts.day(i).strftime("%d/%m/%Y"), i))
        rows.append(("record", facts.moment(i).strftime("%H:%M:%S"), i))
    rows.append(("end", END, None))
    return rows


def record_pages(rows, paper):
    """The rows each record page holds, group by group; the last page keeps
    room for the sign-off and always holds the last record with the end:
    the page before it gives up a row or two when it must."""
    full = paper.rows * GROUPS
    on_last = (paper.rows - SIGN_OFF_ROWS) * GROUPS
    before = 0 if len(rows) <= on_last else -(-(len(rows) - on_last) // full)
    last = max(min(len(rows), 2), len(rows) - before * full)
    pages, at = [], 0
    for k in range(before):
        take = full if k < before - 1 else len(rows) - last - at
        pages.append((rows[at:at + take], paper.rows))
        at += take
    pages.append((rows[at:], paper.rows - SIGN_OFF_ROWS))
    return [[page[g * per:(g + 1) * per] for g in range(GROUPS)] for page, per in pages]


# ---------------------------------------------------------------------------
# The PDF read back.


class RecordPdf(Pdf):
    """A record, whose pages of records are read a column group at a time."""

    def group_lines(self, page, group, paper):
        """The text of one column group of a record page, between the page's
        heading and its footer, line by line."""
        width = (paper.width - 2 * MARGIN - (GROUPS - 1) * GROUP_GAP) / GROUPS
        x = MARGIN + group * (width + GROUP_GAP)
        top = MARGIN + TITLE_HEIGHT
        return self.text_in(page, (x, top, width, paper.height - MARGIN - FOOTER_HEIGHT - top))


# ---------------------------------------------------------------------------
# Colours.


def luminance(rgb):
    """WCAG's relative luminance of an sRGB colour."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


TINTS = [hex_rgb("FFE0A6"), hex_rgb("FFB38A"), hex_rgb("FF8A8A")]  # 2–4, 4–6, more than 6 °C above
HEATER_BAND = hex_rgb("F2B705")


# ---------------------------------------------------------------------------
# The cases.


@dataclasses.dataclass
class Case:
    name: str
    paper: str
    build: object
    tags: set
    # Filled in as the case runs.
    log: str = ""
    facts: LogFacts = None
    pdf: Pdf = None
    summary: dict = None
    made_from: float = 0.0
    made_to: float = 0.0
    error: str = ""
    notes: list = dataclasses.field(default_factory=list)

    @property
    def big(self):
        return "big" in self.tags

    @functools.cached_property
    def record_plan(self):
        """The rows of each record page, group by group."""
        return record_pages(expected_rows(self.facts), PAPERS[self.paper])

    @functools.cached_property
    def episode_pages(self):
        """The pages after page 1 that continue the episodes' table."""
        continued = T.tr("Over-temperature episodes (continued)")
        self.pdf.prefetch(range(1, min(self.pdf.pages, 8) + 1))
        pages, p = [], 2
        while p <= self.pdf.pages and continued in first_line(self.pdf.layout(p)):
            pages.append(p)
            p += 1
        return pages


# flow: every record read back group by group; excursion: ten records each
# 3, 5 and 7 °C over from record 100; midnight: the run passes midnight;
# clean / damaged: the data lines not read; big: hundreds of pages, read in
# part; example: the bundled log; reused: its PDF is written over.
CASES = [
    Case("short", "a4", hand_log("2024/01/03 10:00:00", 10), {"flow", "clean", "reused"}),
    Case("midnight", "a4", hand_log("2024/01/03 23:51:00", 1200, excursion_at=100),
         {"flow", "excursion", "midnight"}),
    Case("late-start", "a4", hand_log("2024/01/03 23:59:59", 20), {"flow"}),
    # Midnight falls on a page's last row: the date row ends the page.
    Case("date-row-last", "a4", hand_log("2024/01/03 23:55:00", 400), {"flow"}),
    # 256 rows (255 records and the end) leave room for the sign-off on the
    # page; 257 do not, and the last records go on to the sign-off's page;
    # 300 fill a page, and 300 records leave the end alone on the next,
    # where the records before it keep it company.
    Case("sign-off-fits", "a4", hand_log("2024/01/03 08:00:00", 255), {"flow"}),
    Case("sign-off-beyond", "a4", hand_log("2024/01/03 08:00:00", 256), {"flow"}),
    Case("page-full", "a4", hand_log("2024/01/03 08:00:00", 299), {"flow"}),
    Case("end-beyond", "a4", hand_log("2024/01/03 08:00:00", 300), {"flow"}),
    Case("letter", "letter", hand_log("2024/01/03 08:00:00", 600), {"flow"}),
    Case("damaged", "a4", hand_log("2024/01/03 08:00:00", 30, damaged=(7, 15)), {"flow", "damaged"}),
    Case("damaged-many", "a4", hand_log("2024/01/03 08:00:00", 100, damaged=tuple(range(10, 130, 2))),
         {"damaged"}),
    Case("20231220", "a4", example_log, {"example"}),
    # Started off the five minutes, so that a page holds each midnight.
    Case("day", "a4", generated_log("--hours", "24", "--start", "2024-03-10 06:02:30", "--seed", "2"),
         {"big", "many-episodes"}),
    Case("fifty-hours", "a4", generated_log("--hours", "50", "--start", "2024-03-10 19:42:30", "--seed", "3"),
         {"big", "midnight", "many-episodes"}),
]


# ---------------------------------------------------------------------------
# What the checks share.


def first_record_page(case):
    """The page number of the first page of records: page 1, then the pages
    that continue the episodes' table."""
    return 2 + len(case.episode_pages)


def first_line(text):
    for line in text.splitlines():
        if line.strip():
            return line
    return ""


def pages_read(case):
    """The pages a check of every page reads: all of them, or for a long run
    page 1, the episodes, the first page of records, the pages where the run
    passes midnight and the last two."""
    pdf = case.pdf
    if not case.big:
        return list(range(1, pdf.pages + 1))
    first = first_record_page(case)
    chosen = {1, *case.episode_pages, first, pdf.pages - 1, pdf.pages}
    for index, page in enumerate(case.record_plan):
        if any(kind == "date" for group in page for kind, _, _ in group):
            chosen.add(first + index)
    chosen = sorted(p for p in chosen if 1 <= p <= pdf.pages)
    pdf.prefetch(chosen)
    return chosen


def line_with(text, label, value):
    """A line of -layout text with the label first and the value after it.
    A label too long for its column wraps: its first words then stand with
    the value, and the rest on the lines below."""
    words = label.split(" ")
    for n in range(len(words), 0, -1):
        start = template_regex(" ".join(words[:n]))
        found = re.search(r"^\s*" + start + r"\s+" + re.escape(value) + r"(?=\s|$)", text, re.M)
        if found and all(word in text for word in words[n:]):
            return found
    return None


def moment_text(facts, i):
    return facts.moment(i).strftime("%d/%m/%Y %H:%M:%S")


DATE_TIME = r"(\d\d)/(\d\d)/(\d{4}) (\d\d):(\d\d):(\d\d) UTC([+-])(\d\d):(\d\d)"


def parse_date_time(match):
    d, mo, y, h, mi, s, sign, oh, om = match.groups()
    offset = datetime.timedelta(hours=int(oh), minutes=int(om)) * (-1 if sign == "-" else 1)
    return datetime.datetime(int(y), int(mo), int(d), int(h), int(mi), int(s),
                             tzinfo=datetime.timezone(offset))


def xmp_values(pdf, namespace):
    """The values of one namespace in the PDF's XMP metadata, written as
    attributes or as elements."""
    ns = "{" + namespace + "}"
    values = {}
    for element in ET.fromstring(pdf.metadata().strip()).iter():
        for key, value in element.attrib.items():
            if key.startswith(ns):
                values[key[len(ns):]] = value
        if element.tag.startswith(ns):
            values[element.tag[len(ns):]] = element.text or ""
    return values


def source_facts(pdf):
    return xmp_values(pdf, "http://ns.quintara.com/batch-record/1.0/")


def sha256_of(path):
    return run(["sha256sum", path]).stdout.split()[0]


# ---------------------------------------------------------------------------
# The checks, each named for what a reviewer would find wrong.


def check_record_flow(case):
    paper = PAPERS[case.paper]
    pdf = case.pdf
    end = T.tr("End of record")
    first = first_record_page(case)
    for index, page in enumerate(case.record_plan):
        number = first + index
        for g, rows in enumerate(page):
            read = []
            for line in pdf.group_lines(number, g, paper):
                text = line.strip()
                m = re.match(r"(\d\d:\d\d:\d\d|\d\d/\d\d/\d{4})(\s|$)", text)
                if m:
                    read.append(m.group(1))
                elif squeeze(text) == squeeze(end):
                    read.append(END)
            wanted = [text for _, text, _ in rows]
            if read != wanted:
                at = next((k for k, (a, b) in enumerate(zip(read, wanted)) if a != b), min(len(read), len(wanted)))
                raise Finding(f"page {number}, column group {g + 1}: row {at + 1} reads "
                              f"{read[at:at + 3]}, not {wanted[at:at + 3]} ({len(read)} rows read, "
                              f"{len(wanted)} wanted)")


def check_page_count(case):
    """Page 1, the pages that continue the episodes, the record pages for the
    records on this paper, and the footers' "of m" the same count."""
    pdf = case.pdf
    wanted = 1 + len(case.episode_pages) + len(case.record_plan)
    expect(pdf.pages == wanted,
           f"{pdf.pages} pages; page 1, {len(case.episode_pages)} of episodes and {len(case.record_plan)} of "
           f"records make {wanted}")
    for p in (1, pdf.pages):
        footer = fill(T.tr("page %1 of %2", context="PdfPages"), FMT.count(p), FMT.count(pdf.pages))
        expect(re.search(template_regex(footer) + r"\s*$", pdf.layout(p).rstrip()),
               f"page {p}'s footer does not say \"{footer}\"")


def check_paper(case):
    paper = PAPERS[case.paper]
    size = case.pdf.info.get("Page size", "")
    expect(re.match(rf"{paper.width}(\.0+)? x {paper.height}(\.0+)? pts", size),
           f"page size \"{size}\", not {paper.width} x {paper.height} pts ({paper.name})")


def check_title(case):
    facts = case.facts
    title = fill(T.tr("Cannabis processing report \"%1\" of %2 (%3)"), facts.name,
                 facts.header.strftime("%d/%m/%Y"), os.path.basename(case.log))
    expect(case.pdf.info.get("Title", "") == title, f"title \"{case.pdf.info.get('Title')}\", not \"{title}\"")
    expect(case.pdf.info.get("Creator", "") == "quintara-report",
           f"creator \"{case.pdf.info.get('Creator')}\", not quintara-report")


def check_pdfa(case):
    found = xmp_values(case.pdf, "http://www.aiim.org/pdfa/ns/id/")
    expect(found.get("part") == "1" and found.get("conformance") == "B",
           f"the metadata identifies {found or 'nothing'}, not PDF/A-1b")


def check_qpdf(case):
    result = run(["qpdf", "--check", case.pdf.path])
    expect(result.returncode == 0, f"qpdf --check: {(result.stdout + result.stderr).strip()[-600:]}")


def check_fonts(case):
    lines = run(["pdffonts", case.pdf.path]).stdout.splitlines()[2:]
    expect(lines, "no fonts listed")
    for line in lines:
        expect(line.split()[-5] == "yes", f"not embedded: {line}")


def check_band_words(case):
    page1 = case.pdf.layout(1)
    bands = [("2\u20134 \u00b0C above the set point", "over2_s"), ("4\u20136 \u00b0C above", "over4_s"),
             ("more than 6 \u00b0C above", "over6_s")]
    for source, field in bands:
        value = FMT.count(int(case.summary[field]))
        expect(line_with(page1, T.tr(source), value),
               f"page 1 does not show \"{T.tr(source)}\" followed by {value} ({field} of --summary)")
    words = squeeze(case.pdf.raw(1))
    expect(squeeze(T.tr("Seconds while running, each in its highest band:")) in words,
           "page 1 does not say that each second counts in its highest band")
    for p in pages_read(case):
        expect("over the set point by more than" not in squeeze(case.pdf.raw(p)),
               f"page {p} still has the old wording \"over the set point by more than\"")


def check_summary(case):
    s, page1 = case.summary, case.pdf.layout(1)
    records = int(s["records"])
    rows = [("Records", FMT.count(records)),
            ("Duration (h:mm:ss)", duration_text(records - 1)),
            ("Seconds in phase 1", FMT.count(int(s["phase1_s"]))),
            ("Seconds in phase 2", FMT.count(int(s["phase2_s"]))),
            ("Lowest temperature", FMT.fixed(s["min_c"]) + " \u00b0C"),
            ("Highest temperature", FMT.fixed(s["max_c"]) + " \u00b0C"),
            ("Heater on, share of the time", FMT.fixed(s["heater_on_pct"]) + " %")]
    for label, value in rows:
        expect(line_with(page1, T.tr(label), value),
               f"page 1 does not show \"{T.tr(label)}\" as {value}, as --summary has it")
    expect(records == len(case.facts.records), f"--summary counts {records} records; the log has "
                                               f"{len(case.facts.records)} that convert")


def duration_text(seconds):
    sep = FMT.time_separator
    return f"{seconds // 3600}{sep}{seconds // 60 % 60:02d}{sep}{seconds % 60:02d}"


def check_source(case):
    page1 = case.pdf.layout(1)
    path = os.path.abspath(case.log)
    size = os.path.getsize(case.log)
    digest = sha256_of(case.log)
    expect(line_with(page1, T.tr("Log file"), path), f"page 1 does not name the log {path}")
    expect(line_with(page1, T.tr("Size"), fill(T.tr("%1 bytes"), FMT.count(size))),
           f"page 1 does not give the size as \"{fill(T.tr('%1 bytes'), FMT.count(size))}\"")
    expect(line_with(page1, "SHA-256", digest), f"page 1 does not give the SHA-256 {digest}")
    modified = datetime.datetime.fromtimestamp(int(os.stat(case.log).st_mtime)).astimezone()
    m = re.search(r"^\s*" + template_regex(T.tr("Last modified")) + r"\s+" + DATE_TIME, page1, re.M)
    expect(m and parse_date_time(m) == modified,
           f"page 1's \"{T.tr('Last modified')}\" is {m and m.group(0).strip()}, not {modified}")
    user, computer = (name or T.tr("unknown", comment="a user or a computer") for name in harness.record_maker())
    made = re.search(template_regex(T.tr("%1 by %2 %3, user %4 on computer %5"), p1=DATE_TIME,
                                    p2=re.escape("quintara-report"), p3=re.escape(VERSION), p4=re.escape(user),
                                    p5=re.escape(computer)) + r"\s*$", page1, re.M)
    expect(made, f"page 1 does not say the record was made by quintara-report {VERSION}, user {user} on computer "
                 f"{computer}")


def check_footers(case):
    digest = sha256_of(case.log)[:12]
    name = os.path.basename(case.log)
    for p in pages_read(case):
        lines = [line for line in case.pdf.layout(p).splitlines() if line.strip()]
        footer = lines[-1] if lines else ""
        page = fill(T.tr("page %1 of %2", context="PdfPages"), FMT.count(p), FMT.count(case.pdf.pages))
        expect(re.fullmatch(r"\s*" + re.escape(name) + r"\s+SHA-256 " + digest + r"\s+" + template_regex(page) + r"\s*",
                            footer), f"page {p}'s footer is \"{squeeze(footer)}\", not {name}, SHA-256 {digest}, "
                                     f"\"{page}\"")


def check_xmp_source(case):
    facts = source_facts(case.pdf)
    wanted = {"logPath": os.path.abspath(case.log), "logSize": str(os.path.getsize(case.log)),
              "logSha256": sha256_of(case.log), "program": "quintara-report", "programVersion": VERSION,
              "madeByUser": harness.record_maker()[0], "madeOnComputer": harness.record_maker()[1]}
    for key, value in wanted.items():
        expect(facts.get(key) == value, f"the XMP's {key} is {facts.get(key)!r}, not {value!r}")
    modified = datetime.datetime.fromisoformat(facts.get("logModified", "1970-01-01T00:00:00+00:00"))
    expect(int(modified.timestamp()) == int(os.stat(case.log).st_mtime),
           f"the XMP's logModified {facts.get('logModified')} is not the log's modification time")


def check_made_time(case):
    page1 = case.pdf.layout(1)
    m = re.search(template_regex(T.tr("%1 by %2 %3, user %4 on computer %5"), p1=DATE_TIME), page1)
    expect(m, "page 1 has no time the record was made")
    made = parse_date_time(re.search(DATE_TIME, m.group(0))).timestamp()
    expect(case.made_from <= made <= case.made_to,
           f"page 1 says the record was made at {m.group('p1')}, outside the run "
           f"({datetime.datetime.fromtimestamp(case.made_from).astimezone()} .. "
           f"{datetime.datetime.fromtimestamp(case.made_to).astimezone()})")
    facts = source_facts(case.pdf)
    xmp = datetime.datetime.fromisoformat(facts.get("recordMade", "1970-01-01T00:00:00+00:00")).timestamp()
    expect(xmp == made, f"the XMP's recordMade {facts.get('recordMade')} is not page 1's {m.group('p1')}")


def check_page_dates(case):
    first = first_record_page(case)
    of_one, of_two = T.tr("Records of %1"), T.tr("Records of %1 to %2")
    date = r"\d\d/\d\d/\d{4}"
    any_heading = "|".join(f"(?:{template_regex(t, p1=date, p2=date)})".replace("?P<p", "?P<q" + str(k))
                           for k, t in enumerate((of_two, of_one)))
    pages = set(pages_read(case))
    both_seen = False
    for index, page in enumerate(case.record_plan):
        number = first + index
        if number not in pages:
            continue
        records = [i for group in page for kind, _, i in group if kind == "record"]
        heading = first_line(case.pdf.layout(number))
        if not records:
            expect(not re.search(any_heading, heading), f"page {number} holds no records but its heading dates some")
            continue
        days = [case.facts.day(records[0]).strftime("%d/%m/%Y"), case.facts.day(records[-1]).strftime("%d/%m/%Y")]
        wanted = fill(of_one, days[0]) if days[0] == days[1] else fill(of_two, *days)
        both_seen |= days[0] != days[1]
        found = re.search(any_heading, heading)
        expect(found and squeeze(found.group(0)) == squeeze(wanted),
               f"page {number}'s heading says \"{found and found.group(0)}\", not \"{wanted}\"")
    if "midnight" in case.tags:
        expect(both_seen, "no page holds records of two days: the case does not test the midnight page")


def check_first_last(case):
    facts, page1 = case.facts, case.pdf.layout(1)
    last = len(facts.records) - 1
    for label, i in (("First record", 0), ("Last record", last)):
        expect(line_with(page1, T.tr(label), moment_text(facts, i)),
               f"page 1 does not give \"{T.tr(label)}\" as {moment_text(facts, i)}")
    run_text = fill(T.tr("from %1 to %2"), moment_text(facts, 0), moment_text(facts, last))
    run_label = T.tr("Run", comment="the run's first and last record")
    expect(line_with(page1, run_label, run_text), f"page 1 does not say \"{run_label} {run_text}\"")


def time_axis(case):
    """Page 1's time-axis labels, left to right: the row of hh:mm and dd/MM
    words with the most of them."""
    rows = {}
    for w in case.pdf.words(1):
        if re.fullmatch(r"\d\d" + FMT.time_separator + r"\d\d|\d\d/\d\d", w.text):
            rows.setdefault(round(w.y0), []).append(w)
    if not rows:
        return []
    return sorted(max(rows.values(), key=len), key=lambda w: w.x0)


def check_time_axis(case):
    labels = [w.text for w in time_axis(case)]
    expect(len(labels) >= 2, f"page 1's time axis has {len(labels)} labels")
    days = [label for label in labels if "/" in label]
    expect(len(set(days)) == len(days), f"the time axis repeats a date: {labels}")
    # Read left to right, each time of day after the date before it: no two
    # labels mean the same moment, and time runs one way.
    moments, day = [], 0
    for label in labels:
        if "/" in label:
            day += 1
            moments.append((day, 0))
        else:
            hours, minutes = label.split(FMT.time_separator)
            moments.append((day, int(hours) * 60 + int(minutes)))
    expect(all(a < b for a, b in zip(moments, moments[1:])),
           f"the time axis's labels do not run forward: {labels}")
    midnight = "00" + FMT.time_separator + "00"
    first, last = case.facts.day(0), case.facts.day(len(case.facts.records) - 1)
    if last != first:
        expect(days, f"the run passes midnight but the time axis shows no date: {labels}")
        expect(midnight not in labels, f"a day change is labelled {midnight}, not with its date: {labels}")
        run_days = [(first + datetime.timedelta(days=k)).strftime("%d/%m") for k in range((last - first).days + 1)]
        for label in days:
            expect(label in run_days[1:], f"the axis label {label} is not a midnight of the run ({run_days})")
    else:
        expect(not days, f"a run within one day shows dates on its time axis: {labels}")


EPISODE_ROW = re.compile(r"^\s*(?:(\d\d/\d\d/\d{4}) )?(\d\d:\d\d:\d\d)\s+(?:(\d\d/\d\d/\d{4}) )?(\d\d:\d\d:\d\d)\s+"
                         r"([\d.,\u00a0]+)\s+\+(\d+[.,]\d) \u00b0C(?:\s+(\S.*?))?\s*$")


def episode_table(case):
    """The heading's counts and the table's rows, from page 1 and the pages
    that continue it."""
    page1 = case.pdf.layout(1)
    number = r"[\d.,\u00a0]+"
    two = template_regex(T.tr("Over-temperature episodes: %1, of which %2 after the set point was lowered"),
                         p1=number, p2=number)
    one = template_regex(T.tr("Over-temperature episodes: %1"), p1=number)
    m = re.search(two, page1) or re.search(one + r"\s*$", page1, re.M)
    if not m:
        raise Finding("page 1 has no over-temperature episodes heading with a count")
    counts = [int(re.sub(r"\D", "", v)) for v in m.groups() if v]
    rows = [EPISODE_ROW.match(line) for line in page1[m.end():].splitlines()]
    for p in case.episode_pages:
        rows += [EPISODE_ROW.match(line) for line in case.pdf.layout(p).splitlines()]
    return counts, [r for r in rows if r]


def check_episodes(case):
    counts, rows = episode_table(case)
    wanted = episodes_of(case.facts)
    expect(counts[0] == len(rows), f"the heading counts {counts[0]} episodes; the table lists {len(rows)}")
    expect(len(rows) == len(wanted), f"the table lists {len(rows)} episodes; the log has {len(wanted)}")
    with_note = sum(1 for r in rows if r.group(7))
    expect(counts[1:] == ([with_note] if with_note else []),
           f"the heading's \"of which\" count {counts[1:]} is not the {with_note} rows with a note")
    many = case.facts.many_days
    for row, (first, last) in zip(rows, wanted):
        when = [row.group(1), row.group(2), row.group(3), row.group(4)]
        expect(when[1] == case.facts.moment(first).strftime("%H:%M:%S")
               and when[3] == case.facts.moment(last).strftime("%H:%M:%S"),
               f"an episode reads {when[1]}..{when[3]}; the log has "
               f"{case.facts.moment(first):%H:%M:%S}..{case.facts.moment(last):%H:%M:%S}")
        if many:
            expect(when[0] == case.facts.day(first).strftime("%d/%m/%Y")
                   and when[2] == case.facts.day(last).strftime("%d/%m/%Y"),
                   f"the run spans days, but the episode at {when[1]} is dated {when[0]}..{when[2]}")
        else:
            expect(when[0] is None and when[2] is None, f"a run of one day dates its episode at {when[1]}")
    if "many-episodes" in case.tags:
        expect(case.episode_pages, "the episodes' table does not go on to another page: the case tests nothing")
        case.notes.append(f"{len(rows)} episodes over page 1 and {len(case.episode_pages)} more pages")


def check_lowered_set_point(case):
    _, rows = episode_table(case)
    note = fill(T.tr("after set point %1 \u2192 %2"), FMT.tenths(1150), FMT.celsius(850))
    row = next((r for r in rows if r.group(2) == "10:53:03"), None)
    expect(row, "the episode from 10:53:03 is not listed")
    expect(row.group(7) == note, f"the episode from 10:53:03 has the note {row.group(7)!r}, not {note!r}")


BANDS = ("2\u20134 \u00b0C above the set point", "4\u20136 \u00b0C above", "more than 6 \u00b0C above")


def check_limits_legend(case):
    text = squeeze(case.pdf.raw(1))
    sentence = squeeze(T.tr("While the machine runs, a record whose temperature is more than 2, 4 or 6 \u00b0C above "
                            "its own set point is marked and coloured, by the highest limit it passes, as the grid "
                            "colours it:"))
    expect(sentence in text, "page 1 does not state the limits of 2, 4 and 6 °C")
    after = text[text.index(sentence) + len(sentence):]
    at = 0
    for band in BANDS:
        found = after.find(squeeze(T.tr(band)), at)
        expect(found >= 0, f"the legend after the limits lacks \"{T.tr(band)}\"")
        at = found + 1
    colours = case.pdf.render(1, 72).histogram()
    for tint in TINTS:
        expect(colours[tint] >= 30, f"page 1's legend has no swatch of #{bytes(tint).hex().upper()}")


def excursion_cells(case):
    """For each band, a cell of the excursion: its page and the word of its
    temperature."""
    first = first_record_page(case)
    page = first + next(index for index, page in enumerate(case.record_plan)
                        if any(kind == "record" and i == 115 for group in page for kind, _, i in group))
    cells = []
    for band, t10 in enumerate((1180, 1200, 1220)):
        words = [w for w in case.pdf.words(page) if w.text == FMT.tenths(t10)]
        expect(len(words) == 10, f"page {page} shows {FMT.tenths(t10)} {len(words)} times, not 10")
        words.sort(key=lambda w: (w.x0 // 100, w.y0))
        cells.append((band, words[len(words) // 2]))
    return page, cells


def check_tints(case):
    page, cells = excursion_cells(case)
    for band, word in cells:
        box = (word.x0 - 24, word.y0 - 1, word.x1 + 4, word.y1 + 1)
        image = case.pdf.render(page, 300, crop=box)
        colours = image.histogram()
        tint = TINTS[band]
        expect(colours[tint] > 300, f"page {page}: the cell of {word.text} is not tinted "
                                    f"#{bytes(tint).hex().upper()} (its colours: "
                                    f"{sorted(colours.items(), key=lambda kv: -kv[1])[:3]})")
        scale = 300 / 72
        digits = (int((word.x0 - box[0]) * scale), int((word.y0 - box[1]) * scale),
                  int((word.x1 - box[0]) * scale), int((word.y1 - box[1]) * scale))
        ink = min(image.histogram(*digits), key=luminance)
        ratio = contrast(ink, tint)
        expect(ratio >= 4.5, f"page {page}: digits #{bytes(ink).hex()} on #{bytes(tint).hex()} have a contrast of "
                             f"{ratio:.2f}:1, under 4.5:1")
        case.notes.append(f"band {band + 1}: contrast {ratio:.1f}:1")


def check_grey_marks(case):
    page, cells = excursion_cells(case)
    scale = 300 / 72
    for band, word in cells:
        box = (word.x0 - 24, word.y0 - 1, word.x1 + 4, word.y1 + 1)
        image = case.pdf.render(page, 300, gray=True, crop=box)
        y = int(((word.y0 + word.y1) / 2 - box[1]) * scale)
        digits = int((word.x0 - box[0]) * scale) - 2
        # The cell's left edge: leftwards from the digits over the tint.
        edge = digits
        while edge > 0 and image.at(edge - 1, y)[0] < 250:
            edge -= 1
        line = [image.at(x, y)[0] < 100 for x in range(edge, digits)]
        runs = sum(1 for k, dark in enumerate(line) if dark and (k == 0 or not line[k - 1]))
        expect(runs == band + 1, f"page {page}: in grey, the cell of {word.text} shows {runs} dark marks left of "
                                 f"its digits, not {band + 1}")


def check_data_not_used(case):
    raw = squeeze(case.pdf.raw(1))
    damaged = case.facts.damaged
    if not damaged:
        nothing = T.tr("Data not used: none")
        expect(squeeze(nothing) in raw, f"page 1 does not say \"{nothing}\"")
        return
    numbers = ", ".join(FMT.count(n) for n in damaged[:50])
    listed = fill(T.tr("line %1") if len(damaged) == 1 else T.tr("lines %1"), numbers)
    if len(damaged) > 50:
        listed = fill(T.tr("%1 and %2 more"), listed, FMT.count(len(damaged) - 50))
    said = fill(T.tr("Data lines that could not be read, skipped (%1): %2."), FMT.count(len(damaged)), listed)
    expect(squeeze(said) in raw, f"page 1 does not say \"{said[:100]}{'…' if len(said) > 100 else ''}\"")
    times = T.tr("Record times are the start line's time plus one second per record read: they follow the count of "
                 "records, not the lines of the log.")
    expect(squeeze(times) in raw, "page 1 does not say how record times follow the count of records")


def chart_box(case):
    """The plot's box on page 1, in points: from the Y axis's labels (the
    numbers with two decimals) to the right margin."""
    labels = [w for w in case.pdf.words(1) if re.fullmatch(r"\d+" + re.escape(FMT.decimal) + r"\d\d", w.text)]
    expect(len(labels) >= 3, f"page 1's chart has {len(labels)} Y axis labels")
    top = min(w.y0 for w in labels) + 4
    bottom = max(w.y1 for w in labels) - 4
    left = max(w.x1 for w in labels) + 4
    return labels, (left, top, PAPERS[case.paper].width - MARGIN - 4, bottom)


def check_chart(case):
    labels, box = chart_box(case)
    dpi = 72
    image = case.pdf.render(1, dpi, crop=box)
    colours = image.histogram()
    total = image.width * image.height
    white, heater = colours[(255, 255, 255)], colours[HEATER_BAND]
    dark = sum(n for px, n in colours.items() if luminance(px) < 0.05)
    light = sum(n for px, n in colours.items() if luminance(px) > 0.6)
    # The top of the plot lies above the curves of these runs: there the
    # ground shows.
    top = image.histogram(0, 2, image.width, max(3, image.height // 20))
    ground = top[(255, 255, 255)] / max(1, sum(top.values()))
    expect(ground > 0.8, f"the plot's ground is not white: {ground:.0%} of its top strip is white")
    expect((light + heater) / total > 0.85, f"the plot is dark: only {(light + heater) / total:.0%} of it is light")
    if any(r.heater for r in case.facts.records):
        expect(heater > total * 0.005, f"the chart shows no heater band in #F2B705 ({heater} pixels)")
    expect(dark > image.width / 3, f"the chart shows no dark curve ({dark} dark pixels)")
    case.notes.append(f"plot {white / total:.0%} white, {heater / total:.0%} heater band")
    words = case.pdf.words(1)
    expect(any(w.text == "\u00b0C" and w.y1 <= top_of(labels) + 2 for w in words), "the chart has no \u00b0C title")
    text = squeeze(case.pdf.raw(1))
    for key in ("Temperature", "Set point, phase 1", "Set point, phase 2", "Heater on"):
        expect(squeeze(T.tr(key, "LogChart")) in text, f"the chart's key lacks \"{T.tr(key, 'LogChart')}\"")


def top_of(words):
    return min(w.y0 for w in words)


def font_height_ratio(pdf):
    """A word's box is the font's ascent to its descent: the height of one
    point of type, from the fonts' descriptors (the tallest, to be strict)."""
    objects = json.loads(run(["qpdf", "--json=2", "--json-key=qpdf", pdf.path]).stdout)["qpdf"][1]
    ratios = [(v["value"]["/Ascent"] - v["value"]["/Descent"]) / 1000 for v in objects.values()
              if isinstance(v.get("value"), dict) and v["value"].get("/Type") == "/FontDescriptor"]
    expect(ratios, "the PDF's fonts have no descriptors")
    return max(ratios)


def check_chart_labels(case):
    ratio = font_height_ratio(case.pdf)
    labels, _ = chart_box(case)
    axis = time_axis(case)
    key_words = []
    words = case.pdf.words(1)
    below = max(w.y1 for w in labels)
    for key in ("Temperature", "Set point, phase 1", "Set point, phase 2", "Heater on"):
        first = T.tr(key, "LogChart").split()[0]
        key_words += [w for w in words if w.text == first and below < w.y0 < below + 40]
    expect(key_words, "page 1 has no key under the chart")
    # A run of a few seconds has no whole minute to mark on its axis.
    expect(axis or len(case.facts.records) < 60, "page 1 has no labels on its time axis")
    for kind, group in (("Y axis", labels), ("time axis", axis), ("key", key_words)):
        if not group:
            continue
        smallest = min(group, key=lambda w: w.height)
        size = smallest.height / ratio
        expect(size >= 7 - 0.05, f"the chart's {kind} label \"{smallest.text}\" is {size:.1f} pt, under 7 pt")


def read_all_text(case):
    parts = [case.pdf.raw(p) for p in pages_read(case)]
    parts.append(case.pdf.info.get("Title", ""))
    text = "\n".join(parts)
    for value in (os.path.abspath(case.log), os.path.basename(case.log), case.facts.name, VERSION):
        text = text.replace(value, " ")
    return squeeze(text)


def word_pattern(text):
    # A placeholder stands for a short value: bounded, so that searching a
    # whole record's text stays linear.
    # One at either end matches anything and is left out, so that the
    # pattern starts with words.
    bounded = {f"p{n}": r"[^\n]{0,80}?" for n in range(1, 10)}
    text = re.sub(r"^(%\d+\W*)+|(\W*%\d+)+$", "", squeeze(text))
    body = template_regex(text, **bounded)
    if re.match(r"\w", text):
        body = r"(?<!\w)" + body
    if re.search(r"\w$", text):
        body += r"(?!\w)"
    return re.compile(body)


def check_one_language(case):
    pairs = T.translated_pairs()
    others = [translation for _, translation in pairs] if FMT.italian else [source for source, _ in pairs]
    foreign = [source for source, _ in pairs] if FMT.italian else [translation for _, translation in pairs]
    text = read_all_text(case)
    found = []
    for alien in foreign:
        if not re.search(r"[^\W\d_]{2}", alien.replace("%", " ")):
            continue
        pattern = word_pattern(alien)
        # A word that the other language uses too (a loan word) proves nothing.
        if any(pattern.search(squeeze(other)) for other in others):
            continue
        match = pattern.search(text)
        if match:
            found.append(match.group(0)[:60])
    expect(not found, f"{'English' if FMT.italian else 'Italian'} on an {'Italian' if FMT.italian else 'English'} "
                      f"record: {found}")


def check_separators(case):
    """Decimals (one or two digits after the separator: grouped thousands
    have three) in the locale's separator only, on every page read."""
    wrong = "," if FMT.decimal == "." else "."
    first = first_record_page(case)
    for p in pages_read(case):
        text = case.pdf.raw(p)
        for value in (os.path.abspath(case.log), VERSION, case.facts.name):
            text = text.replace(value, " ")
        bad = re.search(r"(?<![\d.,])\d+" + re.escape(wrong) + r"\d{1,2}(?![\d.,])", text)
        expect(not bad, f"page {p} shows {bad and bad.group(0)} with \"{wrong}\" as the decimal separator")
        has_records = 0 <= p - first < len(case.record_plan) and any(
            kind == "record" for group in case.record_plan[p - first] for kind, _, _ in group)
        if p == 1 or has_records:
            expect(re.search(r"\d" + re.escape(FMT.decimal) + r"\d(?!\d)", text),
                   f"page {p} shows no number with \"{FMT.decimal}\" as the decimal separator")


def check_sign_off(case):
    pdf = case.pdf
    last = pdf.pages
    text = pdf.layout(last)
    words = pdf.words(last)
    sign_off = [w for w in words if w.text == T.tr("Sign-off", context="SignOff").split()[0]]
    expect(sign_off, f"the last page (page {last}) has no \"{T.tr('Sign-off', context='SignOff')}\"")
    top = sign_off[-1].y0
    for role in ("Performed by", "Reviewed by", "Approved by"):
        fields = r"\s+".join(template_regex(T.tr(f, context="SignOff")) for f in ("Name", "Signature", "Date"))
        expect(re.search(r"^\s*" + template_regex(T.tr(role, context="SignOff")) + r"\s+" + fields, text, re.M),
               f"the sign-off lacks \"{T.tr(role, context='SignOff')}\" with its name, signature and date")
    for p in pages_read(case):
        if p != last:
            expect(not re.search(r"^\s*" + template_regex(T.tr("Performed by", context="SignOff")) + r"\s", pdf.layout(p), re.M),
                   f"page {p}, not the last, has a sign-off")
    records = [w for w in words if re.fullmatch(r"\d\d:\d\d:\d\d", w.text)]
    expect(all(w.y1 < top for w in records), "the sign-off is drawn over records")
    # "End of record" follows the last record, on the sign-off's page, with
    # the last record before it: neither has a page of its own.
    end = squeeze(T.tr("End of record"))
    expect(end in squeeze(pdf.raw(last)), f"the last page (page {last}) does not say \"{end}\"")
    ends = [w for w in words if w.text == end.split()[0]]
    expect(ends and ends[-1].y1 <= top, f"\"{end}\" does not come before the sign-off")
    expect(records, f"the last page (page {last}) holds no record before \"{end}\"")


def check_no_overwrite(case):
    out = os.path.dirname(case.pdf.path)
    other = os.path.join(WORK, "logs", "other.log")
    hand_log("2024/01/03 08:00:00", 40)(other)
    before = sha256_of(case.pdf.path)
    result = run_report(["--pdf", "--dir", out, case.log, other])
    expect(result.returncode == 1, f"an existing PDF gave exit status {result.returncode}, not 1")
    exists = template_regex(T.tr('The file "%1" already exists.', context="PdfFile"), p1=re.escape(case.pdf.path))
    expect(re.search(re.escape(os.path.basename(case.log)) + r": " + exists, result.stderr),
           f"no error naming the existing PDF: {result.stderr.strip()!r}")
    expect(sha256_of(case.pdf.path) == before, "the existing PDF was changed")
    written = os.path.join(out, "other.pdf")
    expect(os.path.getsize(written) > 0 if os.path.exists(written) else False,
           "the other log's PDF was not written next to the existing one")
    expect(result.stdout.strip() == written, f"printed {result.stdout.strip()!r}, not {written}")


def check_missing_log(case):
    out = os.path.dirname(case.pdf.path)
    result = run_report(["--pdf", "--dir", out, os.path.join(WORK, "logs", "missing.log")])
    expect(result.returncode == 1, f"a missing log gave exit status {result.returncode}, not 1")
    expect(not os.path.exists(os.path.join(out, "missing.pdf")), "a missing log left a PDF")


def always(case):
    return True


def tagged(*tags):
    return lambda case: all(t in case.tags for t in tags)


def small(case):
    return not case.big


# (what a reviewer would find wrong, which cases, the check)
CHECKS = [
    ("a record is missing, repeated or out of order on the record pages", tagged("flow"), check_record_flow),
    ("the page count disagrees with the footers or with the records and paper", always, check_page_count),
    ("the page is not the paper asked for", always, check_paper),
    ("the document's title or creator does not name the run and the program", always, check_title),
    ("the file does not declare itself PDF/A-1b", always, check_pdfa),
    # qpdf decodes every page: minutes for a long run's hundreds.
    ("qpdf finds the file damaged", small, check_qpdf),
    ("a font is not embedded", always, check_fonts),
    ("the over-temperature counts are worded falsely or disagree with --summary", always, check_band_words),
    ("the run summary disagrees with --summary", always, check_summary),
    ("page 1 does not name and hash its source log or the program", always, check_source),
    ("a page's footer does not identify the file, its hash and the page", always, check_footers),
    ("the XMP metadata does not carry the source's facts", always, check_xmp_source),
    ("the record's made-time is not when it was made", always, check_made_time),
    ("a record page's heading does not name its records' dates", lambda c: "flow" in c.tags or c.big,
     check_page_dates),
    ("page 1 does not date the first and last records", always, check_first_last),
    ("the time axis does not show the days of the run", lambda c: "midnight" in c.tags or "example" in c.tags,
     check_time_axis),
    ("an over-temperature episode is missing from the table, or its dates are", always, check_episodes),
    ("the episode after the set point was lowered is not told apart", tagged("example"), check_lowered_set_point),
    ("page 1 does not state the limits or show the legend", small, check_limits_legend),
    ("the over-temperature tints are missing, or digits on them are hard to read", tagged("excursion"),
     check_tints),
    ("a grey copy loses the bands' marks", tagged("excursion"), check_grey_marks),
    ("the data lines not read are not reported", lambda c: "damaged" in c.tags or "clean" in c.tags,
     check_data_not_used),
    # Where the temperature sits on its set point, the set point's line
    # covers its curve: the runs made here show little of it.
    ("the chart is not made for paper", lambda c: "example" in c.tags or c.big, check_chart),
    ("the chart's labels are too small to read", small, check_chart_labels),
    ("a page mixes languages", always, check_one_language),
    ("a number has the wrong decimal separator for the locale", always, check_separators),
    ("the record has no end mark or sign-off", always, check_sign_off),
    ("an existing PDF was overwritten, or the other log not written", tagged("reused"), check_no_overwrite),
    ("a log that cannot be read leaves a PDF behind", tagged("reused"), check_missing_log),
]


# ---------------------------------------------------------------------------


def run_report(arguments):
    return run([REPORT, *arguments], cwd=WORK, env=SESSION.environment())


def make_case(case, artefacts):
    case.log = os.path.join(WORK, "logs", case.name + ".log")
    case.build(case.log)
    case.facts = read_log(case.log)
    summary = run_report(["--summary", case.log])
    lines = summary.stdout.splitlines()
    if summary.returncode != 0 or len(lines) != 2:
        case.error = f"--summary failed: {summary.stderr.strip()}"
        return
    case.summary = dict(zip(*csv.reader(lines)))
    out = os.path.join(WORK, "out")
    case.made_from = math.floor(time.time())
    result = run_report(["--pdf", "--dir", out, "--paper", case.paper, case.log])
    case.made_to = math.ceil(time.time())
    pdf = os.path.join(out, case.name + ".pdf")
    if result.returncode != 0:
        case.error = f"quintara-report --pdf failed ({result.returncode}): {result.stderr.strip()}"
        return
    if result.stdout.strip() != pdf or not os.path.getsize(pdf):
        case.error = f"printed {result.stdout.strip()!r}; no PDF at {pdf}"
        return
    shutil.copy(pdf, artefacts)
    case.pdf = RecordPdf(pdf, WORK)
    if not case.big:
        case.pdf.prefetch()


def main(argv):
    global REPORT, SOURCE, SESSION, WORK, T, FMT, VERSION
    if len(argv) != 4:
        print("usage: report_pdf.py QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR", file=sys.stderr)
        return 2
    REPORT, SOURCE, artefacts = os.path.abspath(argv[1]), os.path.abspath(argv[2]), os.path.abspath(argv[3])
    harness.require_tools(*harness.POPPLER, "qpdf", "sha256sum")
    harness.expect_program(REPORT)
    if not os.path.isdir(os.path.join(SOURCE, "tests", "e2e")):
        harness.fail(f"no source tree at {SOURCE}")
    FMT = RegionalFormat()
    T = Texts(os.path.join(SOURCE, "translations", "quintara_it.ts"), FMT.italian)
    artefacts = os.path.join(artefacts, "pdf")
    shutil.rmtree(artefacts, ignore_errors=True)
    os.makedirs(artefacts)
    print(f"locale: messages {FMT.messages}, numbers {FMT.numeric} (decimal \"{FMT.decimal}\", "
          f"group \"{FMT.group}\"); translation file {'read' if T.present else 'absent'}")

    with harness.Session() as session:
        SESSION, WORK = session, session.path
        for folder in ("logs", "out"):
            session.folder(folder, mode=0o700)
        VERSION = run([REPORT, "--version"]).stdout.split()[-1]

        failures = 0
        for case in CASES:
            started = time.monotonic()
            make_case(case, artefacts)
            if case.error:
                print(f"FAIL {case.name}: {case.error}")
                failures += 1
                continue
            for name, applies, check in CHECKS:
                if not applies(case):
                    continue
                try:
                    check(case)
                except Finding as finding:
                    failures += 1
                    print(f"FAIL {case.name}: {name}: {finding}")
                except Exception as error:  # a check that cannot read the PDF finds it wanting too
                    failures += 1
                    print(f"FAIL {case.name}: {name}: {type(error).__name__}: {error}")
            notes = "; ".join(case.notes)
            print(f"done {case.name}: {case.pdf.pages} pages, {time.monotonic() - started:.1f} s"
                  + (f" ({notes})" if notes else ""))
        if failures:
            print(f"FAIL: {failures} findings in {len(CASES)} records")
            return 1
        print(f"PASS: {len(CASES)} records read back, {len(CHECKS)} checks")
        return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
