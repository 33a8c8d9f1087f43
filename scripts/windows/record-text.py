#!/usr/bin/python3
"""Prints the text of a batch record in a form two systems' records share.

    record-text.py PDF [LEAVE_OUT...]

The characters in the order pdftotext -raw finds them, without the spaces and
line breaks, which are its guesses from the glyphs' spacing and differ with
the system's fonts; a ligature that one system's font has ("fi") counts as
its letters. Each LEAVE_OUT (the log's path as that system writes it, the
program that made the record) is taken out, and so are the times the record
was made and the log changed, with their offsets: all else is the same on
every system for the same log.
"""
import re
import subprocess
import sys
import unicodedata

if len(sys.argv) < 2:
    sys.exit('usage: record-text.py PDF [LEAVE_OUT...]')
raw = subprocess.run(['pdftotext', '-raw', sys.argv[1], '-'], check=True, capture_output=True).stdout
text = unicodedata.normalize('NFKC', re.sub(r'\s+', '', raw.decode('utf-8')))
for part in sys.argv[2:]:
    text = text.replace(re.sub(r'\s+', '', unicodedata.normalize('NFKC', part)), '')
moment = r'[0-9]{2}/[0-9]{2}/[0-9]{4}[0-9]{2}:[0-9]{2}:[0-9]{2}UTC[+-][0-9]{2}:[0-9]{2}'
sys.stdout.write(re.sub(moment, '', text))
