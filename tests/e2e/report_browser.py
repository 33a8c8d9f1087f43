#!/usr/bin/env python3
"""The report page as a real browser shows it: quintara-report writes the
page and its chart, headless Chromium renders them, and the screenshot is
looked at pixel by pixel.

    report_browser.py QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR

Needs Chromium and ImageMagick's convert; without them it exits 77
(skipped), or fails where they are required. The screenshots stay in
ARTEFACT_DIR: report-sample.png (the sample log) and report-colours.png (a
short log that starts over temperature).
"""

import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import fail  # noqa: E402

WARNINGS = ("#FFA500", "#FF4500", "#FF0000")


def main():
    report, source, artefacts = harness.arguments("QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR", 3)
    chromium, _ = harness.require_tools(("chromium", "chromium-browser"), harness.CONVERT)
    harness.expect_program(report)
    harness.fresh_artefacts(artefacts, "report-sample.png", "report-colours.png")

    with harness.Session() as session:
        def render(page, shot, height):
            """PAGE as Chromium shows it, in SHOT. Chromium gets a profile of its
            own each time and nothing that would reach the network; a start
            that hangs is stopped after a minute."""
            profile = session.folder("profile-" + os.path.basename(shot))
            result = session.run([chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                  "--disable-quic", f"--user-data-dir={profile}", "--hide-scrollbars",
                                  f"--window-size=1400,{height}", f"--screenshot={shot}", "file://" + page],
                                 env=session.environment(), timeout=60)
            if not os.path.exists(shot) or not os.path.getsize(shot):
                print("\n".join((result.stdout + result.stderr).splitlines()[-20:]))
                fail(f"Chromium wrote no screenshot of {os.path.basename(page)} (exit status {result.returncode})")

        # The sample log: its chart must be shown as an image, not as a
        # broken-image box. The page puts the chart (1400x800 by default)
        # under the title, so the heater's yellow and the temperature area's
        # grey fill the upper part.
        page = harness.report_page(session, report, os.path.join(source, "examples", "20231220.log"),
                                   session.file("sample"))
        with open(page, "rb") as f:
            line3 = f.read().decode("utf-8", errors="replace").split("\n")[2]
        image = re.search(r"<img src=file://([^>]*)>", line3)
        if not image or not os.path.isfile(image.group(1)):
            fail(f"line 3 of the page names no existing image: {line3}")
        shot = session.file("sample.png")
        render(page, shot, 1200)
        kept = os.path.join(artefacts, "report-sample.png")
        shutil.copy(shot, kept)
        picture = harness.picture(shot)
        yellow = picture.count("#FFFF00", (0, 0, 1400, 900))
        grey = picture.count("#A0A0A4", (0, 0, 1400, 900))
        if yellow <= 10000:
            fail(f"the chart's heater band is not shown ({yellow} yellow pixels; see {kept})")
        if grey <= 100000:
            fail(f"the chart's temperature area is not shown ({grey} grey pixels; see {kept})")

        # The sample's first over-temperature rows are far down the page,
        # beyond any screenshot: a short log that goes over its set point by
        # 3, 5 and 7 degrees right away puts one row of each warning colour at
        # the top of the table.
        folder = session.folder("colours")
        log = os.path.join(folder, "20240102.log")
        with open(log, "wb") as f:
            f.write(b"*DATE_TIME=2024/01/02 08:00:00\r\nPREP=Prova colori\r\n"
                    b"#R 1 063.0 060.0 P=075 H\r\n#R 1 065.0 060.0 P=075 H\r\n"
                    b"#R 1 067.0 060.0 P=075 H\r\n#R 1 060.0 060.0 P=075 H\r\n")
        page = harness.report_page(session, report, log, folder)
        with open(page, "rb") as f:
            text = f.read().decode("utf-8", errors="replace")
        for colour in WARNINGS:
            if f"bgcolor={colour}" not in text:
                fail(f"the page has no cell with bgcolor={colour}")
        # Tall enough for the chart and the first rows of the table; the
        # table starts about 870 px down, under the 800 px chart.
        shot = session.file("colours.png")
        render(page, shot, 1300)
        kept = os.path.join(artefacts, "report-colours.png")
        shutil.copy(shot, kept)
        picture = harness.picture(shot)
        for colour in WARNINGS:
            count = picture.count(colour, (0, 850, 1400, 1300))
            if count <= 500:
                fail(f"the table shows no {colour} cell ({count} pixels; see {kept})")

    print(f"PASS: chart and warning colours shown by Chromium; screenshots in {artefacts}")


if __name__ == "__main__":
    main()
