#!/usr/bin/python3
"""Reads the version record of a Windows program (a PE file) without Windows.

    pe-version.py FILE [--expect 1.0.0.0]

Prints the fixed file and product versions and the StringFileInfo texts.
With --expect, exits 1 unless the fixed versions and the FileVersion and
ProductVersion texts all read that version.
"""
import argparse
import sys

# Debian's python3-pefile belongs to Debian's own interpreter, which the
# first line names: another python3 earlier on the PATH (pyenv, a virtual
# environment) lacks it.
try:
    import pefile
except ImportError:
    sys.exit('pe-version.py: needs the Debian package python3-pefile')


class BadFile(Exception):
    pass


def read_version(path):
    try:
        pe = pefile.PE(path, fast_load=True)
    except pefile.PEFormatError as error:
        raise BadFile(error.value)
    # Only the resources: the imports and relocations of a Qt DLL take long
    # to parse and say nothing about the version.
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY['IMAGE_DIRECTORY_ENTRY_RESOURCE']])
    if not getattr(pe, 'VS_FIXEDFILEINFO', None):
        raise BadFile('no version record')
    fixed = pe.VS_FIXEDFILEINFO[0]

    def dotted(ms, ls):
        return '%d.%d.%d.%d' % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    texts = {}
    for block in getattr(pe, 'FileInfo', [[]])[0]:
        if block.Key != b'StringFileInfo':
            continue
        for table in block.StringTable:
            for name, text in table.entries.items():
                # pefile hands the UTF-16 texts over as UTF-8.
                texts[name.decode('utf-8', 'backslashreplace')] = text.decode('utf-8', 'backslashreplace')
    return (dotted(fixed.FileVersionMS, fixed.FileVersionLS),
            dotted(fixed.ProductVersionMS, fixed.ProductVersionLS), texts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('file')
    parser.add_argument('--expect')
    arguments = parser.parse_args()
    try:
        file_version, product_version, texts = read_version(arguments.file)
    except (BadFile, OSError) as error:
        print('%s: %s' % (arguments.file, error), file=sys.stderr)
        return 1
    print('%s: file version %s, product version %s' % (arguments.file, file_version, product_version))
    for name in sorted(texts):
        print('  %s: %s' % (name, texts[name]))
    if arguments.expect:
        found = [file_version, product_version, texts.get('FileVersion'), texts.get('ProductVersion')]
        if any(version != arguments.expect for version in found):
            print('%s: expected version %s everywhere' % (arguments.file, arguments.expect), file=sys.stderr)
            return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
