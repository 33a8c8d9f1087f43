#!/usr/bin/env python3
"""The report page on paper: quintara-report writes the page of a log that
goes above 120 °C, headless Chromium prints it to PDF as a user prints it
(A4, background graphics off: print_page.py), and poppler reads the sheets
back.

    report_print.py QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR

On the sheet that holds the excursion the orange-red and red cells keep
their colours; no word on it or on sheet 1 is lighter than #606060; the
whole chart, right edge included, is on sheet 1; and the table is no less
dense than before the page had print rules (68 rows a sheet after the
first), so a run prints on no more sheets.

Needs Chromium and poppler's pdfinfo, pdftotext and pdftoppm; without them
it exits 77 (skipped), or fails where they are required. The PDF and the
renders of the two sheets stay in ARTEFACT_DIR as print.pdf, print-1.ppm and
print-excursion.ppm.
"""

import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import fail  # noqa: E402

# 420 records a second apart from 10:00:01, at the set point of 115 °C but
# for an excursion from record 200: over by 3 (orange), 5 (orange-red), then
# above 120 °C by 6.5 and 7 (red), ten seconds each. 420 rows fill several
# sheets, so the excursion is on a sheet of its own, not sheet 1.
RECORDS = 420
EXCURSION_LEVELS = ("118.0", "120.0", "121.5", "122.0")
# Record 220, the first above 120 °C, is at 10:00:00 + 221 s.
EXCURSION_TIME = "10.03.41"
DPI = 100
DARKEST_TEXT = 0x60


def check_words(pdf, sheet, image, name):
    """Faults of sheet SHEET as rendered in IMAGE: a word lighter than
    #606060 (its darkest pixel), or too few words."""
    faults, light = [], []
    words = pdf.words(sheet)
    for word in words:
        x0, y0, x1, y1 = (v * DPI / 72 for v in (word.x0, word.y0, word.x1, word.y1))
        darkest = 255
        for y in range(max(0, int(y0)), min(image.height, int(y1) + 1)):
            row = y * image.width * 3
            for x in range(max(0, int(x0)), min(image.width, int(x1) + 1)):
                darkest = min(darkest, max(image.pixels[row + 3 * x:row + 3 * x + 3]))
        if darkest > DARKEST_TEXT:
            light.append(f'"{word.text}" (#{darkest:02X}{darkest:02X}{darkest:02X})')
    if light:
        faults.append(f"{name}: {len(light)} of {len(words)} words are lighter than #606060, as "
                      + ", ".join(light[:3]))
    if len(words) < 50:
        faults.append(f"{name}: only {len(words)} words")
    return faults


def check_chart(image, name):
    """Faults of sheet 1's chart: the tallest block of consecutive rows that
    are mostly not white (the table's ruled lines are such rows too, one by
    one)."""
    width, height, pixels = image.width, image.height, image.pixels
    rows, block = [], []
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        inked = [x for x in range(width) if row[3 * x:3 * x + 3] != b"\xff\xff\xff"]
        if len(inked) > width // 2:
            block.append((y, inked[0], inked[-1]))
            if len(block) > len(rows):
                rows = block
        else:
            block = []
    if len(rows) < 100:
        return [f"{name}: no chart"]
    faults = []
    top, bottom = rows[0][0], rows[-1][0]
    left = min(r[1] for r in rows)
    right = max(r[2] for r in rows)
    shown = (right - left + 1) / (bottom - top + 1)
    # The chart is 1400 x 800: cut at the sheet's printable width it is
    # narrower for its height than that.
    if abs(shown - 1400 / 800) > 0.03:
        faults.append(f"{name}: the chart shows {right - left + 1} x {bottom - top + 1} pixels, not 1400 x 800 "
                      "scaled: cut off")
    if right >= width - 20:
        faults.append(f"{name}: the chart reaches the sheet's edge (column {right} of {width})")
    return faults


def main():
    report, source, artefacts = harness.arguments("QUINTARA_REPORT SOURCE_DIR ARTEFACT_DIR", 3)
    chromium = harness.require_tools(("chromium", "chromium-browser"), "pdfinfo", "pdftotext", "pdftoppm")[0]
    harness.expect_program(report)
    harness.fresh_artefacts(artefacts, "print.pdf", "print-1.ppm", "print-excursion.ppm")

    with harness.Session() as session:
        log = session.file("20240103.log")
        lines = ["*DATE_TIME=2024/01/03 10:00:00", "PREP=Prova stampa"]
        for i in range(RECORDS):
            temperature = EXCURSION_LEVELS[(i - 200) // 10] if 200 <= i < 240 else "115.0"
            lines.append(f"#R 1 {temperature} 115.0 P=075 H")
        with open(log, "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))

        page = harness.report_page(session, report, log, session.folder("report"))

        pdf_path = session.file("print.pdf")
        result = session.run([sys.executable, os.path.join(harness.HERE, "print_page.py"), "--paper", "a4",
                              "--timeout", "150", chromium, page, pdf_path, "--", "--no-sandbox", "--disable-gpu",
                              "--no-first-run", "--disable-background-networking", "--disable-component-update",
                              "--disable-sync", "--disable-quic", "--user-data-dir=" + session.file("profile")],
                             env=session.environment())
        if result.returncode != 0 or not os.path.exists(pdf_path) or not os.path.getsize(pdf_path):
            print("\n".join((result.stdout + result.stderr).splitlines()[-20:]))
            fail(f"Chromium printed no PDF of the page (exit status {result.returncode})")
        shutil.copy(pdf_path, os.path.join(artefacts, "print.pdf"))

        pdf = harness.Pdf(pdf_path, session.path)
        sheets = pdf.pages
        if not sheets:
            fail("pdfinfo cannot read the printed PDF")
        # The page before print rules: 28 rows on sheet 1 under the chart,
        # then 68 a sheet.
        before = 1 + (RECORDS - 28 + 67) // 68
        if sheets > before:
            fail(f"{RECORDS} rows print on {sheets} sheets, more than the {before} before print rules")

        excursion = next((n for n in range(1, sheets + 1)
                          if re.search(f"^{EXCURSION_TIME}$", pdf.raw(n), re.M)), None)
        if not excursion:
            fail(f"no sheet shows the row of {EXCURSION_TIME}")
        if excursion == 1:
            fail("the excursion is on sheet 1, where its colours cannot be told from the chart's")

        def render(sheet, name):
            """Sheet SHEET at 100 dots an inch, without smoothing, so that a
            glyph's pixels have the text's own colour; kept as NAME.ppm."""
            try:
                image = pdf.render(sheet, DPI, smooth=False, base=session.file(name))
            except harness.Finding as finding:
                fail(str(finding))
            shutil.copy(session.file(name + ".ppm"), os.path.join(artefacts, name + ".ppm"))
            return image

        first = render(1, "print-1")
        sheet = render(excursion, "print-excursion")

        faults = check_words(pdf, excursion, sheet, "print-excursion")
        for name, colour in (("orange-red", "#FF4500"), ("red", "#FF0000")):
            count = sheet.count(colour)
            if count < 500:
                faults.append(f"print-excursion: {count} {name} pixels, the cells lost their colour")
        faults += check_words(pdf, 1, first, "print-1")
        faults += check_chart(first, "print-1")
        if faults:
            print("\n".join(faults))
            fail(f"the printed sheets are wrong (see {artefacts}/print-1.ppm and print-excursion.ppm)")

    print(f"PASS: {RECORDS} rows on {sheets} sheets; the excursion's colours on sheet {excursion}, dark text, "
          "the whole chart on sheet 1")


if __name__ == "__main__":
    main()
