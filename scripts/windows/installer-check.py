#!/usr/bin/env python3
"""Installs Quintara under wine as a user would, uses it, and takes it away:

    installer-check.py INSTALLER WINEPREFIX LINUX_REPORT SOURCE_DIR ARTEFACTS BUILT_EXE...

  - the built programs' version records read the version of SOURCE_DIR's
    project() line;
  - a silent install (/S /D=C:\\Quintara) puts exactly the expected files in
    place, a Start-menu entry with the program's icon, and an uninstaller;
  - every DLL the installed files load is installed with them or is Windows';
  - the installed quintara-report, with no environment variables set, writes
    a page in code page 1252 without a byte-order mark that says what the
    Linux page of the same log says, line for line but line 3; its chart's
    text is drawn in the system's fonts; its PDF (--pdf) has the text of the
    Linux PDF, page for page;
  - on a full disk (a file size limit, which wine obeys) the installed
    quintara-report says so for the page and the image, exits 1 and leaves
    nothing; with its standard output on a full disk it exits 1 and says so;
  - under Italian regional settings the installed quintara-report speaks
    Italian, from a mistake in its command line to a folder it cannot write
    into, and --verify ties its record to its log only;
  - the installed quintara.exe, on the windows platform under Xvfb with
    openbox as window manager, loads the example log (caption
    "Quintara - 20231220.log"), opens maximised, is photographed into
    ARTEFACTS/windows-window.png, and closes when asked;
  - the installed quintara.exe, used through its buttons and its file dialog
    under English and under Italian regional settings, opens, prints, fails
    as it should and keeps nothing (window-check.py);
  - a silent uninstall leaves no folder, no Start-menu entry and no key.
Ends with "installer: N passed, N failed".
"""

import glob
import hashlib
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import harness  # noqa: E402

INSTALLED_FILES = """Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Uninstall.exe imageformats/qgif.dll imageformats/qico.dll
imageformats/qjpeg.dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll platforms/qoffscreen.dll
platforms/qwindows.dll quintara-report.exe quintara.exe styles/qwindowsvistastyle.dll""".split()
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quintara"
REPORT_EXE = r"C:\Quintara\quintara-report.exe"
PAGE_LINE3 = (r"<table width=100%><tr width=100%><td width=100% align=center>"
              r"<img src=file:///([A-Z]):(/[^\\>\"]*/~(?:0|[1-9][0-9]{0,3})\.png)></td></tr>"
              r"<tr><td align=center width=100%>")


def compare_pages(windows_path, linux_path):
    """What is wrong with a report page written on Windows, held against the
    Linux page of the same log, or None. The Windows page must be in code
    page 1252 with no byte-order mark; the Linux page is UTF-8 (a byte-order
    mark is allowed). Line by line they must say the same, a character that
    code page 1252 lacks being a question mark on Windows, except line 3,
    which names the image: on Windows it must be a file:/// URL of a drive
    path with forward slashes, naming an image that is there (drive Z: being
    wine's view of the Unix root)."""
    with open(windows_path, "rb") as f:
        windows = f.read()
    with open(linux_path, "rb") as f:
        linux = f.read()
    if windows.startswith((b"\xef\xbb\xbf", b"\xff\xfe", b"\xfe\xff")):
        return "the Windows page starts with a byte-order mark"
    try:
        windows.decode("cp1252")
    except UnicodeDecodeError as error:
        return f"the Windows page is not code page 1252: {error}"
    if linux.startswith(b"\xef\xbb\xbf"):
        linux = linux[3:]
    linux_lines = linux.decode("utf-8").split("\r\n")
    windows_lines = windows.split(b"\r\n")
    if not windows.endswith(b"\r\n") or b"\n" in windows.replace(b"\r\n", b""):
        return "the Windows page does not end every line with CR LF"
    if len(windows_lines) != len(linux_lines):
        return f"{len(windows_lines)} lines on Windows, {len(linux_lines)} on Linux"
    for number, (ours, theirs) in enumerate(zip(windows_lines, linux_lines), start=1):
        if number == 3:
            continue
        expected = theirs.encode("cp1252", errors="replace")
        if ours != expected:
            return f"line {number} differs:\n  Windows: {ours!r}\n  Linux:   {expected!r}"
    line3 = windows_lines[2].decode("cp1252")
    match = re.fullmatch(PAGE_LINE3, line3)
    if not match:
        return f"line 3 does not name the image as file:///<drive>:/.../~N.png: {line3!r}"
    if match.group(1) == "Z" and not os.path.isfile(match.group(2)):
        return f"line 3 names an image that is not there: {match.group(2)}"
    print(f"compare-pages: {len(windows_lines) - 1} lines match; line 3 is "
          f"{line3[line3.index('file:'):line3.index('.png') + 4]}", flush=True)
    return None


def first_difference(a, b):
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return f"they differ from character {at + 1}: {a[at:at + 80]!r} against {b[at:at + 80]!r}"


def main():
    if len(sys.argv) < 7:
        print("usage: installer-check.py INSTALLER WINEPREFIX LINUX_REPORT SOURCE_DIR ARTEFACTS BUILT_EXE...",
              file=sys.stderr)
        return 2
    installer, prefix, linux_report_path, source = (os.path.realpath(a) for a in sys.argv[1:5])
    artefacts = os.path.realpath(sys.argv[5])
    built = [os.path.realpath(a) for a in sys.argv[6:]]
    drive_c = os.path.join(prefix, "drive_c")
    installed = os.path.join(drive_c, "Quintara")
    os.makedirs(artefacts, exist_ok=True)

    checks = harness.Tally("installer")
    fail, ok = checks.fail, checks.ok
    with harness.Session(prefix="quintara-installer.") as session:
        wine = harness.Wine(session, prefix)
        winpath = harness.Wine.path
        work = session.path

        def read(path):
            with open(path, errors="replace") as f:
                return f.read()

        # ---- Version records ---------------------------------------------
        version = harness.project_version(source)
        for exe in built:
            if session.run([os.path.join(HERE, "pe-version.py"), exe, "--expect", version],
                           stdout=None, stderr=None).returncode != 0:
                fail(f"version record of {exe}")
            ok(f"{os.path.basename(exe)} reads version {version}")

        # ---- Install -------------------------------------------------------
        if os.path.exists(installed):
            fail("C:\\Quintara is there before the install")
        status = wine.run(installer, "/S", r"/D=C:\Quintara", stdout=None, stderr=None).returncode
        if status != 0:
            fail(f"the silent install ended with status {status}")
        found = sorted(os.path.relpath(os.path.join(root, name), installed)
                       for root, _, files in os.walk(installed) for name in files)
        if found != sorted(INSTALLED_FILES):
            fail(f"installed files: {' '.join(found)}")
        ok(f"installed into C:\\Quintara: {len(found)} files")

        if session.run([os.path.join(HERE, "pe-version.py"), os.path.join(installed, "quintara.exe"),
                        "--expect", version]).returncode != 0:
            fail("installed version record")
        ok(f"installed quintara.exe reads version {version}")

        menus = sorted(root for root, _, _ in os.walk(drive_c) if root.endswith("/Start Menu/Programs/Quintara"))
        menu = menus[0] if menus else None
        if not menu or not all(os.path.isfile(os.path.join(menu, n)) for n in ("Quintara.lnk", "Uninstall.lnk")):
            fail("no Start-menu entries")
        # A shortcut keeps its target and its icon's file as text (ANSI or UTF-16).
        with open(os.path.join(menu, "Quintara.lnk"), "rb") as f:
            names = len(re.findall(rb"quintara\.exe", f.read().replace(b"\0", b""), re.I))
        if names < 2:
            fail(f"the Start-menu entry names quintara.exe {names} times, not as target and icon")
        ok("Start menu: Quintara (target and icon quintara.exe) and Uninstall")

        query = wine.run("reg", "query", UNINSTALL_KEY, "/v", "DisplayIcon")
        if not re.search(r"C:\\Quintara\\quintara.exe", query.stdout.replace("\r", ""), re.I):
            fail("no uninstall entry with the program's icon")
        ok("Apps & features entry with quintara.exe's icon")

        # Every DLL the installed files load: beside them, or part of Windows.
        beside = {n.lower() for n in os.listdir(installed)}
        windows_own = {n.lower() for n in os.listdir(os.path.join(drive_c, "windows", "system32"))}
        for root, _, files in os.walk(installed):
            for name in files:
                if not name.lower().endswith((".exe", ".dll")):
                    continue
                path = os.path.join(root, name)
                dump = session.run(["x86_64-w64-mingw32-objdump", "-p", path]).stdout
                for dll in re.findall(r"^\s*DLL Name: (\S+)", dump, re.M):
                    # API sets are names the loader maps to Windows' own DLLs, not files.
                    if dll.lower().startswith(("api-ms-win-", "ext-ms-")):
                        continue
                    if dll.lower() not in beside and dll.lower() not in windows_own:
                        fail(f"{path} loads {dll}, which is neither installed nor Windows'")
        ok("every DLL the installed files load is installed or Windows'")

        # ---- The installed report command ----------------------------------
        def report_of(folder, log, **variables):
            """The installed quintara-report's page of LOG written into FOLDER."""
            os.makedirs(folder, exist_ok=True)
            result = wine.run(REPORT_EXE, "--dir", winpath(folder), winpath(log), variables=variables)
            if result.returncode != 0:
                fail(f"quintara-report on {log}: {result.stderr}")
            pages = glob.glob(os.path.join(folder, "**", "*.html"), recursive=True)
            images = glob.glob(os.path.join(folder, "**", "*.png"), recursive=True)
            if len(pages) != 1 or len(images) != 1:
                fail(f"quintara-report wrote {' '.join(sorted(os.listdir(folder)))}")
            return pages[0], images[0]

        def linux_report(*arguments, locale="C.UTF-8"):
            result = session.run([linux_report_path, *arguments],
                                 env=session.environment(LC_ALL=locale, LANG=locale))
            if result.returncode != 0:
                fail(f"the Linux quintara-report {' '.join(arguments)}: {result.stderr}")

        example = os.path.join(source, "examples", "20231220.log")
        # The same log with a name beyond ASCII: é and the dash are in code
        # page 1252, Ω is not.
        logs = session.folder("logs")
        with open(example, "rb") as f:
            data = f.read()
        named = os.path.join(logs, "20231221.log")
        with open(named, "wb") as f:
            f.write(b"\xef\xbb\xbf" + re.sub(rb"(?m)^PREP=.*$", "PREP=Olio CBD \u2013 lotto 12/B, caff\u00e8 \u03a9\r"
                                             .encode("utf-8"), data))

        windows_pages = {}
        for log in (example, named):
            name = os.path.basename(log)[:-len(".log")]
            windows_pages[name] = report_of(os.path.join(work, "windows-" + name), log)
            linux_folder = session.folder("linux-" + name)
            linux_report("--dir", linux_folder, log)
            fault = compare_pages(windows_pages[name][0], glob.glob(os.path.join(linux_folder, "*.html"))[0])
            if fault:
                print(f"compare-pages: {fault}", file=sys.stderr)
                fail(f"the page of {name}.log")
            ok(f"page of {name}.log: code page 1252, no byte-order mark, as on Linux but line 3")
        page, chart = windows_pages["20231220"]
        shutil.copy(page, os.path.join(artefacts, "windows-report.html"))
        shutil.copy(chart, os.path.join(artefacts, "windows-report.png"))

        # Fonts: drawn with no variables set, the chart is the same as with Qt
        # told outright to take the system's fonts; and that comparison can
        # fail: with no fonts at all the text is boxes and the image differs.
        def same_as(a, b):
            return session.run(["compare", "-metric", "AE", a, b, "null:"],
                               stderr=subprocess.STDOUT).stdout.strip() == "0"

        given = report_of(os.path.join(work, "fonts-given"), example, WINEQT_QPA_FONTDIR=r"C:\windows\Fonts")[1]
        if not same_as(chart, given):
            fail("the chart drawn with no variables differs from the one drawn with the system's fonts")
        none = report_of(os.path.join(work, "fonts-none"), example,
                         WINEQT_QPA_FONTDIR=winpath(session.folder("no-fonts")))[1]
        if same_as(chart, none):
            fail("the chart looks the same without any fonts: the font check sees nothing")
        ok("quintara-report draws its text in the system's fonts by itself")

        # The batch record as a PDF, under the users' Italian settings: what
        # the installed program writes says what the Linux program's says,
        # page for page, in Italian.
        pdf_windows = session.folder("pdf-windows")
        pdf_linux = session.folder("pdf-linux")
        result = wine.run(REPORT_EXE, "--pdf", "--dir", winpath(pdf_windows), winpath(example),
                          variables={"LC_ALL": "it_IT.UTF-8", "LANG": "it_IT.UTF-8"})
        if result.returncode != 0:
            fail(f"quintara-report --pdf: {result.stderr}")
        linux_report("--pdf", "--dir", pdf_linux, example, locale="it_IT.UTF-8")
        windows_pdf = os.path.join(pdf_windows, "20231220.pdf")
        linux_pdf = os.path.join(pdf_linux, "20231220.pdf")
        # The same text as record_text sees it: the log's path as each system
        # writes it and the times left out.
        texts = {}
        for side, pdf in (("windows", windows_pdf), ("linux", linux_pdf)):
            texts[side] = harness.record_text(pdf, example, winpath(example))
            if texts[side] is None:
                fail(f"pdftotext cannot read the {side} PDF")
        if texts["windows"] != texts["linux"]:
            fail("the Windows PDF's text differs from the Linux one's: "
                 + first_difference(texts["windows"], texts["linux"]))
        if hashlib.sha256(data).hexdigest() not in texts["windows"]:
            fail("the Windows PDF does not name the log's SHA-256")
        italian = harness.Texts(os.path.join(source, "translations", "quintara_it.ts"), True)
        if re.sub(r"\s+", "", italian.tr("End of record", "ReportPdf")) not in texts["windows"]:
            fail("the Windows PDF is not in Italian")
        pages = {side: harness.Pdf(pdf, work).pages for side, pdf in (("windows", windows_pdf), ("linux", linux_pdf))}
        if pages["windows"] != pages["linux"]:
            fail(f"the Windows PDF has {pages['windows']} pages, the Linux one {pages['linux']}")
        shutil.copy(windows_pdf, os.path.join(artefacts, "windows-report.pdf"))
        ok(f"quintara-report --pdf in Italian: {pages['windows']} pages with the text of the Linux PDF")

        # A full disk: wine writes a Windows program's files through the Unix
        # system, so a file size limit on the process that starts it fills the
        # disk for the installed program itself. The server that keeps the
        # prefix's registry is started first, without the limit.
        wine.command(["wineserver", "-p"])
        full = session.folder("full-disk")

        def full_disk():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (8 * 1024, 8 * 1024))

        result = wine.run(REPORT_EXE, "--dir", winpath(full), winpath(example), preexec_fn=full_disk)
        if result.returncode != 1:
            fail(f"quintara-report on a full disk ended with status {result.returncode}: {result.stderr}")
        message = result.stderr.replace("\r", "")
        for ext in ("html", "png"):
            if not re.search(r'Cannot write file "Z:.*\\~[0-9]*\.' + ext + r'"\. [^ ]', message):
                fail(f'on a full disk, no "Cannot write file" for the .{ext}: {message}')
        if os.listdir(full):
            fail(f"a full disk left {' '.join(os.listdir(full))}")
        if result.stdout:
            fail(f"on a full disk quintara-report printed {result.stdout}")
        reason = re.search(r'\.png"\. (.*)', message)
        ok(f"quintara-report on a full disk: status 1, {reason.group(1) if reason else ''} for each file, "
           "nothing left")

        # Standard output on a full disk: what was to be printed is lost,
        # which is a failure, not a success.
        def lost_output(*arguments):
            with open("/dev/full", "w") as device:
                result = wine.run(REPORT_EXE, *arguments, stdout=device)
            if result.returncode != 1:
                fail(f"quintara-report {arguments[0]} into /dev/full ended with status {result.returncode}")
            said = re.search(r"^quintara-report: (cannot write to standard output: .*)$",
                             result.stderr.replace("\r", ""), re.M)
            if not said:
                fail(f"quintara-report {arguments[0]} into /dev/full said: {result.stderr}")
            return said.group(1)

        lost_output("--summary", winpath(example))
        ok(f"quintara-report with its output lost: status 1, {lost_output('--help')}")

        # The users' Italian regional settings: the installed command's texts
        # come in the translation built into it, the system's reason in
        # Windows' own.
        def opening(context, text):
            """The Italian words before the first placeholder."""
            return italian.tr(text, context).split("%1")[0]

        in_italian = {"LANG": "it_IT.UTF-8"}
        result = wine.run(REPORT_EXE, "--bogus", variables=in_italian)
        if result.returncode != 2:
            fail(f"quintara-report --bogus in Italian ended with status {result.returncode}")
        bogus = opening("ReportOptions", "unknown option '%1'")
        if f"quintara-report: {bogus}--bogus'" not in result.stderr:
            fail(f"quintara-report --bogus in Italian said: {result.stderr}")
        result = wine.run(REPORT_EXE, "--dir", "Z:\\nonexistent\\", winpath(example), variables=in_italian)
        if result.returncode != 1:
            fail(f"quintara-report into a missing folder in Italian ended with status {result.returncode}")
        if opening("WrittenFiles", 'Cannot create file "%1". %2') + "Z:\\nonexistent\\~" not in result.stderr:
            fail(f"quintara-report into a missing folder in Italian said: {result.stderr}")
        ok(f"quintara-report in Italian: {result.stderr.splitlines()[0].rstrip()}")

        # The record checked against its log, in Italian: the log it was made
        # from passes, a copy with one byte changed does not.
        def verify_in_italian(log, wanted):
            result = wine.run(REPORT_EXE, "--verify", winpath(windows_pdf), winpath(log), variables=in_italian)
            if result.returncode != wanted:
                fail(f"quintara-report --verify on {log} ended with status {result.returncode}: "
                     f"{result.stdout}{result.stderr}")
            return result.stdout

        said = verify_in_italian(example, 0)
        if opening("RecordVerification", 'The log "%1" is the one the record was made from.') not in said:
            fail(f"quintara-report --verify in Italian said: {said}")
        changed = os.path.join(logs, "changed.log")
        with open(changed, "wb") as f:
            f.write(re.sub(rb"(?m)^#R 1 115\.0", b"#R 1 115.1", data))
        if harness.sha256_of(changed) == harness.sha256_of(example):
            fail("the changed copy of the log is not changed")
        said = verify_in_italian(changed, 1)
        ok(f"quintara-report --verify in Italian: {said.splitlines()[-1].rstrip() if said.strip() else ''}")

        # ---- The installed program's window --------------------------------
        display = harness.Display.start(session, 130, 149)
        if not display:
            fail("no virtual display could be started")
        # A window manager, as on a desktop: without one, wine sizes a
        # maximised window by guesswork, and the picture shows it cut off or
        # shrunk.
        with open(session.file("openbox.log"), "w") as log:
            manager = session.start(["openbox"], env=display.env, stdout=log, stderr=subprocess.STDOUT,
                                    stdin=subprocess.DEVNULL)
        harness.wait_until(lambda: "window id" in display.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout,
                           5)

        # Wine's desktop process keeps the screen it started with, and the
        # runs above started it with none (so 1024x768): start the session
        # afresh on this display.
        wine.command(["wineserver", "-k"])
        wine.command(["wineserver", "-w"])
        on_screen = harness.Wine(session, prefix, display=display.name)
        output = session.file("quintara.out")
        with open(output, "w") as out:
            app = on_screen.start(r"C:\Quintara\quintara.exe", winpath(example), stdout=out,
                                  stderr=subprocess.STDOUT)
        window = None
        for _ in range(120):
            window = display.named(r"^Quintara - 20231220\.log$")
            if window:
                break
            if app.poll() is not None:
                fail(f"quintara.exe ended early: {read(output)}")
            time.sleep(0.5)
        if not window:
            fail('no window with the caption "Quintara - 20231220.log"')
        ok('quintara.exe shows "Quintara - 20231220.log"')

        # The chart and the grid fill in after the caption: wait for a still
        # picture.
        shot = session.file("shot.png")
        display.settle(shot, 30, 1)
        geometry = display.xdotool("getwindowgeometry", "--shell", window).stdout
        width = re.search(r"^WIDTH=(\d+)", geometry, re.M)
        if not width or width.group(1) != "1600":
            fail(f"the window is {width.group(1) if width else 'of no'} pixels wide, "
                 "not maximised on the 1600-pixel screen")
        ok("the window opens maximised")
        kept = os.path.join(artefacts, "windows-window.png")
        if not os.path.exists(shot):
            fail("no screenshot")
        shutil.copy(shot, kept)
        colours = session.run([harness.IDENTIFY, "-format", "%k", kept]).stdout.strip()
        if not colours.isdigit() or int(colours) <= 50:
            fail(f"the screenshot holds {colours} colours: nothing drawn")
        ok(f"screenshot of the window in {kept}")

        if on_screen.run("taskkill", "/im", "quintara.exe").returncode != 0:
            fail("taskkill")
        status = harness.wait_for_exit(app, 30)
        if status != 0:
            fail(f"quintara.exe did not close when asked (status {status if status is not None else 'none'})")
        ok("quintara.exe closes when asked, with status 0")

        # Used as a user uses it, under English and under Italian regional
        # settings.
        for locale in ("C.UTF-8", "it_IT.UTF-8"):
            if session.run([sys.executable, os.path.join(HERE, "window-check.py"), prefix, source, artefacts, locale,
                            linux_report_path], env=display.env, stdout=None, stderr=None).returncode != 0:
                fail(f"the window under {locale}")
            ok(f"the window used end to end under {locale}")
        harness.stop(manager)
        harness.stop(display.process)

        # ---- Uninstall -----------------------------------------------------
        status = wine.run(r"C:\Quintara\Uninstall.exe", "/S", stdout=None, stderr=None).returncode
        if status != 0:
            fail(f"the silent uninstall ended with status {status}")
        # The uninstaller carries on from a copy of itself after the call returns.
        harness.wait_until(lambda: not os.path.exists(installed), 60, step=0.5)
        if os.path.exists(installed):
            fail(f"C:\\Quintara is still there: {sorted(os.listdir(installed))[:10]}")
        if os.path.exists(menu):
            fail("the Start-menu folder is still there")
        if wine.run("reg", "query", UNINSTALL_KEY).returncode == 0:
            fail("the uninstall entry is still there")
        ok("uninstalled: no folder, no Start-menu entries, no uninstall entry")

    checks.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
