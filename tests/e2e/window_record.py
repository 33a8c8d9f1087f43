#!/usr/bin/env python3
"""The real program under a virtual X display saves the sample log's PDF
record through its third button and through Ctrl+S, and hands each record to
the desktop's default handler.

    window_record.py QUINTARA SOURCE_DIR ARTEFACT_DIR

With the sample log loaded: a click on Registro PDF (right of Print), a path
in a folder of the test's typed into Qt's save dialog and Return write the
record there, whole and alone (no hidden part left); poppler reads it, and
its text holds the log's first and last record times, worked out from the
log itself, its SHA-256 and the program that made it; the recording xdg-open
is handed exactly that file. Then Ctrl+S in the window proposes <log's base
name>.pdf in the log's folder, and Return saves the record there. Nothing is
written to the home, configuration or temporary folders.

Needs Xvfb, xdotool, xwininfo, ImageMagick (import, convert) and
poppler-utils (pdfinfo, pdftotext); exits 77 (skipped) without them. The
window with its three buttons is kept in
ARTEFACT_DIR/window-three-buttons.png.
"""

import datetime
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import fail  # noqa: E402

# Open is at 8, Print at 104, Registro PDF at 206 in the tool band, 75 by 75.
RECORD = (243, 39)
HEATER = "#FFFF00"


def main():
    quintara, source, artefacts = harness.arguments("QUINTARA SOURCE_DIR ARTEFACT_DIR", 3)
    harness.require_tools(*harness.X11, "pdfinfo", "pdftotext")
    harness.expect_program(quintara)
    kept, = harness.fresh_artefacts(artefacts, "window-three-buttons.png")

    with harness.Session() as session:
        opener = harness.RecordingOpener(session)
        logs = session.folder("log")
        out = session.folder("out")
        log = os.path.join(logs, "20231220.log")
        shutil.copy(os.path.join(source, "examples", "20231220.log"), log)

        # What the record must show, from the log itself: the header's start
        # time, then one record a second, the first one second after it.
        with open(log, "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
        header = re.match(r"\*DATE_TIME=(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)", lines[0]) if lines else None
        if not header:
            fail("the sample log has no *DATE_TIME= header")
        start = datetime.datetime.strptime(header.group(1), "%Y/%m/%d %H:%M:%S")
        records = sum(1 for line in lines if line.startswith("#"))
        first_record = (start + datetime.timedelta(seconds=1)).strftime("%d/%m/%Y %H:%M:%S")
        last_record = (start + datetime.timedelta(seconds=records)).strftime("%d/%m/%Y %H:%M:%S")
        sha256 = harness.sha256_of(log)
        version = harness.project_version(source)

        display = harness.Display.start(session, 90, 99)
        if not display:
            harness.skip("no Xvfb display could be started on :90 to :99")

        shown = harness.ShownProgram(session, display, opener, [quintara, log], cwd=logs)
        app, failed = shown.process, shown.failed
        window = shown.window(r"^Quintara - 20231220\.log$", "Quintara - 20231220.log")

        # The heater's yellow band shows once the records are drawn, the step
        # that enables the buttons.
        shot = session.file("window.png")
        loaded = shown.loaded(shot, HEATER, window)
        if os.path.exists(shot):
            shutil.copy(shot, kept)
        if not loaded:
            fail(f"the chart never showed the log's heater band (see {kept})")

        def save_as(path=None):
            """Saves through the dialog that has just been asked for: PATH typed
            in its place (or, with no PATH, the name it proposes kept) and
            Return; waits for the record to reach the default handler."""
            calls = len(opener.calls())
            dialog = display.other_window(window)
            if not dialog:
                failed("no save dialog appeared")
            # The dialog shows with its file name field focused, and fills in
            # its folder after it shows: what is typed before that may be lost.
            time.sleep(1)
            if path:
                display.key("ctrl+a")
                display.type(path, delay=30)
            if not display.press_return_until_closed(dialog):
                fail("the save dialog is still open after Return")
            # The handler is called once the record is whole.
            harness.wait_until(lambda: len(opener.calls()) > calls or app.poll() is not None, 60)
            if app.poll() is not None:
                failed("the program ended while saving the record")
            if len(opener.calls()) != calls + 1:
                fail(f"the default handler was called {len(opener.calls()) - calls} times within 60 s of the save")

        def check_record(path, *beside):
            """PATH, alone in its folder but for the files BESIDE it (no hidden
            part left), whole, of this log, and the one handed to the default
            handler. Returns its pages."""
            folder, name = os.path.split(path)
            if not os.path.exists(path) or not os.path.getsize(path):
                fail(f"no record at {path}; {folder} holds {sorted(os.listdir(folder))}")
            listed = sorted(os.listdir(folder))
            if listed != sorted([name, *beside]):
                fail(f"{folder} holds {listed}, not {sorted([name, *beside])}")
            info = session.run(["pdfinfo", path])
            if info.returncode != 0:
                fail(f"pdfinfo does not accept {name}: {info.stdout}{info.stderr}")
            result = session.run(["pdftotext", path, "-"])
            if result.returncode != 0:
                fail(f"pdftotext cannot read {name}: {result.stderr}")
            for wanted, what in ((first_record, f"show the first record's time {first_record}"),
                                 (last_record, f"show the last record's time {last_record}"),
                                 (sha256, f"name the log's SHA-256 {sha256}"),
                                 (f"Quintara {version}", f"say Quintara {version} made it")):
                if wanted not in result.stdout:
                    fail(f"{name} does not {what}")
            target = opener.calls()[-1]
            if target not in (path, "file://" + path):
                fail(f'the default handler was given "{target}", not the record {path}')
            pages = re.search(r"^Pages:\s*(\d+)", info.stdout, re.M)
            return pages.group(1) if pages else "?"

        # ---- The button right of Print ------------------------------------
        record = os.path.join(out, "record.pdf")
        display.click(window, *RECORD, "Registro PDF")
        save_as(record)
        pages = check_record(record)
        print(f"ok: Registro PDF saved {record} ({pages} pages) and handed it to xdg-open", flush=True)

        # ---- Ctrl+S in the window -----------------------------------------
        time.sleep(1)
        if display.xdotool("windowfocus", "--sync", window).returncode != 0:
            display.xdotool("windowfocus", window)
        display.key("ctrl+s")
        save_as()
        check_record(os.path.join(logs, "20231220.pdf"), "20231220.log")
        print("ok: Ctrl+S proposed 20231220.pdf beside the log, saved it and handed it to xdg-open", flush=True)
        if len(opener.calls()) != 2:
            fail(f"the default handler was called {len(opener.calls())} times, not twice")

        shown.close(window)
        session.expect_nothing_left(session.home, session.config, session.tmp,
                                    what="home, configuration or temporary folder")

    print("PASS: two records saved, through the button and through Ctrl+S, whole and handed to xdg-open; "
          "nothing persisted")


if __name__ == "__main__":
    main()
