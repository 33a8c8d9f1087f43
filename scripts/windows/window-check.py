#!/usr/bin/env python3
"""The installed quintara.exe used as a Windows user uses it, under wine on a
virtual display with a window manager, in one set of regional settings:

    window-check.py WINEPREFIX SOURCE_DIR ARTEFACTS LOCALE LINUX_REPORT

DISPLAY is the display to use; the program is installed in C:\\Quintara;
LINUX_REPORT is the Linux quintara-report of the same source.
  - started with no log, it shows the caption "Quintara";
  - Open (the magnifying glass), the log's Windows path typed into the file
    dialog and Return load the example log: caption "Quintara - 20231220.log";
    the window is photographed into ARTEFACTS/windows-open-TAG.png;
  - Print writes a new ~N.png and ~M.html into %LOCALAPPDATA%\\temp\\, whose
    line 3 names the image with forward slashes and whose table writes
    numbers as LOCALE does, and hands the page's backslash path to the .html
    default handler (a recorder of ours stands in for the browser);
  - Registro PDF (the third button), a path in a folder of the test's typed
    into Windows' save dialog and Return write the run's record there, whole
    and alone, with the text of the Linux quintara-report --pdf under
    LOCALE, and hand its path to the .pdf default handler (a recorder);
  - Revisione (the fourth button) opens a dialog captioned "Revisione
    periodica" whose folder field has the keyboard and holds the shown log's
    folder, its Windows path (read with Ctrl+A, Ctrl+C); the Windows path of
    a folder of the test's typed there, Return, and a path in another folder
    of the test's typed into Windows' save dialog and Return write the
    review's PDF and CSV there, whole and alone: the CSV has a row for each
    run of the twelve months up to today, with its log's Windows path,
    SHA-256 and start, and none for a run of the year before; the PDF names
    each of those logs; the .pdf default handler is handed the PDF's Windows
    path; the dialog is photographed into ARTEFACTS/windows-review-TAG.png;
  - with that temp folder missing, Print shows "Cannot create file "...".
    <system text>", in the language of LOCALE ("Impossibile creare il file
    ..." in Italian; read from the box with Ctrl+C), and writes nothing; the
    box is photographed into ARTEFACTS/windows-error-TAG.png;
  - the window's close button ends it with status 0;
  - HKEY_CURRENT_USER holds no key that it did not hold before, and the user
    folders hold nothing new but the two report files.
LOCALE is a Unix locale (C.UTF-8, it_IT.UTF-8): wine takes the Windows
regional settings from it; TAG is its language and country (C, it-IT). A
failure leaves the screen in ARTEFACTS/windows-failure-TAG.png. Ends with
"window (TAG): N passed, N failed".
"""

import csv
import datetime
import io
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import harness  # noqa: E402

QUINTARA = r"C:\Quintara\quintara.exe"
# The tool band: the magnifying glass 8 pixels in, Print at 104, Registro PDF
# at 206, Revisione at 308, each 75 by 75, at the top of the window.
OPEN = (45, 40)
PRINT = (141, 40)
RECORD = (243, 40)
REVIEW = (345, 40)
# Days before today the review's runs start on: three in the twelve months
# up to today, and one before them.
REVIEW_RUNS = (200, 60, 3)
REVIEW_BEFORE = 400


def main():
    if len(sys.argv) != 6:
        print("usage: window-check.py WINEPREFIX SOURCE_DIR ARTEFACTS LOCALE LINUX_REPORT", file=sys.stderr)
        return 2
    prefix, source, artefacts = (os.path.realpath(a) for a in sys.argv[1:4])
    locale, linux_report = sys.argv[4], os.path.realpath(sys.argv[5])
    if not os.environ.get("DISPLAY"):
        print("window-check.py: no DISPLAY", file=sys.stderr)
        return 2
    tag = locale.split(".")[0].replace("_", "-")

    checks = harness.Tally(f"window ({tag})")
    fail, ok = checks.fail, checks.ok
    with harness.Session(prefix="quintara-window.") as session:
        display = harness.Display(session, os.environ["DISPLAY"])
        wine = harness.Wine(session, prefix, display=display.name, language=locale)
        winpath = harness.Wine.path

        def screen_at_failure():
            shot = os.path.join(artefacts, f"windows-failure-{tag}.png")
            if display.screenshot(shot):
                print(f"the screen then: {shot}", file=sys.stderr)

        harness.on_failure(screen_at_failure)

        def still_shot(path):
            """Photographs the screen once two shots in a row are the same."""
            shot = session.file("shot.png")
            display.settle(shot, 30, 0.5)
            shutil.copy(shot, path)

        def dialog_of(window, what):
            """The window that took the focus from WINDOW, waited for."""
            found = []
            if not harness.wait_until(lambda: found.append(display.active_window()) or found[-1] not in (None, window),
                                      30):
                fail(f"{what} showed no dialog")
            return found[-1]

        example = os.path.join(source, "examples", "20231220.log")
        if not os.path.isfile(example):
            fail(f"no example log at {example}")

        # %LOCALAPPDATA%\temp, as the program finds it, and where it is on this side.
        local_app_data = wine.run("cmd", "/c", "echo %LOCALAPPDATA%").stdout.replace("\r", "").strip("\n")
        if not re.match(r".:\\", local_app_data):
            fail(f'no %LOCALAPPDATA%: "{local_app_data}"')
        temp_win = local_app_data + "\\temp"
        temp = wine.command(["winepath", "-u", temp_win]).stdout.strip("\n")
        if not temp:
            fail(f"winepath knows no {temp_win}")
        os.makedirs(temp, exist_ok=True)
        # winepath answers through dosdevices/c:, and in the name's stored case.
        temp = os.path.realpath(temp)
        away = temp + ".away"

        def put_back():
            if os.path.isdir(away) and not os.path.exists(temp):
                os.rename(away, temp)

        session.on_exit(put_back)

        def reports():
            return sorted(n for n in os.listdir(temp) if n.startswith("~")) if os.path.isdir(temp) else []

        # The .html and .pdf default handlers are recorders of ours: they write
        # down what they were handed, and no browser or reader starts.
        opened = {}
        for kind in ("html", "pdf"):
            opened[kind] = session.file(f"opened-{kind}.txt")
            command = f'C:\\windows\\system32\\cmd.exe /c echo "%1">"{winpath(opened[kind])}"'
            if wine.run("reg", "add", f"HKCR\\{kind}file\\shell\\open\\command", "/ve", "/t", "REG_SZ", "/f",
                        "/d", command).returncode != 0:
                fail(f"cannot register the recorder for .{kind}")
            if wine.run("reg", "add", f"HKCR\\.{kind}", "/ve", "/t", "REG_SZ", "/d", f"{kind}file",
                        "/f").returncode != 0:
                fail(f"cannot make {kind}file the .{kind} type")

        def handed(kind):
            """What the recorder for KIND was handed, or None."""
            if not os.path.exists(opened[kind]) or not os.path.getsize(opened[kind]):
                return None
            with open(opened[kind], errors="replace") as f:
                text = f.read().replace("\r", "").replace('"', "")
            return "\n".join(line.rstrip(" ") for line in text.split("\n")).rstrip("\n")

        # What the user's side of the system holds before.
        def hkcu_keys(name):
            path = session.file(name)
            if wine.run("reg", "export", "HKCU", path, "/y").returncode != 0:
                fail("cannot export HKCU")
            with open(path, "rb") as f:
                text = f.read().decode("utf-16").replace("\r", "")
            return sorted(line for line in text.split("\n") if line.startswith("["))

        users = os.path.join(prefix, "drive_c", "users")

        def user_files():
            found = ["."]
            for root, dirs, files in os.walk(users):
                found += ["./" + os.path.relpath(os.path.join(root, n), users) for n in dirs + files]
            return sorted(found)

        keys_before = hkcu_keys("before.reg")
        files_before = user_files()
        reports_before = reports()

        # ---- Started with no log -------------------------------------------
        output = session.file("quintara.out")
        with open(output, "w") as out:
            app = wine.start(QUINTARA, stdout=out, stderr=subprocess.STDOUT)
        found = []
        if not harness.wait_until(lambda: found.append(display.named("^Quintara$")) or found[-1], 60):
            with open(output, errors="replace") as f:
                fail(f'no window with the caption "Quintara": {f.read()}')
        window = found[-1]
        ok('quintara.exe without a log shows "Quintara"')
        # A click lands once the window is drawn and still.
        still_shot(session.file("empty.png"))

        # ---- Open ----------------------------------------------------------
        display.click(window, *OPEN, "Open")
        dialog_of(window, "Open")
        # The dialog fills in its folder after it shows: what is typed before
        # that may be lost.
        still_shot(session.file("dialog.png"))
        time.sleep(1)
        display.type(winpath(example), delay=30)
        # A typed path opens the dialog's completion list, which the first
        # Return may only close.
        loaded = False
        for _ in range(3):
            display.key("Return")
            if harness.wait_until(lambda: display.named(r"^Quintara - 20231220\.log$"), 10):
                loaded = True
                break
        if not loaded:
            fail('after Open, no caption "Quintara - 20231220.log"')
        ok('Open, the path typed and Return: "Quintara - 20231220.log"')
        shot = os.path.join(artefacts, f"windows-open-{tag}.png")
        still_shot(shot)
        ok(f"photographed in {shot}")

        # ---- Print ---------------------------------------------------------
        display.click(window, *PRINT, "Print")

        def new_reports():
            return [n for n in reports() if n not in reports_before]

        if not harness.wait_until(lambda: len(new_reports()) == 2 and handed("html"), 30):
            fail(f"Print wrote {' '.join(new_reports())} and handed over \"{handed('html') or ''}\"")
        image = next((n for n in new_reports() if n.endswith(".png")), None)
        page = next((n for n in new_reports() if n.endswith(".html")), None)
        if not image or not page:
            fail(f"Print wrote {' '.join(new_reports())}")
        with open(os.path.join(temp, page), "rb") as f:
            page_bytes = f.read()
        line3 = page_bytes.split(b"\n")[2].decode("cp1252", errors="replace").replace("\r", "")
        want = "file:///" + temp_win.replace("\\", "/") + "/" + image
        if f"<img src={want}>" not in line3:
            fail(f"line 3 of {page} names no {want}: {line3}")
        if handed("html") != f"{temp_win}\\{page}":
            fail(f'the .html handler was handed "{handed("html")}", not "{temp_win}\\{page}"')
        ok(f"Print: {image} and {page} in {temp_win}, line 3 names {want}, the handler got {handed('html')}")

        # The example's first record is at 18.8 °C: the page writes it as the
        # regional settings do.
        decimal = session.run(["locale", "decimal_point"], env=dict(os.environ, LC_ALL=locale)).stdout.strip()
        if f">18{decimal}8<".encode() not in page_bytes:
            fail(f"the page has no 18{decimal}8 under {locale}")
        ok(f"the page writes 18{decimal}8, as {locale} does")

        # ---- Registro PDF --------------------------------------------------
        # The dialog proposes 20231220.pdf beside the log; the test's own path
        # takes its place.
        records = session.folder("records")
        record = os.path.join(records, "record.pdf")
        display.click(window, *RECORD, "Registro PDF")
        dialog_of(window, "Registro PDF")
        still_shot(session.file("save-dialog.png"))
        time.sleep(1)
        display.xdotool("key", "--clearmodifiers", "Home", "shift+End")
        display.type(winpath(record), delay=30)
        for _ in range(3):
            display.key("Return")
            if harness.wait_until(lambda: handed("pdf"), 10):
                break
        if not harness.wait_until(lambda: handed("pdf"), 30):
            fail(f"Registro PDF handed no record over; the folder holds: {' '.join(sorted(os.listdir(records)))}")
        if sorted(os.listdir(records)) != ["record.pdf"]:
            fail(f"the record's folder holds {' '.join(sorted(os.listdir(records)))}")
        if handed("pdf") != winpath(record):
            fail(f'the .pdf handler was handed "{handed("pdf")}", not "{winpath(record)}"')
        linux_folder = session.folder("linux-record")
        result = session.run([linux_report, "--pdf", "--dir", linux_folder, example],
                             env=session.environment(LC_ALL=locale, LANG=locale))
        if result.returncode != 0:
            fail(f"the Linux quintara-report --pdf: {result.stderr}")
        ours = harness.record_text(record, winpath(example), "Quintara")
        if ours is None:
            fail("pdftotext cannot read the window's record")
        theirs = harness.record_text(os.path.join(linux_folder, "20231220.pdf"), example, "quintara-report")
        if theirs is None:
            fail("pdftotext cannot read the Linux record")
        if ours != theirs:
            at = next((i for i, (a, b) in enumerate(zip(ours, theirs)) if a != b), min(len(ours), len(theirs)))
            fail(f"the window's record differs from the Linux one from character {at + 1}: "
                 f"{ours[at:at + 80]!r} against {theirs[at:at + 80]!r}")
        if harness.sha256_of(example) not in ours:
            fail("the window's record does not name the log's SHA-256")
        shutil.copy(record, os.path.join(artefacts, f"windows-window-record-{tag}.pdf"))
        ok(f"Registro PDF: the record in {winpath(records)}, the text of the Linux one, "
           f"the handler got {handed('pdf')}")

        # ---- Revisione -----------------------------------------------------
        # A few one-hour runs, a log each, named by its day as the machine
        # names them.
        review_logs = session.folder("review-logs")
        today = datetime.date.today()
        # (the log's name, its start as the CSV writes it)
        runs = harness.day_logs(session, source, review_logs, REVIEW_RUNS + (REVIEW_BEFORE,), today, fail=fail)
        in_period, old = runs[:-1], runs[-1][0]
        reviews = session.folder("reviews")
        review = os.path.join(reviews, "review.pdf")
        # The recorder writes down the last file it was handed: the record's
        # goes, so that only the review's can be there.
        os.remove(opened["pdf"])

        display.click(window, *REVIEW, "Revisione")
        asked = dialog_of(window, "Revisione")
        caption = display.window_name(asked)
        if caption != "Revisione periodica":
            fail(f'Revisione opened a dialog captioned "{caption}", not "Revisione periodica"')
        shot = os.path.join(artefacts, f"windows-review-{tag}.png")
        still_shot(shot)
        # The field with the keyboard is the folder's, and it holds the shown
        # log's folder as Windows writes it.
        shown_folder = winpath(os.path.dirname(example))
        display.key("ctrl+a")
        display.key("ctrl+c")
        said = []
        if not harness.wait_until(lambda: said.append(display.run(["xclip", "-o", "-selection", "clipboard"])
                                                      .stdout.replace("\r", "").rstrip("\0"))
                                  or said[-1] == shown_folder, 5):
            fail(f'the review dialog opens with the keyboard in a field that holds "{said[-1]}", not in the '
                 f'folder field with the shown log\'s folder "{shown_folder}"')
        ok(f'Revisione: a dialog captioned "{caption}", the keyboard in its folder field, which holds '
           f"{shown_folder}; photographed in {shot}")
        display.key("ctrl+a")
        display.type(winpath(review_logs), delay=30)
        display.key("Return")
        found = []
        if not harness.wait_until(lambda: found.append(display.active_window())
                                  or found[-1] not in (None, window, asked), 30):
            fail(f"the folder {winpath(review_logs)} typed into the review dialog and Return showed no save dialog")
        save = found[-1]
        still_shot(session.file("review-save-dialog.png"))
        time.sleep(1)
        display.xdotool("key", "--clearmodifiers", "Home", "shift+End")
        display.type(winpath(review), delay=30)
        # Return again only while the save dialog shows: one more could reach
        # the progress dialog's Cancel.
        for _ in range(3):
            if not display.is_shown(save):
                break
            display.key("Return")
            if harness.wait_until(lambda: handed("pdf") or not display.is_shown(save), 10):
                break
        if not harness.wait_until(lambda: handed("pdf"), 60):
            fail(f"Revisione handed no review over; its folder holds: {' '.join(sorted(os.listdir(reviews)))}")
        if sorted(os.listdir(reviews)) != ["review.csv", "review.pdf"]:
            fail(f"the review's folder holds {' '.join(sorted(os.listdir(reviews)))}, not review.csv review.pdf")
        if handed("pdf") != winpath(review):
            fail(f'the .pdf handler was handed "{handed("pdf")}", not "{winpath(review)}"')
        with open(review, "rb") as f:
            if not f.read().rstrip().endswith(b"%%EOF"):
                fail("the review's PDF does not end with %%EOF: cut off")
        if session.run(["pdfinfo", review]).returncode != 0:
            fail("pdfinfo does not accept the review's PDF")
        text = session.run(["pdftotext", "-raw", review, "-"])
        if text.returncode != 0:
            fail(f"pdftotext cannot read the review's PDF: {text.stderr}")
        missing = [name for name, _ in in_period if name not in text.stdout]
        if missing:
            fail(f"the review's PDF does not name the logs {' '.join(missing)}")
        with open(os.path.join(reviews, "review.csv"), "rb") as f:
            data = f.read()
        if not data.endswith(b"\r\n"):
            fail("the review's CSV does not end with a whole line: cut off")
        rows = list(csv.DictReader(io.StringIO(data.decode("utf-8"), newline="")))
        got = sorted((row.get("path"), row.get("sha256"), row.get("start")) for row in rows)
        want = sorted((winpath(os.path.join(review_logs, name)), harness.sha256_of(os.path.join(review_logs, name)),
                       start) for name, start in in_period)
        if got != want:
            fail(f"the review's CSV has the runs (path, SHA-256, start) {got}, not {want} (not {old}, "
                 "which is of the year before)")
        shutil.copy(review, os.path.join(artefacts, f"windows-window-review-{tag}.pdf"))
        ok(f"Revisione: review.pdf and review.csv in {winpath(reviews)}, of the {len(in_period)} runs of the "
           f"twelve months, the handler got {handed('pdf')}")

        # ---- Print without the temp folder ---------------------------------
        os.rename(temp, away)
        display.click(window, *PRINT, "Print")
        box = dialog_of(window, "Print without the temp folder")
        time.sleep(1)
        still_shot(os.path.join(artefacts, f"windows-error-{tag}.png"))
        # A message box gives its text on Ctrl+C; wine hands it to the X
        # clipboard. It speaks the language of the regional settings: the
        # words before the path are those of the program's translation for
        # them.
        texts = harness.Texts(os.path.join(source, "translations", "quintara_it.ts"),
                              locale.lower().startswith("it"))
        opening = texts.tr('Cannot create file "%1". %2', "WrittenFiles").split('"%1')[0]
        display.key("ctrl+c", window=box)
        said = []
        if not harness.wait_until(lambda: said.append(display.run(["xclip", "-o", "-selection", "clipboard"])
                                                      .stdout.replace("\r", "")) or opening in said[-1], 5):
            fail(f'the box gave no text with "{opening}": {said[-1] if said else ""}')
        line = re.search("^" + re.escape(f'{opening}"{temp_win}\\') + r'~[0-9]*\.png"\. [^ ].*$', said[-1], re.M)
        if not line:
            fail(f"the box says: {said[-1]}")
        display.key("Return", window=box)
        if os.path.exists(temp):
            fail(f"Print made {temp} again")
        put_back()
        if len(new_reports()) != 2:
            fail(f"a failed Print wrote {' '.join(new_reports())}")
        ok(f"without the temp folder: {line.group(0)}, nothing written")

        # ---- Closed with the close button ----------------------------------
        display.close(window)
        status = harness.wait_for_exit(app, 30)
        if status != 0:
            fail(f"quintara.exe closed with status {status if status is not None else 'none'}")
        ok("closed with the close button, status 0")

        # ---- Nothing kept --------------------------------------------------
        before = set(keys_before)
        added = [key for key in hkcu_keys("after.reg") if key not in before]
        if added:
            print(f"keys HKEY_CURRENT_USER gained ({tag}):")
            print("\n".join("  " + key for key in added))
        if any(re.search("QtProject|Quintara", key, re.I) for key in added):
            fail("quintara.exe left keys behind")
        ok("no key of Quintara's or Qt's in HKEY_CURRENT_USER")
        folder = "./" + os.path.relpath(temp, users)
        before = set(files_before)
        left = [f for f in user_files() if f not in before and f not in (f"{folder}/{image}", f"{folder}/{page}")]
        if left:
            fail(f"the user folders gained {' '.join(left)}")
        ok(f"the user folders gained only {image} and {page}")

    checks.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
