#!/usr/bin/env python3
"""The periodic review: quintara-report --review against the pandas +
matplotlib script a quality analyst would write, pair by pair, on a period of
three-hour runs.

    bench/vs_pandas_review.py QUINTARA_REPORT [--pairs N] [--runs N] [--peer SCRIPT] [--logs DIR]

Each pair runs quintara-report --review --quiet on the period's folder and
then the script on the same logs, one right after the other, since other
builds may share the machine; what counts is the median of the per-pair
ratios. Both write a PDF and a CSV. Ours is also reported alone: its peak
resident memory and its pages.

The script is not part of Quintara: by default it is looked for at
../shared/peers/pandas_review.py beside the repository. Its libraries come
from Debian's packages (the bench group of scripts/packages.txt), installed
when missing. The logs (RUNS three-hour runs a day apart, 60 by default) are
made with examples/make_log.py when they are not there yet.
"""

import argparse
import glob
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


fail = versus.failing("vs_pandas_review")


def interpreter(peer):
    """The Python the script names on its first line: Debian's, where its
    packages install pandas, which another python3 on the PATH may lack."""
    with open(peer, encoding="utf-8") as f:
        first = f.readline()
    return first[2:].split() if first.startswith("#!") else ["python3"]


def ensure_tools(peer):
    done = subprocess.run(interpreter(peer) + ["-c", "import pandas, matplotlib"], capture_output=True)
    if done.returncode != 0:
        subprocess.run([os.path.join(REPO, "scripts", "ensure-packages.sh"), "bench"], check=True)


def make_logs(folder, runs):
    """RUNS three-hour logs a day apart from 1 January 2026, made once."""
    os.makedirs(folder, exist_ok=True)
    logs = []
    for seed in range(1, runs + 1):
        path = os.path.join(folder, "run%03d.log" % seed)
        if not os.path.isfile(path):
            day = time.strftime("%Y-%m-%d", time.gmtime(time.mktime((2026, 1, seed, 12, 0, 0, 0, 0, 0))))
            subprocess.run([sys.executable, os.path.join(REPO, "examples", "make_log.py"), "--hours", "3",
                            "--seed", str(seed), "--start", day + " 07:00:00", "-o", path + ".part"], check=True)
            os.replace(path + ".part", path)
        logs.append(path)
    return logs


def pages_of(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    for line in info.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def run_ours(report, folder, work):
    out = tempfile.mkdtemp(prefix="review-", dir=work)
    try:
        start = time.perf_counter()
        child = subprocess.Popen([report, "--review", "--quiet", "--dir", out, folder], stdout=subprocess.DEVNULL)
        # wait4 gives this child's own peak, not the largest of all children.
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.perf_counter() - start
        if os.waitstatus_to_exitcode(status) != 0:
            fail("quintara-report --review failed on %s" % folder)
        pdfs = glob.glob(os.path.join(out, "review_*.pdf"))
        if len(pdfs) != 1:
            fail("quintara-report --review wrote %d PDFs" % len(pdfs))
        return seconds, usage.ru_maxrss / 1024, pages_of(pdfs[0])
    finally:
        shutil.rmtree(out)


def run_peer(peer, logs, work):
    out = tempfile.mkdtemp(prefix="pandas-", dir=work)
    try:
        pdf = os.path.join(out, "review.pdf")
        start = time.perf_counter()
        done = subprocess.run(interpreter(peer) + [peer, pdf] + logs, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              env=dict(os.environ, LC_ALL="C.UTF-8", MPLCONFIGDIR=out))
        seconds = time.perf_counter() - start
        if done.returncode != 0:
            sys.stderr.write(done.stderr.decode(errors="replace"))
            fail("the pandas script failed")
        return seconds, pages_of(pdf)
    finally:
        shutil.rmtree(out)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    versus.add_report(parser)
    parser.add_argument("--pairs", type=int, default=5, help="pairs against the script (default 5)")
    parser.add_argument("--runs", type=int, default=60, help="three-hour runs in the period (default 60)")
    parser.add_argument("--peer", default=os.path.normpath(os.path.join(REPO, "..", "shared", "peers",
                                                                        "pandas_review.py")),
                        help="the pandas script (default: ../shared/peers/pandas_review.py)")
    versus.add_logs(parser)
    args = parser.parse_args(argv)

    report = versus.built_report(args.report, fail)
    versus.expect_peer(args.peer, "pandas", fail)
    if args.pairs < 1 or args.runs < 1:
        fail("--pairs and --runs want at least 1")
    ensure_tools(args.peer)
    folder = os.path.join(os.path.abspath(args.logs), "period%d" % args.runs)
    logs = make_logs(folder, args.runs)

    work = tempfile.mkdtemp(prefix="vs-pandas-")
    try:
        print("%d three-hour runs: %d pair(s), quintara-report --review then the pandas script"
              % (args.runs, args.pairs), flush=True)
        # One of each first, so that both read the logs from the page cache
        # and the script's libraries are loaded from it.
        run_ours(report, folder, work)
        run_peer(args.peer, logs, work)
        ratios = []
        for i in range(args.pairs):
            ours, rss, pages = run_ours(report, folder, work)
            theirs, their_pages = run_peer(args.peer, logs, work)
            ratios.append(ours / theirs)
            print("  pair %2d: quintara %6.3f s (%d MB, %d pages)   pandas %6.2f s (%d pages)   ratio %.3f"
                  % (i + 1, ours, rss, pages, theirs, their_pages, ratios[-1]), flush=True)
        print("median ratio %.3f" % statistics.median(ratios), flush=True)
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
