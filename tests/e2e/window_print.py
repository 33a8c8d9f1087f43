#!/usr/bin/env python3
"""The real program under a virtual X display: open the sample log, press
Print in the tool band, and check what reaches the temporary folder and the
desktop's default handler.

    window_print.py QUINTARA SOURCE_DIR ARTEFACT_DIR

Then open a second log through the Open dialog, typing its name while the
dialog's completion list is open, cancel the dialog once, print again and
close the window, and check that nothing of the dialog stays on screen and
that nothing was written to the home or configuration folders.

Needs Xvfb, xdotool, xwininfo and ImageMagick (import, convert); exits 77
(skipped) without them. The window as loaded is kept in
ARTEFACT_DIR/window.png, the chart the report wrote in
ARTEFACT_DIR/report-chart.png and the screen after the dialog in
ARTEFACT_DIR/after-dialog.png.
"""

import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import fail, note  # noqa: E402

# The tool band: Open at 8, Print at 104, each 75 by 75.
OPEN = (45, 40)
PRINT = (141, 39)
HEATER = "#FFFF00"
TEMPERATURE_AREA = "#A0A0A4"


def main():
    quintara, source, artefacts = harness.arguments("QUINTARA SOURCE_DIR ARTEFACT_DIR", 3)
    harness.require_tools(*harness.X11)
    harness.expect_program(quintara)
    harness.fresh_artefacts(artefacts, "window.png", "report-chart.png", "after-dialog.png")

    with harness.Session() as session:
        opener = harness.RecordingOpener(session)
        logs = session.folder("log")
        for name in ("20231220.log", "20231230.log"):
            shutil.copy(os.path.join(source, "examples", "20231220.log"), os.path.join(logs, name))

        # Our own X server on a display nobody else uses.
        display = harness.Display.start(session, 90, 99)
        if not display:
            harness.skip("no Xvfb display could be started on :90 to :99")

        # The fresh temporary folder of the session is the one the report goes into.
        shown = harness.ShownProgram(session, display, opener, [quintara, "20231220.log"], cwd=logs)
        app, failed = shown.process, shown.failed
        window = shown.window(r"^Quintara - 20231220\.log$", "Quintara - 20231220.log")

        # The heater's yellow band shows in the chart only once the records
        # have been drawn, which is the same step that enables Print: a click
        # before that would be ignored.
        shot = session.file("window.png")
        loaded = shown.loaded(shot, HEATER)
        if os.path.exists(shot):
            shutil.copy(shot, os.path.join(artefacts, "window.png"))
        if not loaded:
            fail(f"the chart never showed the log's heater band (see {artefacts}/window.png)")
        # The temperature curve's grey area is drawn too, not only the heater.
        if loaded.count(TEMPERATURE_AREA) <= 1000:
            fail("the temperature area is missing from the chart")

        display.click(window, *PRINT, "Print")
        # The handler is called only after both files are written.
        if not harness.wait_until(lambda: opener.calls() or app.poll() is not None, 15):
            fail(f"the default handler was not called within 15 s of Print; the temporary folder holds "
                 f"{sorted(os.listdir(session.tmp))}")
        if app.poll() is not None:
            failed("the program ended after Print")

        written = sorted(os.listdir(session.tmp))
        images = [n for n in written if n.startswith("~") and n.endswith(".png")]
        pages = [n for n in written if n.startswith("~") and n.endswith(".html")]
        if len(images) != 1:
            fail(f"expected one ~N.png in TMPDIR, found {len(images)}: {written}")
        if len(pages) != 1:
            fail(f"expected one ~M.html in TMPDIR, found {len(pages)}: {written}")
        image, page = (os.path.join(session.tmp, n) for n in (images[0], pages[0]))
        if not re.fullmatch(r"~[0-9]{1,4}\.png", images[0]):
            fail(f"unexpected image name {images[0]}")
        if not re.fullmatch(r"~[0-9]{1,4}\.html", pages[0]):
            fail(f"unexpected page name {pages[0]}")
        shutil.copy(image, os.path.join(artefacts, "report-chart.png"))

        # Exactly one call, and with the page: as a file:// URL or as a plain path.
        calls = opener.calls()
        if len(calls) != 1:
            fail(f"the default handler was called more than once: {calls}")
        if calls[0] not in (page, "file://" + page):
            fail(f'the default handler was given "{calls[0]}", not the page {page}')

        with open(image, "rb") as f:
            if f.read(8) != b"\x89PNG\r\n\x1a\n":
                fail(f"{images[0]} is not a PNG file")
        try:
            harness.picture(image)
        except harness.Finding as finding:
            fail(str(finding))

        with open(page, "rb") as f:
            text = f.read()
        if not text.endswith(b"</table></body></html>\r\n"):
            fail("the page does not end with </table></body></html> and CR LF")
        line3 = text.decode("utf-8", errors="replace").split("\n")[2].rstrip("\r")
        if not re.search(r"<img src=file://.*/" + re.escape(images[0]) + ">", line3):
            fail(f"line 3 of the page does not show {images[0]}: {line3}")
        if b"bgcolor=#FF0000" not in text:
            fail("the page marks no over-temperature record in red")

        if app.poll() is not None:
            fail("the program did not survive Print")

        def only_main_window():
            return all(w == window for w in display.shown_windows())

        # Open a second log, typing its name while the completion list is open.
        display.click(window, *OPEN, "Open")
        if not display.other_window(window):
            fail("the Open dialog did not appear")
        display.type(os.path.join(logs, "2023123"))
        if not harness.wait_until(lambda: len(display.shown_windows()) >= 3, 5):
            note("note: no completion list showed while typing")
        display.type("0.log")
        display.key("Return")
        if not display.find(r"^Quintara - 20231230\.log$", 20):
            failed("typing the second log's name and Return did not load it")
        time.sleep(1)
        after = session.file("after-dialog.png")
        if display.screenshot(after):
            shutil.copy(after, os.path.join(artefacts, "after-dialog.png"))
        if not only_main_window():
            fail(f"a part of the Open dialog stayed on screen: {[hex(w) for w in display.shown_windows()]}")

        # Open once more and cancel.
        time.sleep(1)
        display.click(window, *OPEN, "Open")
        if not display.other_window(window):
            fail("the Open dialog did not appear a second time")
        display.key("Escape")
        if not harness.wait_until(only_main_window, 5):
            fail("the cancelled Open dialog stayed on screen")
        if display.window_name(window) != "Quintara - 20231230.log":
            fail("cancelling the dialog changed the caption")

        # Print the second log, then close the window as a window manager would.
        time.sleep(1)
        display.click(window, *PRINT, "Print")
        if not harness.wait_until(lambda: len(opener.calls()) == 2, 15):
            fail("the second Print did not reach the default handler")
        shown.close(window)

        # Nothing persisted: the program's only files are the report's.
        session.expect_nothing_left()
        written = os.listdir(session.tmp)
        if len(written) != 4:
            fail(f"expected two images and two pages in TMPDIR, found {len(written)} files: {sorted(written)}")

    print(f"PASS: two prints handed to xdg-open, the Open dialog gone without a trace, nothing persisted; "
          f"screenshots in {artefacts}")


if __name__ == "__main__":
    main()
