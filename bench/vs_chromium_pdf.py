#!/usr/bin/env python3
"""quintara-report --pdf: against Chromium printing the report page, pair by
pair, and alone on a day and a week of records.

    bench/vs_chromium_pdf.py QUINTARA_REPORT [--pairs N] [--runs N] [--logs DIR]
                             [--chromium-limit-mb MB] [--chromium-timeout S]

Two parts, each timed as whole processes:
  3 h log   quintara-report --pdf LOG   against   Chromium printing the page
            that quintara-report writes for LOG (bench/print_page.sh: A4,
            background graphics off, as a user prints it).  Other builds may
            share the machine, so the two sides run in pairs, one right
            after the other, and what counts is the median of the per-pair
            ratios.
  24 h, 7 d quintara-report --pdf LOG alone, RUNS times: the median and the
            slowest time, the peak resident memory, the pages, and the
            records a page holds.

Every PDF is written into a fresh folder that is removed once it is read.
One unmeasured run of each side first fills the page cache and the font
cache.  The logs are made with examples/make_log.py when they are not there
yet.  Chromium, poppler's pdfinfo and GNU time come from Debian's packages
(the bench group of scripts/packages.txt), installed when missing.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import versus  # noqa: E402  the command line the vs_*.py benches share
LOGS = [
    # name, make_log.py length, start
    ("3 h", ["--hours", "3"], "2024-02-05 07:30:00"),
    ("24 h", ["--days", "1"], "2024-01-01 06:00:00"),
    ("7 d", ["--days", "7"], "2024-01-08 06:00:00"),
]


fail = versus.failing("vs_chromium_pdf")


def make_log(folder, name, length, start):
    path = os.path.join(folder, "pdf-" + name.replace(" ", "") + ".log")
    if os.path.isfile(path):
        return path
    os.makedirs(folder, exist_ok=True)
    print("making %s" % path, flush=True)
    # Written beside its final name and moved into place, so that a run
    # stopped halfway leaves no short log to be timed next time.
    partial = path + ".part"
    subprocess.run([sys.executable, os.path.join(REPO, "examples", "make_log.py"),
                    "--start", start, "--seed", "7", "-o", partial] + length, check=True)
    os.replace(partial, path)
    return path


def ensure_tools():
    if all(shutil.which(tool) for tool in ("pdfinfo", "chromium")):
        return
    subprocess.run([os.path.join(REPO, "scripts", "ensure-packages.sh"), "bench"], check=True)


def pages_of(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^Pages:\s*(\d+)", info, re.M).group(1))


def run_pdf(report, log, work):
    """One quintara-report --pdf: seconds, peak RSS in MB, pages."""
    out = tempfile.mkdtemp(prefix="pdf-", dir=work)
    try:
        start = time.perf_counter()
        child = subprocess.Popen([report, "--pdf", "--dir", out, log],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        # wait4 gives this child's own peak, not the largest of all children.
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.perf_counter() - start
        errors = child.stderr.read().decode(errors="replace")
        child.stderr.close()
        if os.waitstatus_to_exitcode(status) != 0:
            sys.stderr.write(errors)
            fail("quintara-report --pdf %s failed" % log)
        pdf = os.path.join(out, os.path.splitext(os.path.basename(log))[0] + ".pdf")
        return seconds, usage.ru_maxrss / 1024, pages_of(pdf)
    finally:
        shutil.rmtree(out)


class Chromium:
    def __init__(self, page, work, limit_mb, timeout):
        self.page = page
        self.work = work
        self.limit_mb = limit_mb
        self.timeout = timeout

    def run(self):
        """Seconds and print_page.sh's line, or None when Chromium gave up."""
        out = os.path.join(tempfile.mkdtemp(prefix="chromium-", dir=self.work), "page.pdf")
        try:
            start = time.perf_counter()
            done = subprocess.run(["bash", os.path.join(HERE, "print_page.sh"), self.page, out,
                                   str(self.limit_mb), str(self.timeout)], capture_output=True, text=True)
            seconds = time.perf_counter() - start
            line = (done.stdout.strip().splitlines() or ["(no output)"])[0]
            return (seconds if done.returncode == 0 else None), line
        finally:
            shutil.rmtree(os.path.dirname(out))


def versus_chromium(report, log, work, pairs, limit_mb, timeout):
    page_dir = tempfile.mkdtemp(prefix="page-", dir=work)
    done = subprocess.run([report, "--dir", page_dir, log], capture_output=True, text=True)
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        fail("quintara-report could not write the page of %s" % log)
    page = done.stdout.strip().splitlines()[0]
    chromium = Chromium(page, work, limit_mb, timeout)
    print("\n3 h log: %d pair(s), quintara-report --pdf then Chromium printing the page" % pairs, flush=True)
    run_pdf(report, log, work)
    seconds, line = chromium.run()
    print("  unmeasured Chromium run: " + line, flush=True)
    if seconds is None:
        print("  Chromium cannot print this page here; no ratio")
        return None
    ratios = []
    for i in range(pairs):
        ours, rss, pages = run_pdf(report, log, work)
        theirs, line = chromium.run()
        if theirs is None:
            print("  pair %2d: quintara %7.2f s; Chromium gave up: %s" % (i + 1, ours, line), flush=True)
            continue
        ratios.append(ours / theirs)
        print("  pair %2d: quintara %7.2f s (%d MB, %d pages)   Chromium %7.1f s   ratio %.4f\n"
              "           Chromium: %s" % (i + 1, ours, rss, pages, theirs, ratios[-1], line), flush=True)
    return statistics.median(ratios) if ratios else None


def alone(report, name, log, work, runs, per_page):
    print("\n%s log: %d run(s) of quintara-report --pdf" % (name, runs), flush=True)
    run_pdf(report, log, work)
    results = [run_pdf(report, log, work) for _ in range(runs)]
    times = [r[0] for r in results]
    rss = max(r[1] for r in results)
    pages = results[0][2]
    records = sum(1 for _ in open(log, "rb")) - 2
    print("  median %.2f s, slowest %.2f s, peak RSS %.0f MB, %d pages for %d records (%d a page of rows)"
          % (statistics.median(times), max(times), rss, pages, records, per_page), flush=True)
    return statistics.median(times), rss, pages, records


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    versus.add_report(parser)
    parser.add_argument("--pairs", type=int, default=3, help="pairs against Chromium (default 3)")
    parser.add_argument("--runs", type=int, default=5, help="runs on the 24 h and 7 d logs (default 5)")
    versus.add_logs(parser)
    parser.add_argument("--chromium-limit-mb", type=int, default=12000,
                        help="Chromium is stopped above this much memory (default 12000)")
    parser.add_argument("--chromium-timeout", type=int, default=600,
                        help="Chromium is stopped after this many seconds (default 600)")
    args = parser.parse_args(argv)

    report = versus.built_report(args.report, fail)
    if args.pairs < 1 or args.runs < 1:
        fail("--pairs and --runs want at least 1")
    ensure_tools()
    logs = {name: make_log(os.path.abspath(args.logs), name, length, start) for name, length, start in LOGS}
    per_page = 304  # A4: four groups of 76 rows

    with tempfile.TemporaryDirectory(prefix="vs_chromium_pdf-") as work:
        ratio = versus_chromium(report, logs["3 h"], work, args.pairs, args.chromium_limit_mb,
                                args.chromium_timeout)
        day = alone(report, "24 h", logs["24 h"], work, args.runs, per_page)
        week = alone(report, "7 d", logs["7 d"], work, args.runs, per_page)

    print()
    print("ratio quintara --pdf / Chromium printing the page (3 h): %s"
          % ("%.4f" % ratio if ratio is not None else "none"))
    for name, (seconds, rss, pages, records) in (("24 h", day), ("7 d", week)):
        print("%s: %.2f s, peak RSS %.0f MB, %d pages for %d records (1 + records / 300 = %.0f)"
              % (name, seconds, rss, pages, records, 1 + records / 300))
    return 0


if __name__ == "__main__":
    sys.exit(main())
