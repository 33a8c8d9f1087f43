#!/usr/bin/env python3
"""Compares a report page written on Windows with the Linux page of the same log.

    compare-pages.py WINDOWS_PAGE LINUX_PAGE

The Windows page must be in code page 1252 with no byte-order mark; the
Linux page is UTF-8 (a byte-order mark is allowed). Line by line they must
say the same, a character that code page 1252 lacks being a question mark on
Windows, except line 3, which names the image: on Windows it must be a
file:/// URL of a drive path with forward slashes, naming an image that is
there (drive Z: being wine's view of the Unix root).
"""
import os
import re
import sys


def fail(message):
    print('compare-pages: ' + message, file=sys.stderr)
    sys.exit(1)


def main():
    if len(sys.argv) != 3:
        fail('usage: compare-pages.py WINDOWS_PAGE LINUX_PAGE')
    with open(sys.argv[1], 'rb') as file:
        windows = file.read()
    with open(sys.argv[2], 'rb') as file:
        linux = file.read()

    if windows.startswith(b'\xef\xbb\xbf') or windows.startswith(b'\xff\xfe') or windows.startswith(b'\xfe\xff'):
        fail('the Windows page starts with a byte-order mark')
    try:
        windows.decode('cp1252')
    except UnicodeDecodeError as error:
        fail('the Windows page is not code page 1252: %s' % error)
    if linux.startswith(b'\xef\xbb\xbf'):
        linux = linux[3:]
    linux_lines = linux.decode('utf-8').split('\r\n')
    windows_lines = windows.split(b'\r\n')
    if not windows.endswith(b'\r\n') or b'\n' in windows.replace(b'\r\n', b''):
        fail('the Windows page does not end every line with CR LF')
    if len(windows_lines) != len(linux_lines):
        fail('%d lines on Windows, %d on Linux' % (len(windows_lines), len(linux_lines)))

    for number, (ours, theirs) in enumerate(zip(windows_lines, linux_lines), start=1):
        if number == 3:
            continue
        expected = theirs.encode('cp1252', errors='replace')
        if ours != expected:
            fail('line %d differs:\n  Windows: %r\n  Linux:   %r' % (number, ours, expected))

    line3 = windows_lines[2].decode('cp1252')
    match = re.fullmatch(r'<table width=100%><tr width=100%><td width=100% align=center>'
                         r'<img src=file:///([A-Z]):(/[^\\>"]*/~(?:0|[1-9][0-9]{0,3})\.png)></td></tr>'
                         r'<tr><td align=center width=100%>', line3)
    if not match:
        fail('line 3 does not name the image as file:///<drive>:/.../~N.png: %r' % line3)
    if match.group(1) == 'Z' and not os.path.isfile(match.group(2)):
        fail('line 3 names an image that is not there: %s' % match.group(2))
    print('compare-pages: %d lines match; line 3 is %s' % (len(windows_lines) - 1, line3[line3.index('file:'):line3.index('.png') + 4]))


if __name__ == '__main__':
    main()
