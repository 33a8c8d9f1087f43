#!/usr/bin/env python3
"""What the end-to-end tests share, written once:

- how a test ends: a pass, a failure, or a skip when a tool it needs is
  missing, named with its Debian package;
- a session: a work folder and the processes started for the test, both
  gone however the test ends, SIGTERM from ctest's timeout included;
- the program under test started in a clean environment of the session's
  own, with a recording stand-in for the desktop's default handler, and the
  check that it wrote nothing to its home or configuration folder;
- a virtual X display, its windows, screenshots and the pixels in them;
- the locale under test with its separators, and the program's texts as the
  translation under test gives them;
- a PDF read back with poppler's tools;
- Windows programs run under wine as a user starts them.

Run as a script it does nothing; the tests import it:

    sys.path.insert(0, os.path.dirname(__file__)); import harness
"""

import collections
import dataclasses
import datetime
import html
import locale
import os
import pwd
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unicodedata
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.realpath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))

# ---------------------------------------------------------------------------
# How a test ends.


def required():
    """Whether the tools are meant to be there (CI sets CI=true; test.sh sets
    QUINTARA_E2E_REQUIRED=1): a missing tool then fails the test, since a
    skip must not pass for a green run."""
    ci = os.environ.get("CI", "")
    return (ci and ci != "false") or bool(os.environ.get("QUINTARA_E2E_REQUIRED"))


_failure_hooks = []


def on_failure(action):
    """ACTION() when the test fails, before its processes are stopped: a
    screenshot of what the screen then showed, a closing count."""
    _failure_hooks.append(action)


def _run_failure_hooks():
    while _failure_hooks:
        try:
            _failure_hooks.pop()()
        except Exception as error:  # a hook that fails must not hide the failure itself
            print(f"note: {type(error).__name__}: {error}", flush=True)


def fail(message):
    print(f"FAIL: {message}", flush=True)
    _run_failure_hooks()
    sys.exit(1)


def skip(message):
    if required():
        fail(f"{message} (required here)")
    print(f"SKIP: {message}", flush=True)
    sys.exit(77)


def note(message):
    print(message, flush=True)


class Tally:
    """Checks counted as they pass, for a run that closes with the line
    "NAME: N passed, N failed" (a failure ends it at once)."""

    def __init__(self, name):
        self.name = name
        self.passed = 0
        on_failure(lambda: print(f"{self.name}: {self.passed} passed, 1 failed", flush=True))

    def ok(self, message):
        self.passed += 1
        print(f"ok ({self.name}): {message}", flush=True)

    def fail(self, message):
        fail(f"{self.name}: {message}")

    def close(self):
        print(f"{self.name}: {self.passed} passed, 0 failed", flush=True)


class Finding(Exception):
    """What a check found wrong."""


def expect(condition, message):
    if not condition:
        raise Finding(message)


def arguments(usage, count):
    """The test's operands made absolute (the program, the source tree, the
    artefacts folder), or exit 2 with the usage when they are not COUNT."""
    if len(sys.argv) != count + 1:
        print(f"usage: {os.path.basename(sys.argv[0])} {usage}", file=sys.stderr)
        sys.exit(2)
    return [os.path.abspath(a) for a in sys.argv[1:]]


def expect_program(path):
    if not os.access(path, os.X_OK):
        fail(f"no program at {path}")


def fresh_artefacts(folder, *names):
    """FOLDER made and NAMES in it removed, their paths returned: an earlier run's file must not pass for this one's."""
    os.makedirs(folder, exist_ok=True)
    paths = [os.path.join(folder, name) for name in names]
    for path in paths:
        if os.path.exists(path):
            os.remove(path)
    return paths


# ---------------------------------------------------------------------------
# Tools, and the Debian packages that bring them.

# By full path: /usr/local/bin may hold a convert that is not ImageMagick's.
CONVERT = "/usr/bin/convert"
IMPORT = "/usr/bin/import"
IDENTIFY = "/usr/bin/identify"

PACKAGES = {
    "Xvfb": "xvfb", "xdotool": "xdotool", "xwininfo": "x11-utils", "xprop": "x11-utils",
    CONVERT: "imagemagick", IMPORT: "imagemagick", IDENTIFY: "imagemagick",
    "chromium": "chromium", "chromium-browser": "chromium",
    "pdfinfo": "poppler-utils", "pdftotext": "poppler-utils", "pdftoppm": "poppler-utils",
    "pdffonts": "poppler-utils", "qpdf": "qpdf", "java": "default-jre-headless", "sha256sum": "coreutils",
    "openbox": "openbox", "xclip": "xclip", "wine": "wine", "wineserver": "wine", "winepath": "wine",
    "x86_64-w64-mingw32-objdump": "binutils-mingw-w64-x86-64",
}

POPPLER = ("pdfinfo", "pdftotext", "pdftoppm", "pdffonts")
X11 = ("Xvfb", "xdotool", "xwininfo", CONVERT, IMPORT)


def find_tool(*commands):
    """The first of COMMANDS (names on the PATH, or full paths) that is
    there, or None."""
    for command in commands:
        if os.path.isabs(command):
            if os.access(command, os.X_OK):
                return command
        elif shutil.which(command):
            return shutil.which(command)
    return None


def require_tools(*tools):
    """Each tool a command or a full path, or a tuple of commands any one of
    which will do: skips, or fails where the tools are required, naming the
    Debian package when one is missing. Returns the paths found."""
    found = []
    for tool in tools:
        choices = tool if isinstance(tool, tuple) else (tool,)
        path = find_tool(*choices)
        if not path:
            skip(f"{choices[0]} is missing (Debian package {PACKAGES.get(choices[0], choices[0])})")
        found.append(path)
    return found


# ---------------------------------------------------------------------------
# A session: the work folder and the processes of one test.


class Stopped(SystemExit):
    """The test was told to stop (ctest's timeout sends SIGTERM)."""


def stop(process, grace=5.0):
    """Ends a process started in a session of its own, with whatever it
    started: TERM, then KILL for what is still there after GRACE seconds.
    Returns its exit status."""
    if process.poll() is None:
        for number, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, None)):
            try:
                os.killpg(process.pid, number)
            except (ProcessLookupError, PermissionError):
                # Not the leader of a group of its own: the process alone.
                try:
                    process.send_signal(number)
                except ProcessLookupError:
                    pass
            try:
                process.wait(wait)
                break
            except subprocess.TimeoutExpired:
                continue
    return process.wait()


class Session:
    """A test's work folder, with a home, configuration, runtime and
    temporary folder for the program under test, and the processes started
    for the test. However the test ends (a pass, a failure, an exception, or
    SIGTERM, SIGINT or SIGHUP), the processes are stopped and the folder is
    removed, last things first.

        with harness.Session() as session: ...
    """

    SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)

    def __init__(self, prefix="quintara-e2e."):
        self.prefix = prefix
        self.path = None
        self._undo = []
        self._handlers = {}

    def __enter__(self):
        for number in self.SIGNALS:
            self._handlers[number] = signal.signal(number, self._stopped)
        self.path = tempfile.mkdtemp(prefix=self.prefix)
        self.on_exit(shutil.rmtree, self.path, ignore_errors=True)
        self.home = self.folder("home")
        self.config = self.folder("config")
        self.runtime = self.folder("runtime", mode=0o700)
        self.tmp = self.folder("tmp")
        return self

    @staticmethod
    def _stopped(number, frame):
        print(f"FAIL: stopped by {signal.Signals(number).name}", flush=True)
        _run_failure_hooks()
        raise Stopped(1)

    def __exit__(self, *exception):
        # The clean-up is bounded: a second signal waits for it.
        for number in self.SIGNALS:
            signal.signal(number, signal.SIG_IGN)
        try:
            while self._undo:
                action, args, kwargs = self._undo.pop()
                try:
                    action(*args, **kwargs)
                except Exception as error:  # one clean-up failing must not keep the others from running
                    print(f"note: clean-up: {type(error).__name__}: {error}", flush=True)
        finally:
            for number, handler in self._handlers.items():
                signal.signal(number, handler)
        return False

    def on_exit(self, action, *args, **kwargs):
        """ACTION(*ARGS, **KWARGS) when the session ends, before what was
        asked for earlier."""
        self._undo.append((action, args, kwargs))

    def folder(self, *parts, mode=0o777):
        path = os.path.join(self.path, *parts)
        os.makedirs(path, mode=mode, exist_ok=True)
        os.chmod(path, mode & ~_umask())
        return path

    def file(self, *parts):
        return os.path.join(self.path, *parts)

    def start(self, arguments, **kwargs):
        """A process in a session of its own, stopped with whatever it started
        when the test ends, unless it was waited for."""
        process = subprocess.Popen(arguments, start_new_session=True, **kwargs)
        self.on_exit(stop, process)
        return process

    def run(self, arguments, timeout=None, text=True, **kwargs):
        """A command run to its end, its output captured unless told where to
        go; past TIMEOUT seconds it is stopped, and its status says so. The
        output goes through files, not pipes: a helper the command leaves
        running (wine's server, its desktop) holds a pipe open long after the
        command itself has ended."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            kwargs.setdefault("stdout", out)
            kwargs.setdefault("stderr", err)
            kwargs.setdefault("stdin", subprocess.DEVNULL)
            process = self.start(arguments, **kwargs)
            try:
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                stop(process)
            # Done with: the session need not stop it (a window test runs
            # thousands of such commands).
            self._undo = [entry for entry in self._undo if entry[1] != (process,)]
            captured = []
            for f in (out, err):
                f.seek(0)
                data = f.read()
                captured.append(_decoded(data) if text else data)
        return subprocess.CompletedProcess(arguments, process.returncode, *captured)

    # -- The program under test ----------------------------------------------

    def environment(self, opener=None, **variables):
        """The environment a program under test starts with: the test's own
        (its locale, its Qt platform) less a desktop's settings, with the
        session's home, configuration, runtime and temporary folders, a
        session bus that does not exist, so that nothing on a real desktop is
        reached, and OPENER first on the PATH when given."""
        env = {name: value for name, value in os.environ.items()
               if name not in ("QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                               "QT_STYLE_OVERRIDE")}
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_RUNTIME_DIR=self.runtime, TMPDIR=self.tmp,
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + self.file("no-bus"))
        if opener:
            env["PATH"] = opener.folder + os.pathsep + env.get("PATH", "")
        env.update(variables)
        return env

    def left_in(self, *folders):
        """What the program left in FOLDERS (default: its home and
        configuration folders), path by path."""
        left = []
        for folder in folders or (self.home, self.config):
            for root, dirs, files in os.walk(folder):
                left += [os.path.join(root, name) for name in dirs + files]
        return sorted(left)

    def expect_nothing_left(self, *folders, what="home or configuration folder"):
        left = self.left_in(*folders)
        if left:
            fail(f"the program left files behind in its {what}: {' '.join(left)}")


def _decoded(data):
    """Output as text: UTF-8, or else Windows-1252, which a Windows program
    under wine writes to a file or a pipe."""
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp1252", errors="replace")


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


class RecordingOpener:
    """The desktop's default handler as the program finds it on the PATH
    (xdg-open): it only notes, a line a call, what it was handed."""

    def __init__(self, session):
        self.folder = session.folder("bin")
        self.log = session.file("opened.txt")
        script = os.path.join(self.folder, "xdg-open")
        with open(script, "w") as f:
            f.write(f"#!/bin/sh\nprintf '%s\\n' \"$*\" >>{shlex.quote(self.log)}\nexit 0\n")
        os.chmod(script, 0o755)

    def calls(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return f.read().splitlines()


def wait_until(condition, seconds, step=0.1):
    """Whether CONDITION() came true within about SECONDS."""
    deadline = time.monotonic() + seconds
    while True:
        if condition():
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(step)


def sha256_of(path):
    import hashlib
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def project_version(source_dir=SOURCE_DIR):
    """The version of the project() line of the top-level CMakeLists.txt."""
    with open(os.path.join(source_dir, "CMakeLists.txt")) as f:
        match = re.search(r"^project\(Quintara VERSION ([0-9][0-9.]*)[ )]", f.read(), re.M)
    if not match:
        fail(f"no project(Quintara VERSION ...) line in {source_dir}/CMakeLists.txt")
    return match.group(1)


# ---------------------------------------------------------------------------
# A virtual X display, its windows, and pictures of them.


class Display:
    """Xvfb (1600x1000, 24 bits) on the first free display number from FIRST
    to LAST, waited for and stopped with the session. A number that turns
    out to be taken makes Xvfb quit, and the next one is tried; start()
    returns None when none starts."""

    def __init__(self, session, name, process=None):
        self.session = session
        self.name = name
        self.process = process
        self.env = dict(os.environ, DISPLAY=name)

    @classmethod
    def start(cls, session, first, last):
        log_path = session.file("xvfb.log")
        for number in range(first, last + 1):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            with open(log_path, "w") as log:
                process = session.start(["Xvfb", f":{number}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                                         "-noreset"], stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            display = cls(session, f":{number}", process)
            if wait_until(lambda: process.poll() is not None or (
                    os.path.exists(f"/tmp/.X11-unix/X{number}")
                    and display.run(["xdotool", "getdisplaygeometry"]).returncode == 0), 10):
                if process.poll() is None:
                    return display
            stop(process)
        with open(log_path) as log:
            print(log.read(), end="")
        return None

    def run(self, arguments, **kwargs):
        return self.session.run(arguments, env=kwargs.pop("env", self.env), **kwargs)

    def xdotool(self, *arguments):
        return self.run(["xdotool", *(str(a) for a in arguments)])

    def click(self, window, x, y, what):
        """A click at (X, Y) inside WINDOW, on what WHAT names."""
        if self.xdotool("mousemove", "--window", window, x, y, "click", "1").returncode != 0:
            fail(f"xdotool could not click {what}")

    def key(self, *keys, window=None):
        self.xdotool("key", *(["--window", window] if window else []), *keys)

    def type(self, text, delay=40):
        self.xdotool("type", "--delay", delay, text)

    def find(self, pattern, timeout):
        """The first visible window whose name matches PATTERN, waited for up
        to TIMEOUT seconds, or None."""
        result = self.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", pattern], timeout=timeout)
        ids = result.stdout.split() if result.returncode == 0 else []
        return int(ids[0]) if ids else None

    def named(self, pattern):
        """A window whose name matches PATTERN, shown or not, now, or None."""
        ids = self.xdotool("search", "--name", pattern).stdout.split()
        return int(ids[0]) if ids else None

    def active_window(self):
        ids = self.xdotool("getactivewindow").stdout.split()
        return int(ids[0]) if ids else None

    def window_name(self, window):
        return self.xdotool("getwindowname", window).stdout.rstrip("\n")

    def is_shown(self, window):
        return "Map State: IsViewable" in self.run(["xwininfo", "-id", str(window)]).stdout

    def shown_windows(self):
        """The windows the X server shows, top-level children of the root."""
        tree = self.run(["xwininfo", "-root", "-children"]).stdout
        ids = [int(m, 16) for m in re.findall(r"^\s+(0x[0-9a-f]+)", tree, re.M)]
        return [i for i in ids if self.is_shown(i)]

    def other_window(self, main, seconds=10):
        """A shown window other than MAIN, waited for, or None."""
        found = []
        wait_until(lambda: found.extend(w for w in self.shown_windows() if w != main) or found, seconds)
        return found[0] if found else None

    def screenshot(self, path, window="root"):
        """The screen, or one window, as a PNG at PATH; whether it was taken."""
        return self.run([IMPORT, "-window", str(window), path]).returncode == 0 and os.path.exists(path)

    def close(self, window):
        """Asks WINDOW to close as a window manager's close button does."""
        result = self.run([os.path.join(SOURCE_DIR, "scripts", "close-window.py"), str(window)])
        if result.returncode != 0:
            fail(f"could not ask the window to close: {result.stderr.strip()}")

    def settle(self, path, tries, pause, each=None):
        """Screenshots at PATH until two in a row match (EACH() before each): a window still drawing loses clicks."""
        previous = None
        for _ in range(tries):
            time.sleep(pause)
            if each:
                each()
            if not self.screenshot(path):
                continue
            current = sha256_of(path)
            if current == previous:
                break
            previous = current

    def press_return_until_closed(self, dialog):
        """Return while DIALOG shows, at most three times: a typed path's completion list takes the first."""
        # One Return more could reach the progress dialog's Cancel.
        for _ in range(3):
            if not self.is_shown(dialog):
                break
            self.key("Return")
            wait_until(lambda: not self.is_shown(dialog), 3)
        return not self.is_shown(dialog)


def wait_for_exit(process, seconds):
    """PROCESS's exit status once it has ended within SECONDS, else None."""
    try:
        return process.wait(seconds)
    except subprocess.TimeoutExpired:
        return None


class ShownProgram:
    """The program under test on DISPLAY as a user starts it, its output kept to explain a failure it caused."""

    def __init__(self, session, display, opener, arguments, cwd):
        # The xcb platform whatever ctest was run with, the recording handler
        # first on the PATH, the session's fresh home, configuration and
        # temporary folders.
        self.display = display
        self.output = session.file("quintara.log")
        with open(self.output, "w") as f:
            self.process = session.start(arguments, cwd=cwd, stdout=f, stderr=subprocess.STDOUT,
                                         stdin=subprocess.DEVNULL,
                                         env=session.environment(opener, QT_QPA_PLATFORM="xcb", DISPLAY=display.name))

    def failed(self, message):
        """Fails with MESSAGE after the program's output, which says why a program failed."""
        with open(self.output, errors="replace") as f:
            print(f.read(), end="")
        fail(message)

    def window(self, pattern, caption, seconds=20):
        """The window whose name matches PATTERN, or a failure naming CAPTION: nothing can be tested without it."""
        window = self.display.find(pattern, seconds)
        if not window:
            self.failed(f'no window named "{caption}" within {seconds} s')
        return window

    def loaded(self, path, colour, window="root"):
        """WINDOW's picture, at PATH, once over 1000 pixels are COLOUR, else None in 40 tries: the log is drawn."""
        for _ in range(40):
            if self.process.poll() is not None:
                self.failed("the program ended while loading the log")
            if self.display.screenshot(path, window):
                shot = picture(path)
                if shot.count(colour) > 1000:
                    return shot
            time.sleep(0.5)
        return None

    def close(self, window):
        """Closes WINDOW as its close button does; the program must end, with status 0, within 10 s."""
        self.display.close(window)
        status = wait_for_exit(self.process, 10)
        if status is None:
            fail("the program did not end when its window was closed")
        if status != 0:
            self.failed(f"the program ended with status {status}")


def picture(path, crop=None):
    """An image file's pixels (ImageMagick reads it), CROP being
    (x, y, width, height)."""
    arguments = [CONVERT, path]
    if crop:
        x, y, width, height = crop
        arguments += ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
    result = subprocess.run(arguments + ["-depth", "8", "ppm:-"], capture_output=True)
    if result.returncode != 0:
        raise Finding(f"{os.path.basename(path)} does not decode: {result.stderr.decode(errors='replace').strip()}")
    return Image.from_bytes(result.stdout)


# ---------------------------------------------------------------------------
# The locale under test: it decides the language and the separators.


def _locale_variable(*names):
    for name in names:
        value = os.environ.get(name, "")
        if value:
            return value
    return "C"


class RegionalFormat:
    """What the locale under test makes of numbers, as Qt's QLocale does: the
    environment's, or the one named (a program run with LC_ALL=name)."""

    def __init__(self, name=None):
        self.messages = name or _locale_variable("LC_ALL", "LC_MESSAGES", "LANG")
        self.numeric = name or _locale_variable("LC_ALL", "LC_NUMERIC", "LANG")
        self.italian = self.messages.lower().startswith("it")
        # Qt carries its own locale data: these hold when the system lacks
        # the locale. Qt's C locale groups with ",".
        decimal, group = (",", ".") if self.numeric.lower().startswith("it") else (".", ",")
        try:
            saved = locale.setlocale(locale.LC_NUMERIC)
            locale.setlocale(locale.LC_NUMERIC, self.numeric)
            conv = locale.localeconv()
            locale.setlocale(locale.LC_NUMERIC, saved)
            decimal = conv["decimal_point"] or decimal
            group = conv["thousands_sep"] or group
        except locale.Error:
            pass
        self.decimal = decimal
        self.group = group
        # The short time formats of the locales under test (C, en_US, it_IT)
        # all put ":" between hours and minutes.
        self.time_separator = ":"

    def count(self, n):
        return f"{n:,}".replace(",", self.group)

    def tenths(self, t10):
        sign = "-" if t10 < 0 else ""
        t10 = abs(t10)
        return f"{sign}{t10 // 10}{self.decimal}{t10 % 10}"

    def fixed(self, text):
        """A number as --summary prints it ("." decimals), in this locale."""
        return text.replace(".", self.decimal)

    def celsius(self, t10):
        return self.tenths(t10) + " \u00b0C"


# ---------------------------------------------------------------------------
# The texts of the PDF, as the translation under test gives them.


class Texts:
    """Qt's translate(): the .ts file's translation when the locale under
    test is Italian and the file has one, finished or not (lrelease keeps
    unfinished ones unless told -nounfinished), else the English source."""

    CONTEXTS = ("ReportPdf", "LogChart", "PdfPages", "SignOff")

    def __init__(self, ts_path, use_translation):
        self.table = {}
        self.present = os.path.exists(ts_path)
        self.use_translation = use_translation
        if not self.present:
            return
        root = ET.parse(ts_path).getroot()
        for context in root.iter("context"):
            name = context.findtext("name", "")
            for message in context.iter("message"):
                source = message.findtext("source")
                element = message.find("translation")
                if source is None or element is None:
                    continue
                if element.get("type") in ("vanished", "obsolete"):
                    continue
                text = element.text or ""
                if text:
                    self.table[(name, source, message.findtext("comment"))] = text

    def tr(self, source, context="ReportPdf", comment=None):
        """comment: the disambiguation that tells apart two messages of one
        source, as tr()'s second argument does."""
        if self.present and self.use_translation:
            return self.table.get((context, source, comment), source)
        return source

    def translated_pairs(self):
        """(English source, Italian translation) of the PDF's texts whose
        translation differs from the source."""
        return [(source, text) for (context, source, _), text in self.table.items()
                if context in self.CONTEXTS and text != source]


def fill(template, *values):
    """QString::arg with several values: %1, %2, ... replaced in one pass."""
    return re.sub(r"%(\d+)", lambda m: str(values[int(m.group(1)) - 1])
                  if 0 < int(m.group(1)) <= len(values) else m.group(0), template)


def template_regex(template, **patterns):
    """A regular expression for a translated template: literal text as it
    is, whitespace as any whitespace, %N as patterns["pN"] (a group named pN)
    or, when not given, any text."""
    out = []
    for piece in re.split(r"(%\d+)", template):
        if re.fullmatch(r"%\d+", piece):
            key = "p" + piece[1:]
            out.append(f"(?P<{key}>{patterns[key]})" if key in patterns else ".+?")
        else:
            out.append(r"\s+".join(re.escape(word) for word in piece.split(" ")))
    return "".join(out)


def squeeze(text):
    return re.sub(r"\s+", " ", text).strip()



# ---------------------------------------------------------------------------
# Commands and PDFs.


def run(arguments, **kwargs):
    return subprocess.run(arguments, capture_output=True, text=True, **kwargs)


def report_page(session, report, log, folder):
    """The page quintara-report writes of LOG into FOLDER, or a failure: the browser tests start from it."""
    os.makedirs(folder, exist_ok=True)
    result = session.run([report, "--dir", folder, log], env=session.environment())
    if result.returncode != 0:
        print(result.stderr, end="")
        fail(f"quintara-report failed on {os.path.basename(log)}")
    page = result.stdout.strip()
    if not os.path.isfile(page):
        fail(f'quintara-report printed "{page}", which is no file')
    return page


def record_maker():
    """The account and the computer the program runs as and on, as it finds them: a record names both."""
    # The effective user's entry, else $USER or $LOGNAME; the host name.
    try:
        user = pwd.getpwuid(os.geteuid()).pw_name
    except KeyError:
        user = os.environ.get("USER") or os.environ.get("LOGNAME") or ""
    return user, socket.gethostname()


def day_logs(session, source, folder, days_before, today, fail=fail):
    """Runs of one hour, DAYS_BEFORE TODAY, a log each named as the machine names it: a period to review."""
    # (name, start as the review's CSV writes it) a log, in the order of
    # DAYS_BEFORE, the Nth with the seed N; FAIL is told of a log that cannot
    # be written.
    runs = []
    for seed, days in enumerate(days_before, start=1):
        start = datetime.datetime.combine(today - datetime.timedelta(days=days), datetime.time(9, 0))
        name = start.strftime("%Y%m%d.log")
        result = session.run([sys.executable, os.path.join(source, "examples", "make_log.py"), "--hours", "1",
                              "--seed", str(seed), "--start", start.strftime("%Y-%m-%d %H:%M:%S"),
                              "-o", os.path.join(folder, name)])
        if result.returncode != 0:
            fail(f"make_log.py could not write {name}: {result.stderr}")
        runs.append((name, start.strftime("%Y-%m-%dT%H:%M:%S")))
    return runs


@dataclasses.dataclass
class Word:
    text: str
    x0: float
    y0: float
    x1: float
    y1: float

    @property
    def height(self):
        return self.y1 - self.y0


class Image:
    """A netpbm image as pdftoppm writes it: colour (P6) or grey (P5)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self._read(f.read())

    @classmethod
    def from_bytes(cls, data):
        image = cls.__new__(cls)
        image._read(data)
        return image

    def _read(self, data):
        m = re.match(rb"P([56])\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        if not m:
            raise Finding("not a netpbm image")
        self.channels = 3 if m.group(1) == b"6" else 1
        self.width, self.height = int(m.group(2)), int(m.group(3))
        self.pixels = data[m.end():]

    def at(self, x, y):
        i = (y * self.width + x) * self.channels
        return tuple(self.pixels[i:i + self.channels])

    def histogram(self, x0=0, y0=0, x1=None, y1=None):
        """How many pixels of each colour the box holds."""
        x1 = self.width if x1 is None else min(x1, self.width)
        y1 = self.height if y1 is None else min(y1, self.height)
        counts = collections.Counter()
        c = self.channels
        for y in range(max(0, y0), y1):
            row = self.pixels[(y * self.width + max(0, x0)) * c:(y * self.width + x1) * c]
            counts.update(zip(*(row[k::c] for k in range(c))))
        return counts

    def count(self, colour, box=None):
        """How many pixels of one exact colour ("#RRGGBB", or "#GG" for grey)
        the box (x0, y0, x1, y1) holds: a whole screen's in a blink, where a
        histogram would take seconds."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        x0, y0, x1, y1 = max(0, x0), max(0, y0), min(x1, self.width), min(y1, self.height)
        if x1 <= x0 or y1 <= y0:
            return 0
        c = self.channels
        if (x0, x1) == (0, self.width):
            data = self.pixels[y0 * self.width * c:y1 * self.width * c]
        else:
            data = b"".join(self.pixels[(y * self.width + x0) * c:(y * self.width + x1) * c] for y in range(y0, y1))
        target = bytes.fromhex(colour.lstrip("#"))
        # Each channel's plane becomes a byte of 1 where it matches, and the
        # planes' bits are and-ed together as big integers.
        matches = -1
        for k in range(c):
            table = bytes(1 if v == target[k] else 0 for v in range(256))
            matches &= int.from_bytes(data[k::c].translate(table), "little")
        return bin(matches).count("1")


class Pdf:
    """One PDF, read a page at a time as the checks ask: a record of a long
    run has hundreds of pages, of which the checks need a few."""

    def __init__(self, path, work):
        self.path = path
        self.work = work
        self.info_text = run(["pdfinfo", path]).stdout
        self.info = dict(re.findall(r"^([^:\n]+):\s*(.*)$", self.info_text, re.M))
        self.pages = int(self.info.get("Pages", "0"))
        self._layout, self._raw, self._words = {}, {}, {}

    def _text(self, cache, first, last, *options):
        if all(p in cache for p in range(first, last + 1)):
            return
        out = run(["pdftotext", "-f", str(first), "-l", str(last), *options, self.path, "-"]).stdout
        for p, text in zip(range(first, last + 1), out.split("\f")):
            cache[p] = text

    def prefetch(self, pages=None):
        """The text of pages (all when None), a run of consecutive pages a call:
        poppler reads the whole file's structure for each call."""
        pages = sorted(set(pages)) if pages is not None else list(range(1, self.pages + 1))
        runs = []
        for p in pages:
            if runs and runs[-1][1] == p - 1:
                runs[-1][1] = p
            else:
                runs.append([p, p])
        for first, last in runs:
            self._text(self._layout, first, last, "-layout")
            self._text(self._raw, first, last)

    def layout(self, page):
        self._text(self._layout, page, page, "-layout")
        return self._layout.get(page, "")

    def raw(self, page):
        self._text(self._raw, page, page)
        return self._raw.get(page, "")

    WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')

    def words(self, page):
        """The page's words with their boxes, in points from the top left."""
        if page not in self._words:
            out = run(["pdftotext", "-f", str(page), "-l", str(page), "-bbox", self.path, "-"]).stdout
            self._words[page] = [Word(html.unescape(m.group(5)), *(float(m.group(k)) for k in range(1, 5)))
                                 for m in self.WORD.finditer(out)]
        return self._words[page]

    def text_in(self, page, box, layout=True):
        """The text inside box (x, y, width, height, in points from the top
        left) of page, line by line."""
        x, y, width, height = (int(v) for v in box)
        out = run(["pdftotext", "-f", str(page), "-l", str(page), "-r", "72", "-x", str(x), "-y", str(y),
                   "-W", str(width), "-H", str(height), *(["-layout"] if layout else []), self.path, "-"]).stdout
        return out.split("\f")[0].splitlines()

    def render(self, page, dpi, gray=False, crop=None, smooth=True, base=None):
        """Page PAGE at DPI dots an inch, as a netpbm image at BASE.ppm (or
        .pgm for grey); without smoothing a glyph's pixels have the text's own
        colour."""
        base = base or os.path.join(self.work, "render")
        arguments = ["pdftoppm", "-r", str(dpi), "-f", str(page), "-l", str(page), "-singlefile"]
        if gray:
            arguments.append("-gray")
        if not smooth:
            arguments += ["-aa", "no", "-aaVector", "no"]
        if crop:
            x0, y0, x1, y1 = (int(round(v * dpi / 72)) for v in crop)
            arguments += ["-x", str(x0), "-y", str(y0), "-W", str(x1 - x0), "-H", str(y1 - y0)]
        result = subprocess.run(arguments + [self.path, base], capture_output=True, text=True)
        if result.returncode != 0:
            raise Finding(f"pdftoppm cannot render page {page}: {result.stderr.strip()}")
        return Image(base + (".pgm" if gray else ".ppm"))

    def metadata(self):
        return run(["pdfinfo", "-meta", self.path]).stdout


def record_text(path, *leave_out):
    """The text of a batch record in a form two systems' records share: the
    characters in the order pdftotext -raw finds them, without the spaces and
    line breaks, which are its guesses from the glyphs' spacing and differ
    with the system's fonts; a ligature that one system's font has ("fi")
    counts as its letters. Each of LEAVE_OUT (the log's path as that system
    writes it, the program that made the record) is taken out, and so are
    the times the record was made and the log changed, with their offsets:
    all else is the same on every system for the same log. None when poppler
    cannot read it."""
    result = subprocess.run(["pdftotext", "-raw", path, "-"], capture_output=True)
    if result.returncode != 0:
        return None
    text = unicodedata.normalize("NFKC", re.sub(r"\s+", "", result.stdout.decode("utf-8")))
    for part in leave_out:
        text = text.replace(re.sub(r"\s+", "", unicodedata.normalize("NFKC", part)), "")
    moment = r"[0-9]{2}/[0-9]{2}/[0-9]{4}[0-9]{2}:[0-9]{2}:[0-9]{2}UTC[+-][0-9]{2}:[0-9]{2}"
    return re.sub(moment, "", text)


# ---------------------------------------------------------------------------
# Windows programs under wine.


class Wine:
    """Windows programs run as a user starts them: no variables of ours, only
    what wine needs to find its prefix (and the screen, and the regional
    settings under test, which wine takes from the Unix locale LANGUAGE)."""

    # No .NET or Gecko: nothing here needs them, and wine would offer to fetch
    # them. No menu builder: shortcuts an installer makes stay in the prefix.
    OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d"

    def __init__(self, session, prefix, display=None, language=None):
        self.session = session
        self.prefix = prefix
        self.display = display
        self.language = language

    def environment(self, **variables):
        env = {"PATH": "/usr/bin:/bin", "HOME": os.environ.get("HOME", "/root"), "WINEPREFIX": self.prefix,
               "WINEDEBUG": "-all", "WINEDLLOVERRIDES": self.OVERRIDES}
        if self.language:
            env["LANG"] = self.language
        if self.display:
            env["DISPLAY"] = self.display
        env.update(variables)
        return env

    def run(self, *arguments, variables=None, **kwargs):
        """wine ARGUMENTS... run to its end, output captured unless told;
        VARIABLES are set for it as a user would set them."""
        return self.command(["wine", *arguments], variables, **kwargs)

    def command(self, arguments, variables=None, **kwargs):
        """Any of wine's commands (wineserver, winepath) run to its end."""
        kwargs.setdefault("cwd", self.session.path)
        return self.session.run(arguments, env=self.environment(**(variables or {})), **kwargs)

    def start(self, *arguments, variables=None, **kwargs):
        kwargs.setdefault("cwd", self.session.path)
        return self.session.start(["wine", *arguments], env=self.environment(**(variables or {})),
                                  stdin=subprocess.DEVNULL, **kwargs)

    @staticmethod
    def path(path):
        """A Unix path as a Windows program under wine sees it: Z:\\..."""
        return "Z:" + os.path.realpath(path).replace("/", "\\")

