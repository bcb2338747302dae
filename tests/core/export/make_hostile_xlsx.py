#!/usr/bin/env python3
"""Writes a small workbook that is hostile to a reader, as an existing file for merge tests.

  make_hostile_xlsx.py KIND FILE
  make_hostile_xlsx.py --list      the kinds, one a line

Every kind is the workbook of make_xlsx.py with its 企业列表 sheet (or styles or shared strings)
replaced. The bombs inflate to gigabytes from a megabyte or two: their deflate data is one block
repeated, each ending in a full flush, so it is made without compressing gigabytes.
"""
import os
import struct
import sys
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_xlsx  # noqa: E402

GiB = 1 << 30
MiB = 1 << 20

HEAD = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        f'<worksheet xmlns="{make_xlsx.MAIN}" xmlns:r="{make_xlsx.REL}">')
TAIL = '</worksheet>'


def sheet(rows, before=''):
    return f'{HEAD}{before}<sheetData>{rows}</sheetData>{TAIL}'


class Repeated:
    """An entry whose body is `unit` repeated `count` times, between `head` and `tail`."""

    def __init__(self, head, unit, count, tail):
        self.head, self.unit, self.count, self.tail = head, unit, count, tail


def bomb(head, unit, size, tail):
    block = unit * (MiB // len(unit))
    return Repeated(head.encode(), block, size // len(block), tail.encode())


def deflated(content):
    """(raw deflate data, crc32, size) of a str, bytes or Repeated."""
    if not isinstance(content, Repeated):
        data = content.encode() if isinstance(content, str) else content
        packer = zlib.compressobj(6, zlib.DEFLATED, -15)
        return packer.compress(data) + packer.flush(), zlib.crc32(data), len(data)
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    head = packer.compress(content.head) + packer.flush(zlib.Z_FULL_FLUSH)
    first = packer.compress(content.unit) + packer.flush(zlib.Z_FULL_FLUSH)
    again = packer.compress(content.unit) + packer.flush(zlib.Z_FULL_FLUSH)
    tail = packer.compress(content.tail) + packer.flush()
    crc = zlib.crc32(content.head)
    for _ in range(content.count):
        crc = zlib.crc32(content.unit, crc)
    crc = zlib.crc32(content.tail, crc)
    data = head + first + again * (content.count - 1) + tail
    size = len(content.head) + len(content.unit) * content.count + len(content.tail)
    return data, crc, size


def write_zip(path, files):
    """A plain ZIP archive (sizes below 4 GiB, so no ZIP64 records are needed)."""
    central = b''
    with open(path, 'wb') as out:
        for name, content in files.items():
            data, crc, size = deflated(content)
            encoded = name.encode()
            offset = out.tell()
            out.write(struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 0x800, 8, 0, 0x21, crc,
                                  len(data), size, len(encoded), 0) + encoded)
            out.write(data)
            central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 20, 20, 0x800, 8, 0, 0x21,
                                   crc, len(data), size, len(encoded), 0, 0, 0, 0, 0,
                                   offset) + encoded
        start = out.tell()
        out.write(central)
        out.write(struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, len(files), len(files),
                              len(central), start, 0))


def cells(count, row=1):
    return ''.join(f'<c r="A{row}" t="inlineStr"><is><t>x{i}</t></is></c>' for i in range(count))


KINDS = {
    # 2 GiB of blanks where the rows should be.
    'bomb-blanks': lambda: {'sheet': bomb(HEAD + '<sheetData>', b' ', 2 * GiB,
                                          '</sheetData>' + TAIL)},
    # 1 GiB of small elements that a reader passes over, one token every four bytes.
    'bomb-elements': lambda: {'sheet': bomb(HEAD + '<sheetData>', b'<x/>', GiB,
                                            '</sheetData>' + TAIL)},
    # 2 GiB of digits in one cell value.
    'bomb-value': lambda: {'sheet': bomb(HEAD + '<sheetData><row r="1"><c r="A1"><v>', b'1',
                                         2 * GiB, '</v></c></row></sheetData>' + TAIL)},
    # 10 MiB in one value: too small to count as a bomb, too large for a cell.
    'long-value': lambda: {'sheet': sheet('<row r="1"><c r="A1"><v>' + '1' * (10 * MiB) +
                                          '</v></c></row>')},
    'deep-nesting': lambda: {'sheet': sheet('<row r="1"><c r="A1" t="inlineStr"><is>' +
                                            '<x>' * 1000000 + '</x>' * 1000000 + '</is></c></row>')},
    'dimension-only': lambda: {'sheet': sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>a</t>'
                                              '</is></c></row>',
                                              '<dimension ref="A1:XFD1048576"/>')},
    'dimension-last-cell': lambda: {'sheet': sheet(
        '<row r="1048576"><c r="XFD1048576" t="inlineStr"><is><t>end</t></is></c></row>',
        '<dimension ref="A1:XFD1048576"/>')},
    'row-past-sheet': lambda: {'sheet': sheet('<row r="1048577"><c t="inlineStr"><is><t>a</t>'
                                              '</is></c></row>')},
    'row-number-overflow': lambda: {'sheet': sheet('<row r="2147483647"/><row/><row/>')},
    'rows-past-sheet-unnumbered': lambda: {'sheet': sheet('<row r="1048576"/><row/>')},
    'column-letters-overflow': lambda: {'sheet': sheet('<row r="1"><c r="AAAAAAAAAAAA1"><v>1</v>'
                                                       '</c></row>')},
    'column-past-sheet': lambda: {'sheet': sheet('<row r="1"><c r="XFE1"><v>1</v></c></row>')},
    'cell-row-negative': lambda: {'sheet': sheet('<row r="1"><c r="A-2147483648"><v>1</v></c>'
                                                 '</row>')},
    'cells-past-last-column': lambda: {'sheet': sheet('<row r="1"><c r="XFD1"><v>1</v></c>'
                                                      '<c><v>2</v></c></row>')},
    'cells-in-one-row': lambda: {'sheet': sheet('<row r="1">' + cells(20000) + '</row>')},
    'shared-index-overflow': lambda: {'sheet': sheet('<row r="1"><c r="A1" t="s"><v>2147483647'
                                                     '</v></c></row>')},
    'shared-index-negative': lambda: {'sheet': sheet('<row r="1"><c r="A1" t="s"><v>-1</v></c>'
                                                     '</row>')},
    'column-range-negative': lambda: {'sheet': sheet(
        '<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c></row>',
        '<cols><col min="-2147483648" max="3" width="9"/><col min="2" max="2147483647" '
        'width="12"/></cols>')},
    'style-index-overflow': lambda: {'sheet': sheet('<row r="1" s="2147483647" customFormat="1">'
                                                    '<c r="A1" s="2147483647"><v>1</v></c></row>')},
    'too-many-styles': lambda: {'styles': make_xlsx.STYLES.replace(
        '</fonts>', '<font><sz val="11"/></font>' * 70000 + '</fonts>')},
    'entity-expansion': lambda: {'sheet': (
        '<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">' +
        ''.join(f'<!ENTITY {chr(98 + i)} "' + ('&' + chr(97 + i) + ';') * 10 + '">'
                for i in range(9)) +
        f']><worksheet xmlns="{make_xlsx.MAIN}"><sheetData><row r="1"><c r="A1" t="inlineStr">'
        '<is><t>&j;</t></is></c></row></sheetData></worksheet>')},
    # 3 million distinct shared strings, more than are held in memory; the last one is used.
    'many-shared-strings': lambda: {
        'shared': (f'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="{make_xlsx.MAIN}">' +
                   ''.join(f'<si><t>s{i:07d}-{"abcdefgh" * 2}</t></si>' for i in range(3000000)) +
                   '</sst>'),
        'sheet': sheet('<row r="1"><c r="A1" t="s"><v>2999999</v></c><c r="B1" t="s"><v>0</v>'
                       '</c></row>')},
}


def main():
    if sys.argv[1] == '--list':
        print('\n'.join(KINDS))
        return
    kind, path = sys.argv[1], sys.argv[2]
    parts = KINDS[kind]()
    files = {}
    base = path + '.base'
    sys.argv = ['make_xlsx.py', base]
    make_xlsx.main()
    with zipfile.ZipFile(base) as archive:
        for name in archive.namelist():
            files[name] = archive.read(name)
    os.remove(base)
    targets = {'sheet': 'xl/worksheets/sheet2.xml', 'styles': 'xl/styles.xml',
               'shared': 'xl/sharedStrings.xml'}
    for part, content in parts.items():
        files[targets[part]] = content
    write_zip(path, files)


if __name__ == '__main__':
    main()
