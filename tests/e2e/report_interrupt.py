#!/usr/bin/env python3
"""quintara-report stopped while it writes a week's record or page: by
SIGTERM, by SIGINT (Ctrl+C) and by SIGKILL, which cannot be caught. After
each, nothing cut off carries a final name: no <log>.pdf, ~N.html or ~N.png
unless whole (the run may have finished first); after SIGTERM and SIGINT no
part file either, and the run ends by that signal; after SIGKILL at most
hidden ".<name>.<random>.part" files. A rerun into the same folder then
succeeds, and qpdf and pdfinfo accept its PDF (see check_pdf).

    report_interrupt.py QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR

Needs poppler's pdfinfo and qpdf; without them it exits 77 (skipped), or
fails where they are required. What each stopped run left is listed in
ARTEFACT_DIR/interrupt-MODE-SIGNAL.txt.
"""

import glob
import os
import re
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import fail, note  # noqa: E402

PNG_START = b"\x89PNG\r\n\x1a\n"
PNG_END = b"IEND\xaeB`\x82"


def entries(folder):
    """The folder's entries, hidden ones too."""
    return sorted(os.listdir(folder))


def whole_png(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.startswith(PNG_START) and data.endswith(PNG_END)


class Interrupts:
    def __init__(self, session, report, log, artefacts):
        self.session = session
        self.report = report
        self.log = log
        self.artefacts = artefacts
        self.env = session.environment()

    def check_pdf(self, pdf, what, full=True):
        """Fails unless the PDF is whole. qpdf --check reads every page's
        content, over a minute for a week's record: it is given the one rerun
        that finds a part file left beside it (after SIGKILL) and any record a
        run finished before its signal. The others are read by qpdf for their
        structure (cross-reference table, trailer, page tree), which a
        cut-off file lacks, and by pdfinfo."""
        result = self.session.run(["qpdf", "--check" if full else "--show-npages", pdf])
        if result.returncode != 0:
            print(result.stdout + result.stderr, end="")
            fail(f"{what}: qpdf --check finds faults" if full else f"{what}: qpdf cannot read it")
        info = self.session.run(["pdfinfo", pdf])
        if info.returncode != 0:
            print(info.stdout + info.stderr, end="")
            fail(f"{what}: pdfinfo cannot read it")
        if not re.search(r"^Pages:\s*[1-9]", info.stdout, re.M):
            fail(f"{what}: pdfinfo finds no pages")

    def check_left(self, folder, parts_allowed, what, full_pdf_check=True):
        """What a run left in FOLDER: part files only where PARTS_ALLOWED
        (after SIGKILL), and whatever carries a final name whole."""
        for name in entries(folder):
            path = os.path.join(folder, name)
            if name.startswith(".") and name.endswith(".part"):
                if not parts_allowed:
                    fail(f"{what}: a part file stayed: {name}")
            elif name.endswith(".pdf"):
                self.check_pdf(path, f"{what}: {name}", full_pdf_check)
            elif name.startswith("~") and name.endswith(".html"):
                with open(path, "rb") as f:
                    page = f.read()
                if not page.endswith(b"</table></body></html>\r\n"):
                    fail(f"{what}: {name} is cut off")
                # A page only ever beside its image, which is whole.
                image = re.search(rb"<img src=([^>]*)>", page)
                image = image.group(1).decode("utf-8", errors="replace").strip('"') if image else ""
                image = image[len("file://"):] if image.startswith("file://") else image
                if not os.path.isfile(image):
                    fail(f"{what}: {name} names an image that is not there: {image}")
                if not whole_png(image):
                    fail(f"{what}: the image {image} of {name} is cut off")
            elif name.startswith("~") and name.endswith(".png"):
                if not whole_png(path):
                    fail(f"{what}: {name} is cut off")
            else:
                fail(f"{what}: an unexpected file: {name}")

    def interrupt(self, mode, number):
        """A run of MODE (pdf or page) into a new folder, stopped by signal
        NUMBER while a part file of it is being written, then checked and run
        again."""
        name = signal.Signals(number).name[3:]
        out = self.session.folder(f"{mode}-{name}")
        what = f"{mode} mode, {name}"
        options = ["--pdf"] if mode == "pdf" else []

        def default_signals():
            for n in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
                signal.signal(n, signal.SIG_DFL)

        with open(self.session.file("stdout"), "w") as stdout, open(self.session.file("stderr"), "w") as stderr:
            process = self.session.start([self.report, *options, "--dir", out, self.log], env=self.env,
                                         stdout=stdout, stderr=stderr, preexec_fn=default_signals)
        # Until it writes: the PDF for several seconds, the page for a fraction
        # of one, so the page is caught at its first part file.
        part_seen = harness.wait_until(lambda: glob.glob(os.path.join(glob.escape(out), ".*.part"))
                                       or process.poll() is not None, 60, step=0.01) \
            and bool(glob.glob(os.path.join(glob.escape(out), ".*.part")))
        if mode == "pdf" and part_seen:
            time.sleep(2)
        if process.poll() is None:
            os.kill(process.pid, number)
        status = process.wait()
        if status == 0:
            # It was done first: what it wrote is whole, and nothing else is there.
            note(f"note: {what}: the run had finished before the signal")
            self.check_left(out, False, f"{what} (finished)")
        else:
            if status != -number:
                with open(self.session.file("stderr"), errors="replace") as f:
                    print(f.read(), end="")
                fail(f"{what}: exit status {128 - status if status < 0 else status}, not that of SIG{name}")
            self.check_left(out, number == signal.SIGKILL, what)
        with open(os.path.join(self.artefacts, f"interrupt-{mode}-{name}.txt"), "w") as f:
            f.write("".join(entry + "\n" for entry in entries(out)))

        # Run again into the same folder: whatever was left is in nobody's way.
        if mode == "pdf":
            week = os.path.join(out, "week.pdf")
            if os.path.exists(week):  # only where the first run finished
                os.remove(week)
        rerun = self.session.run([self.report, *options, "--dir", out, self.log], env=self.env)
        if rerun.returncode != 0:
            print(rerun.stderr, end="")
            fail(f"{what}: the rerun failed")
        printed = rerun.stdout.strip()
        if mode == "pdf" and printed != os.path.join(out, "week.pdf"):
            fail(f'{what}: the rerun printed "{printed}", not {os.path.join(out, "week.pdf")}')
        if mode == "page" and not os.path.isfile(printed):
            fail(f"{what}: the rerun's page {printed} is not there")
        if number == signal.SIGKILL:
            self.check_left(out, True, f"{what}, after the rerun", True)
        else:
            self.check_left(out, False, f"{what}, after the rerun", False)
        shown = 128 - status if status < 0 else status
        print(f"ok: {what} (part file seen: {'yes' if part_seen else 'no'}, exit status {shown})", flush=True)
        shutil.rmtree(out)


def main():
    report, source, artefacts = harness.arguments("QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR", 3)
    harness.require_tools("pdfinfo", "qpdf")
    harness.expect_program(report)
    make_log = os.path.join(source, "examples", "make_log.py")
    if not os.path.isfile(make_log):
        fail(f"no source tree at {source}")
    os.makedirs(artefacts, exist_ok=True)

    with harness.Session() as session:
        log = session.file("week.log")
        if session.run([sys.executable, make_log, "--days", "7", "--seed", "7", "-o", log],
                       stdout=None, stderr=None).returncode != 0:
            fail("cannot make a week's log")
        interrupts = Interrupts(session, report, log, artefacts)
        for mode in ("pdf", "page"):
            for number in (signal.SIGTERM, signal.SIGINT, signal.SIGKILL):
                interrupts.interrupt(mode, number)

    print("PASS: record and page stopped by SIGTERM, SIGINT and SIGKILL left nothing cut off, and ran again")


if __name__ == "__main__":
    main()
