#!/usr/bin/env python3
"""The real program under a virtual X display, started with no log, writes
the periodic review of a folder of logs through Ctrl+R and through its fourth
button, and hands each review's PDF to the desktop's default handler.

    window_review.py QUINTARA SOURCE_DIR ARTEFACT_DIR

The folder holds six one-hour runs of the last twelve months and one run of
fourteen months ago, made with examples/make_log.py. Ctrl+R opens a dialog
titled "Revisione periodica" whose folder field has the keyboard: what it
holds then (read through Ctrl+A, Ctrl+C and the X clipboard) is the user's
Documents folder, as no log is shown. The folder typed there, Return, and a
path in a folder of the test's typed into Qt's save dialog and Return write
the review's PDF and its CSV there, whole and alone (no hidden part left):
the CSV has a row for each of the six runs, with its log's name, SHA-256 and
start, and none for the old one; poppler reads the PDF, and its text names
each of the six logs; the recording xdg-open is handed exactly the PDF. Then
a click on Revisione (right of Registro PDF) and the folder typed again
propose review_<first day>_<today>.pdf in the logs' folder for the default
period, the twelve months up to today; Return writes it and its CSV there.
Nothing is written to the home, configuration or temporary folders.

Needs Xvfb, xdotool, xwininfo, ImageMagick (import, convert), poppler-utils
(pdfinfo, pdftotext) and python3-xlib for Debian's /usr/bin/python3 (the
clipboard); exits 77 (skipped) without them. The dialog as it opens is kept
in ARTEFACT_DIR/window-review-dialog.png.
"""

import csv
import datetime
import io
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import fail  # noqa: E402

# Open at 8, Print at 104, Registro PDF at 206, Revisione at 308 in the tool
# band, each 75 by 75.
REVIEW = (345, 39)
TITLE = "Revisione periodica"
# Days before today the six runs of the period start on, and the one before it.
IN_PERIOD = (330, 250, 170, 90, 30, 2)
BEFORE = 425

# Debian's python3-xlib belongs to Debian's own interpreter; another python3
# first on the PATH (pyenv, a virtual environment) lacks it.
XLIB_PYTHON = "/usr/bin/python3"
# The X clipboard's text, as a program that pastes asks its owner for it.
READ_CLIPBOARD = r"""
import sys
from Xlib import X, display
d = display.Display()
w = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
prop = d.intern_atom("QUINTARA_CLIPBOARD")
w.convert_selection(d.intern_atom("CLIPBOARD"), d.intern_atom("UTF8_STRING"), prop, X.CurrentTime)
d.flush()
while True:
    event = d.next_event()
    if event.type == X.SelectionNotify:
        break
if event.property == X.NONE:
    sys.exit("nothing on the clipboard")
value = w.get_full_property(prop, X.AnyPropertyType).value
sys.stdout.write(value.decode("utf-8") if isinstance(value, bytes) else str(value))
"""


def year_before(day):
    """The first day of the twelve months up to DAY, as the program counts
    them: a year back (29 February to 28 February), and one day on."""
    try:
        back = day.replace(year=day.year - 1)
    except ValueError:
        back = day.replace(year=day.year - 1, day=28)
    return back + datetime.timedelta(days=1)


def main():
    quintara, source, artefacts = harness.arguments("QUINTARA SOURCE_DIR ARTEFACT_DIR", 3)
    harness.require_tools(*harness.X11, "pdfinfo", "pdftotext")
    if subprocess.run([XLIB_PYTHON, "-c", "import Xlib"], capture_output=True).returncode != 0:
        harness.skip(f"{XLIB_PYTHON} cannot import Xlib (Debian package python3-xlib)")
    harness.expect_program(quintara)
    kept, = harness.fresh_artefacts(artefacts, "window-review-dialog.png")

    with harness.Session() as session:
        opener = harness.RecordingOpener(session)
        logs = session.folder("logs")
        out = session.folder("out")

        # The runs, a log each, named by its day as the machine names them.
        today = datetime.date.today()
        made = harness.day_logs(session, source, logs, IN_PERIOD + (BEFORE,), today)
        runs = dict(made)  # the log's name -> its start, as the CSV writes it
        names = [name for name, _ in made]
        in_period, old = sorted(names[:-1]), names[-1]
        log_files = sorted(runs)

        display = harness.Display.start(session, 90, 99)
        if not display:
            harness.skip("no Xvfb display could be started on :90 to :99")

        # As window_record.py starts it, but with no log.
        shown = harness.ShownProgram(session, display, opener, [quintara], cwd=session.path)
        app, failed = shown.process, shown.failed
        window = shown.window(r"^Quintara$", "Quintara")

        def still_running():
            if app.poll() is not None:
                failed("the program ended as it started")

        # Clicks and keys land once the window is drawn and still.
        shot = session.file("window.png")
        display.settle(shot, 20, 0.5, each=still_running)

        def clipboard():
            result = display.run([XLIB_PYTHON, "-c", READ_CLIPBOARD], timeout=10)
            return result.stdout if result.returncode == 0 else None

        def review(open_dialog, how, path=None, keep=None):
            """Asks for a review through OPEN_DIALOG(); checks its dialog and
            that its folder field has the keyboard, holding what it should;
            types the logs' folder there, Return; then in the save dialog PATH
            typed in place of the name it proposes (or, with no PATH, that
            name kept) and Return. Waits for the review to reach the default
            handler; returns the save dialog's proposed file name."""
            calls = len(opener.calls())
            open_dialog()
            dialog = display.other_window(window)
            if not dialog:
                failed(f"{how} opened no dialog")
            if display.window_name(dialog) != TITLE:
                fail(f'{how} opened a dialog titled "{display.window_name(dialog)}", not "{TITLE}"')
            # Its fields fill in as it shows.
            time.sleep(1)
            if keep and display.screenshot(shot, dialog):
                shutil.copy(shot, keep)
            # What the field with the keyboard holds, as the user would copy
            # it: the folder field, with the user's documents, no log being
            # shown.
            documents = os.path.join(session.home, "Documents")
            display.key("ctrl+a")
            display.key("ctrl+c")
            held = []
            if not harness.wait_until(lambda: held.append(clipboard()) or held[-1] == documents, 5):
                fail(f'{how}: the review dialog opens with the keyboard in a field that holds "{held[-1]}", '
                     f'not in the folder field with the user\'s documents "{documents}": the folder cannot '
                     "be typed in at once")
            display.key("ctrl+a")
            display.type(logs, delay=30)
            display.key("Return")
            if not harness.wait_until(lambda: not display.is_shown(dialog), 5):
                fail(f"{how}: the review dialog is still open after the folder {logs} was typed and Return")

            save = display.other_window(window)
            if not save:
                failed(f"{how}: no save dialog after the review dialog")
            # The dialog shows with its file name field focused, and fills in
            # its folder after it shows: what is typed before that may be lost.
            time.sleep(1)
            display.key("ctrl+a")
            display.key("ctrl+c")
            proposed = []
            harness.wait_until(lambda: proposed.append(clipboard()) or (proposed[-1] or "").endswith(".pdf"), 5)
            if path:
                display.key("ctrl+a")
                display.type(path, delay=30)
            if not display.press_return_until_closed(save):
                fail(f"{how}: the save dialog is still open after Return")
            harness.wait_until(lambda: len(opener.calls()) > calls or app.poll() is not None, 60)
            if app.poll() is not None:
                failed(f"{how}: the program ended while writing the review")
            if len(opener.calls()) != calls + 1:
                failed(f"{how}: the default handler was called {len(opener.calls()) - calls} times "
                       "within 60 s of the save")
            return proposed[-1]

        def check_review(pdf, *beside):
            """PDF and its CSV, alone in their folder but for the files BESIDE
            them (no hidden part left), whole, of the six runs of the period
            and not the old one, and the PDF the one handed to the default
            handler. Returns the PDF's pages."""
            folder, name = os.path.split(pdf)
            csv_path = pdf[:-len(".pdf")] + ".csv"
            listed = sorted(os.listdir(folder))
            wanted = sorted([name, os.path.basename(csv_path), *beside])
            if listed != wanted:
                fail(f"{folder} holds {listed}, not {wanted}")
            info = session.run(["pdfinfo", pdf])
            if info.returncode != 0:
                fail(f"pdfinfo does not accept {name}: {info.stdout}{info.stderr}")
            with open(pdf, "rb") as f:
                if not f.read().rstrip().endswith(b"%%EOF"):
                    fail(f"{name} does not end with %%EOF: cut off")
            text = session.run(["pdftotext", "-raw", pdf, "-"])
            if text.returncode != 0:
                fail(f"pdftotext cannot read {name}: {text.stderr}")
            missing = [n for n in in_period if n not in text.stdout]
            if missing:
                fail(f"{name} does not name the logs {' '.join(missing)} of the period")

            with open(csv_path, "rb") as f:
                data = f.read()
            if not data.endswith(b"\r\n"):
                fail(f"{os.path.basename(csv_path)} does not end with a whole line: cut off")
            rows = list(csv.DictReader(io.StringIO(data.decode("utf-8"), newline="")))
            found = sorted((row.get("file"), row.get("sha256"), row.get("start")) for row in rows)
            expected = sorted((n, harness.sha256_of(os.path.join(logs, n)), runs[n]) for n in in_period)
            if found != expected:
                fail(f"{os.path.basename(csv_path)} has the runs (file, SHA-256, start) {found}, not {expected} "
                     f"(the six of the period, not {old})")

            target = opener.calls()[-1]
            if target not in (pdf, "file://" + pdf):
                fail(f'the default handler was given "{target}", not the review {pdf}')
            pages = info.stdout.split("Pages:")[1].split()[0] if "Pages:" in info.stdout else "?"
            return pages

        def focus_window():
            time.sleep(1)
            if display.xdotool("windowfocus", "--sync", window).returncode != 0:
                display.xdotool("windowfocus", window)

        # ---- Ctrl+R, a path of the test's ----------------------------------
        pdf = os.path.join(out, "revisione.pdf")

        def ctrl_r():
            focus_window()
            display.key("ctrl+r")

        review(ctrl_r, "Ctrl+R", pdf, keep=kept)
        pages = check_review(pdf)
        print(f"ok: Ctrl+R, the folder typed into the focused folder field and a path typed into the save dialog "
              f"wrote {pdf} ({pages} pages) and its CSV, of the six runs of the period, and handed the PDF "
              "to xdg-open", flush=True)

        # ---- The fourth button, the proposed name --------------------------
        # The name is the period's, which the program takes from its clock:
        # a day that changes during the test gives either.
        days = {today, datetime.date.today()}
        proposals = {f"review_{year_before(d).isoformat()}_{d.isoformat()}.pdf" for d in days}

        def click():
            focus_window()
            display.click(window, *REVIEW, "Revisione")

        proposed = review(click, "Revisione")
        if os.path.basename(proposed or "") not in proposals:
            fail(f'the save dialog proposed "{proposed}", not {" or ".join(sorted(proposals))}')
        check_review(os.path.join(logs, os.path.basename(proposed)), *log_files)
        print(f"ok: Revisione proposed {os.path.basename(proposed)} for the twelve months up to today, beside "
              "the logs, wrote it and its CSV and handed the PDF to xdg-open", flush=True)
        if len(opener.calls()) != 2:
            fail(f"the default handler was called {len(opener.calls())} times, not twice")

        shown.close(window)
        session.expect_nothing_left(session.home, session.config, session.tmp,
                                    what="home, configuration or temporary folder")

    print("PASS: two reviews written with no log shown, through Ctrl+R and through Revisione, whole, of the "
          "period's runs and handed to xdg-open; nothing persisted")


if __name__ == "__main__":
    main()
