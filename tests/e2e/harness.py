#!/usr/bin/env python3
"""What the end-to-end tests share: how a test ends (a pass, a failure, or a
skip when a tool it needs is missing), the locale under test with its
separators, the program's texts as the translation under test gives them,
and a PDF read back with poppler's tools.

Run as a script it does nothing; the tests import it:

    sys.path.insert(0, os.path.dirname(__file__)); import harness
"""

import collections
import dataclasses
import html
import locale
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

# ---------------------------------------------------------------------------
# How a test ends.


def required():
    """Whether the tools are meant to be there (CI sets CI=true; test.sh sets
    QUINTARA_E2E_REQUIRED=1): a missing tool then fails the test, since a
    skip must not pass for a green run."""
    ci = os.environ.get("CI", "")
    return (ci and ci != "false") or bool(os.environ.get("QUINTARA_E2E_REQUIRED"))


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def skip(message):
    if required():
        fail(f"{message} (required here)")
    print(f"SKIP: {message}")
    sys.exit(77)


def require_tools(*tools):
    """Each tool as (command, Debian package): skips, or fails where the tools
    are required, when one is not on the PATH."""
    for command, package in tools:
        if not shutil.which(command):
            skip(f"{command} is missing (Debian package {package})")


POPPLER = (("pdfinfo", "poppler-utils"), ("pdftotext", "poppler-utils"), ("pdftoppm", "poppler-utils"),
           ("pdffonts", "poppler-utils"))


class Finding(Exception):
    """What a check found wrong."""


def expect(condition, message):
    if not condition:
        raise Finding(message)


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
            data = f.read()
        m = re.match(rb"P([56])\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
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

    def render(self, page, dpi, gray=False, crop=None):
        base = os.path.join(self.work, "render")
        arguments = ["pdftoppm", "-r", str(dpi), "-f", str(page), "-l", str(page), "-singlefile"]
        if gray:
            arguments.append("-gray")
        if crop:
            x0, y0, x1, y1 = (int(round(v * dpi / 72)) for v in crop)
            arguments += ["-x", str(x0), "-y", str(y0), "-W", str(x1 - x0), "-H", str(y1 - y0)]
        subprocess.run(arguments + [self.path, base], check=True)
        return Image(base + (".pgm" if gray else ".ppm"))

    def metadata(self):
        return run(["pdfinfo", "-meta", self.path]).stdout
