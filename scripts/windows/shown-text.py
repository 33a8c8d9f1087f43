#!/usr/bin/python3
"""Prints a text of the programs as they show it under a Unix locale.

    shown-text.py SOURCE_DIR LOCALE CONTEXT SOURCE

The translation of SOURCE in CONTEXT from SOURCE_DIR/translations/
quintara_<language>.ts, the language being LOCALE's ("it" for it_IT.UTF-8),
or SOURCE itself where there is no such file or no finished translation in
it, as the programs fall back to English.
"""
import os
import sys
import xml.etree.ElementTree as tree

if len(sys.argv) != 5:
    sys.exit('usage: shown-text.py SOURCE_DIR LOCALE CONTEXT SOURCE')
source_dir, locale, context, source = sys.argv[1:]
language = locale.split('.')[0].split('_')[0]
ts = os.path.join(source_dir, 'translations', f'quintara_{language}.ts')
shown = source
if os.path.exists(ts):
    for element in tree.parse(ts).getroot().iter('context'):
        if element.findtext('name') != context:
            continue
        for message in element.iter('message'):
            translation = message.find('translation')
            if (message.findtext('source') == source and translation is not None
                    and translation.get('type') is None and translation.text):
                shown = translation.text
print(shown)
