#!/usr/bin/env python3
"""Reads the version record of a Windows program (a PE file) without Windows.

    pe-version.py FILE [--expect 1.0.0.0]

Prints the fixed file and product versions and the StringFileInfo texts.
With --expect, exits 1 unless the fixed versions and the FileVersion and
ProductVersion texts all read that version.
"""
import argparse
import struct
import sys

RT_VERSION = 16
FIXED_SIGNATURE = 0xFEEF04BD


class BadFile(Exception):
    pass


def u16(data, at):
    return struct.unpack_from('<H', data, at)[0]


def u32(data, at):
    return struct.unpack_from('<I', data, at)[0]


def resource_section(data):
    """The resource directory's file offset and a function that turns an RVA
    into a file offset."""
    if data[:2] != b'MZ':
        raise BadFile('no MZ header')
    pe = u32(data, 0x3C)
    if data[pe:pe + 4] != b'PE\0\0':
        raise BadFile('no PE header')
    sections = u16(data, pe + 6)
    optional_size = u16(data, pe + 20)
    optional = pe + 24
    magic = u16(data, optional)
    directories = optional + (96 if magic == 0x10B else 112)  # PE32 or PE32+
    resource_rva = u32(data, directories + 2 * 8)
    if resource_rva == 0:
        raise BadFile('no resources')
    table = optional + optional_size
    spans = []
    for i in range(sections):
        entry = table + 40 * i
        virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from('<IIII', data, entry + 8)
        spans.append((virtual_address, max(virtual_size, raw_size), raw_pointer))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise BadFile('RVA %#x lies in no section' % rva)

    return offset(resource_rva), offset


def first_entry(data, base, directory, wanted_id=None):
    """The first entry of a resource directory (or the one with wanted_id):
    (is_directory, offset relative to the resource base)."""
    named, numbered = u16(data, directory + 12), u16(data, directory + 14)
    for i in range(named + numbered):
        entry = directory + 16 + 8 * i
        name, target = u32(data, entry), u32(data, entry + 4)
        if wanted_id is not None and (name & 0x80000000 or name != wanted_id):
            continue
        return bool(target & 0x80000000), target & 0x7FFFFFFF
    raise BadFile('no resource of type %s' % wanted_id)


def version_resource(data):
    base, offset = resource_section(data)
    is_dir, at = first_entry(data, base, base, RT_VERSION)  # type
    while is_dir:                                          # name, then language
        is_dir, at = first_entry(data, base, base + at)
    rva, size = u32(data, base + at), u32(data, base + at + 4)
    start = offset(rva)
    return data[start:start + size]


def align4(at):
    return (at + 3) & ~3


def blocks(data, at, end):
    """The blocks of a version record from at to end: (key, value, children)."""
    while at + 6 <= end:
        length, value_length, kind = struct.unpack_from('<HHH', data, at)
        if length == 0:
            break
        block_end = at + length
        key_end = at + 6
        while data[key_end:key_end + 2] != b'\0\0':
            key_end += 2
        key = data[at + 6:key_end].decode('utf-16-le')
        value_at = align4(key_end + 2)
        value_bytes = value_length * 2 if kind == 1 else value_length
        value = data[value_at:value_at + value_bytes]
        children_at = align4(value_at + value_bytes)
        yield key, kind, value, (children_at, block_end)
        at = align4(block_end)


def read_version(path):
    with open(path, 'rb') as file:
        data = file.read()
    record = version_resource(data)
    (key, _, value, (children_at, end)), = list(blocks(record, 0, len(record)))[:1]
    if key != 'VS_VERSION_INFO' or len(value) < 52 or u32(value, 0) != FIXED_SIGNATURE:
        raise BadFile('no VS_FIXEDFILEINFO')
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from('<IIII', value, 8)

    def dotted(ms, ls):
        return '%d.%d.%d.%d' % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    texts = {}
    for child, _, _, (table_at, table_end) in blocks(record, children_at, end):
        if child != 'StringFileInfo':
            continue
        for _, _, _, (strings_at, strings_end) in blocks(record, table_at, table_end):
            for name, _, text, _ in blocks(record, strings_at, strings_end):
                texts[name] = text.decode('utf-16-le').rstrip('\0')
    return dotted(file_ms, file_ls), dotted(product_ms, product_ls), texts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('file')
    parser.add_argument('--expect')
    arguments = parser.parse_args()
    try:
        file_version, product_version, texts = read_version(arguments.file)
    except (BadFile, OSError, struct.error, ValueError) as error:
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
