#!/usr/bin/env python3
"""The batch record: quintara-report --pdf against the gnuplot + enscript
script a user would write, pair by pair; alone on a day and a week; and
--verify on a week's record.

    bench/vs_gnuplot_pdf.py QUINTARA_REPORT [--pairs N] [--runs N] [--peer SCRIPT] [--logs DIR]

Three parts, each timed as whole processes:
  24 h log  quintara-report --pdf LOG   against   SCRIPT LOG DIR (awk, gnuplot's
            pdfcairo, enscript, ps2pdf and pdfunite).  Other builds may share
            the machine, so the two sides run in pairs, one right after the
            other, and what counts is the median of the per-pair ratios.
  24 h, 7 d quintara-report --pdf LOG alone, RUNS times: the median and the
            slowest time, the peak resident memory and the pages
            (vs_chromium_pdf.py's runs).
  --verify  quintara-report --verify RECORD LOG on the 7 d log and its
            record, RUNS times: the median and the slowest time.

The script is not part of Quintara: by default it is looked for at
../shared/peers/gnuplot_pdf.sh beside the repository.  Its tools come from
Debian's packages (the bench group of scripts/packages.txt), installed when
missing.  The logs are made with examples/make_log.py when they are not
there yet.
"""

import argparse
import os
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
import vs_chromium_pdf as record_runs  # noqa: E402  the logs and the timed --pdf runs


fail = versus.failing("vs_gnuplot_pdf")


def ensure_tools():
    if all(shutil.which(tool) for tool in ("gnuplot", "enscript", "ps2pdf", "pdfunite", "pdfinfo")):
        return
    subprocess.run([os.path.join(REPO, "scripts", "ensure-packages.sh"), "bench"], check=True)


def run_peer(peer, log, work):
    out = tempfile.mkdtemp(prefix="gnuplot-", dir=work)
    try:
        start = time.perf_counter()
        # The script is written for "." decimals and C's time functions.
        done = subprocess.run(["bash", peer, log, out], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              env=dict(os.environ, LC_ALL="C.UTF-8"))
        seconds = time.perf_counter() - start
        if done.returncode != 0:
            sys.stderr.write(done.stderr.decode(errors="replace"))
            fail("the gnuplot script failed on %s" % log)
        pdf = os.path.join(out, os.path.splitext(os.path.basename(log))[0] + ".pdf")
        return seconds, record_runs.pages_of(pdf)
    finally:
        shutil.rmtree(out)


def versus_gnuplot(report, peer, log, work, pairs):
    print("\n24 h log: %d pair(s), quintara-report --pdf then the gnuplot script" % pairs, flush=True)
    record_runs.run_pdf(report, log, work)
    run_peer(peer, log, work)
    ratios = []
    for i in range(pairs):
        ours, rss, pages = record_runs.run_pdf(report, log, work)
        theirs, their_pages = run_peer(peer, log, work)
        ratios.append(ours / theirs)
        print("  pair %2d: quintara %6.2f s (%d MB, %d pages)   gnuplot %6.2f s (%d pages)   ratio %.3f"
              % (i + 1, ours, rss, pages, theirs, their_pages, ratios[-1]), flush=True)
    return statistics.median(ratios)


def verify(report, log, work, runs):
    out = tempfile.mkdtemp(prefix="record-", dir=work)
    subprocess.run([report, "--pdf", "--dir", out, log], stdout=subprocess.DEVNULL, check=True)
    record = os.path.join(out, os.path.splitext(os.path.basename(log))[0] + ".pdf")
    print("\n7 d log: %d run(s) of quintara-report --verify" % runs, flush=True)
    times = []
    for i in range(runs + 1):
        start = time.perf_counter()
        done = subprocess.run([report, "--verify", record, log], stdout=subprocess.DEVNULL)
        if done.returncode != 0:
            fail("quintara-report --verify said the week's log is not its record's (status %d)" % done.returncode)
        if i > 0:  # the first fills the page cache
            times.append(time.perf_counter() - start)
    shutil.rmtree(out)
    print("  median %.3f s, slowest %.3f s" % (statistics.median(times), max(times)), flush=True)
    return statistics.median(times)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    versus.add_report(parser)
    parser.add_argument("--pairs", type=int, default=5, help="pairs against the script (default 5)")
    parser.add_argument("--runs", type=int, default=5, help="runs on the 24 h and 7 d logs (default 5)")
    parser.add_argument("--peer", default=os.path.normpath(os.path.join(REPO, "..", "shared", "peers", "gnuplot_pdf.sh")),
                        help="the gnuplot script (default: ../shared/peers/gnuplot_pdf.sh)")
    versus.add_logs(parser)
    args = parser.parse_args(argv)

    report = versus.built_report(args.report, fail)
    versus.expect_peer(args.peer, "gnuplot", fail)
    if args.pairs < 1 or args.runs < 1:
        fail("--pairs and --runs want at least 1")
    ensure_tools()
    logs = {name: record_runs.make_log(os.path.abspath(args.logs), name, length, start)
            for name, length, start in record_runs.LOGS if name in ("24 h", "7 d")}

    with tempfile.TemporaryDirectory(prefix="vs_gnuplot_pdf-") as work:
        ratio = versus_gnuplot(report, args.peer, logs["24 h"], work, args.pairs)
        day = record_runs.alone(report, "24 h", logs["24 h"], work, args.runs, 300)
        week = record_runs.alone(report, "7 d", logs["7 d"], work, args.runs, 300)
        checked = verify(report, logs["7 d"], work, args.runs)

    print("\nratio quintara/gnuplot (24 h log): %.3f" % ratio)
    print("24 h log: %.2f s, %.0f MB; 7 d log: %.2f s, %.0f MB; --verify on 7 d: %.3f s"
          % (day[0], day[1], week[0], week[1], checked))
    return 0


if __name__ == "__main__":
    sys.exit(main())
