#!/usr/bin/env python3
"""quintara-report against the awk + gnuplot script, pair by pair.

    bench/vs_gnuplot.py QUINTARA_REPORT [--pairs N] [--peer SCRIPT] [--logs DIR]

Two cases, each timed as whole processes:
  one 24 h log    quintara-report --dir DIR LOG   against   SCRIPT LOG DIR
  30 logs of 24 h quintara-report --dir DIR LOG1..LOG30 (one process)
                  against SCRIPT run once per log, one after another.

Other builds may share the machine, so the two sides run in pairs, one right
after the other, and what counts is the median of the per-pair ratios rather
than either side's absolute times.  Each run writes into a fresh folder that
is removed once the run is timed.  One unmeasured pair first fills the page
cache and the font cache for both sides.

The script is not part of Quintara: by default it is looked for at
../shared/peers/gnuplot_report.sh beside the repository.  It needs Debian's
gnuplot-nox, which is installed when missing.  The logs are made with
examples/make_log.py when they are not there yet.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from datetime import date, timedelta

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import versus  # noqa: E402  the command line the vs_*.py benches share
MANY = 30


fail = versus.failing("vs_gnuplot")


def make_log(path, start, seed):
    if os.path.isfile(path):
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    print("making %s" % path, flush=True)
    # Written beside its final name and moved into place, so that a run
    # stopped halfway leaves no short log to be timed next time.
    partial = path + ".part"
    subprocess.run([sys.executable, os.path.join(REPO, "examples", "make_log.py"),
                    "--start", start, "--days", "1", "--seed", str(seed), "-o", partial],
                   check=True)
    os.replace(partial, path)


def make_logs(folder):
    one = os.path.join(folder, "20240101.log")
    make_log(one, "2024-01-01 06:00:00", 1)
    many = []
    for i in range(MANY):
        day = date(2024, 3, 1) + timedelta(days=i)
        path = os.path.join(folder, "many", day.strftime("%Y%m%d") + ".log")
        # Start times and seeds differ too, so that no two runs are alike.
        make_log(path, "%s %02d:%02d:00" % (day.isoformat(), 5 + i % 4, (7 * i) % 60), 100 + i)
        many.append(path)
    return one, many


def find_peer(given):
    path = given or os.path.normpath(os.path.join(REPO, "..", "shared", "peers", "gnuplot_report.sh"))
    versus.expect_peer(path, "gnuplot", fail)
    return path


def ensure_gnuplot():
    if shutil.which("gnuplot"):
        return
    subprocess.run([os.path.join(REPO, "scripts", "ensure-packages.sh"), "bench"], check=True)
    if not shutil.which("gnuplot"):
        fail("gnuplot is still missing after installing gnuplot-nox")


def timed(commands, env=None):
    """Runs the commands one after another; returns the seconds they took."""
    start = time.perf_counter()
    for command in commands:
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        if done.returncode != 0:
            elapsed = time.perf_counter() - start
            sys.stderr.write(done.stderr.decode(errors="replace"))
            fail("%s failed with status %d after %.2f s" % (command[0], done.returncode, elapsed))
    return time.perf_counter() - start


class Case:
    def __init__(self, title, logs, report, peer, work):
        self.title = title
        self.logs = logs
        self.report = report
        self.peer = peer
        self.work = work
        # The script is written for "." decimals: awk's printf and gnuplot's
        # reading must not follow the caller's regional settings.
        self.peer_env = dict(os.environ, LC_ALL="C.UTF-8")

    def run_quintara(self):
        out = tempfile.mkdtemp(prefix="quintara-", dir=self.work)
        try:
            return timed([[self.report, "--dir", out] + self.logs])
        finally:
            shutil.rmtree(out)

    def run_peer(self, check=False):
        out = tempfile.mkdtemp(prefix="gnuplot-", dir=self.work)
        try:
            folders = [os.path.join(out, str(i)) for i in range(len(self.logs))]
            seconds = timed([["bash", self.peer, log, folder] for log, folder in zip(self.logs, folders)],
                            self.peer_env)
            if check:
                for folder in folders:
                    for name in ("chart.png", "report.html"):
                        if not os.path.isfile(os.path.join(folder, name)) or \
                                os.path.getsize(os.path.join(folder, name)) == 0:
                            fail("the gnuplot script left no %s in %s" % (name, folder))
            return seconds
        finally:
            shutil.rmtree(out)

    def measure(self, pairs):
        print("\n%s: %d pair(s), quintara-report then the script" % (self.title, pairs), flush=True)
        self.run_quintara()
        self.run_peer(check=True)
        quintara, peer = [], []
        for i in range(pairs):
            quintara.append(self.run_quintara())
            peer.append(self.run_peer())
            print("  pair %2d: quintara %8.1f ms   gnuplot %8.1f ms   ratio %.3f"
                  % (i + 1, quintara[-1] * 1e3, peer[-1] * 1e3, quintara[-1] / peer[-1]), flush=True)
        for side, times in (("quintara-report", quintara), ("gnuplot script", peer)):
            print("  %-16s min %8.1f   median %8.1f   max %8.1f ms"
                  % (side, min(times) * 1e3, statistics.median(times) * 1e3, max(times) * 1e3))
        ratio = statistics.median(q / p for q, p in zip(quintara, peer))
        return ratio


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    versus.add_report(parser)
    parser.add_argument("--pairs", type=int, default=10, help="pairs per case (default 10)")
    parser.add_argument("--peer", help="the gnuplot script (default: ../shared/peers/gnuplot_report.sh)")
    versus.add_logs(parser)
    args = parser.parse_args(argv)

    report = versus.built_report(args.report, fail)
    if args.pairs < 1:
        fail("--pairs wants at least 1")
    peer = find_peer(args.peer)
    ensure_gnuplot()
    one, many = make_logs(os.path.abspath(args.logs))

    with tempfile.TemporaryDirectory(prefix="vs_gnuplot-") as work:
        cases = [
            ("one 24 h log", Case("one 24 h log", [one], report, peer, work)),
            ("%d logs of 24 h" % MANY, Case("%d logs of 24 h: one quintara-report, %d script runs" % (MANY, MANY),
                                             many, report, peer, work)),
        ]
        ratios = [(name, case.measure(args.pairs)) for name, case in cases]

    print()
    for name, ratio in ratios:
        print("ratio quintara/gnuplot (%s): %.3f" % (name, ratio))
    return 0


if __name__ == "__main__":
    sys.exit(main())
