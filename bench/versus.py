#!/usr/bin/env python3
"""What the benches that time quintara-report against another tool share
(vs_gnuplot.py, vs_gnuplot_pdf.py, vs_pandas_review.py, vs_chromium_pdf.py):
the build to time, where the logs are kept, the checks on both, and how a
bench stops on a mistake.

Run as a script it does nothing; the benches import it.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)


def failing(name):
    """fail(message) for the bench NAME: the message on standard error and status 2, the bench's name first."""
    def fail(message):
        print(name + ": " + message, file=sys.stderr)
        sys.exit(2)
    return fail


def add_report(parser):
    """The operand every bench takes: the quintara-report to time."""
    parser.add_argument("report", help="path of a built quintara-report (Release)")


def add_logs(parser):
    """--logs, where the benches' logs are kept between runs: making them takes longer than timing them."""
    parser.add_argument("--logs", default=os.path.join(REPO, "build", "bench", "logs"),
                        help="where the logs are, or are made (default: build/bench/logs)")


def built_report(path, fail):
    """PATH made absolute, or FAIL(message) when it is no program: a bench would time an error message."""
    report = os.path.abspath(path)
    if not (os.path.isfile(report) and os.access(report, os.X_OK)):
        fail("no quintara-report at %s; build it first (bench/run.sh builds a Release one)" % report)
    return report


def expect_peer(path, what, fail):
    """FAIL(message) when the script of WHAT is not at PATH: it is not part of Quintara, and may be elsewhere."""
    if not os.path.isfile(path):
        fail("the %s script is not at %s; give its path with --peer" % (what, path))
