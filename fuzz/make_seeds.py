#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_bitmap and fuzz_version into corpus/bitmap and corpus/version:
small valid bitmaps of every depth and coding, the same broken in the ways that matter, the
program's version data, and a small executable file that carries it. Run again after changing
it; the files are kept in the repository."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bitmap(width, height, bits, compression=0, colors=None, pixels=None, header_size=40,
           masks=None, colors_used=None):
    colors = colors if colors is not None else []
    if header_size == 12:
        header = struct.pack("<IHHHH", 12, width, height, 1, bits)
        table = b"".join(struct.pack("<BBB", c & 0xFF, c >> 8 & 0xFF, c >> 16) for c in colors)
    else:
        used = len(colors) if colors_used is None else colors_used
        header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, 0,
                             2835, 2835, used, 0)
        header += b"\0" * (header_size - 40)
        header = struct.pack("<I", header_size) + header[4:]
        table = b"".join(struct.pack("<I", c) for c in colors)
    if masks:
        header += b"".join(struct.pack("<I", m) for m in masks)
    if pixels is None:
        stride = (width * bits + 31) // 32 * 4
        rows = abs(height)
        pixels = bytes((x * 37 + y * 11) & 0xFF for y in range(rows) for x in range(stride))
    body = header + table
    return b"BM" + struct.pack("<IHHI", 14 + len(body) + len(pixels), 0, 0,
                               14 + len(body)) + body + pixels


def bitmap_seeds():
    grey = [0x010101 * i for i in range(0, 256, 17)]
    rle8 = bytes([3, 1, 0, 3, 2, 4, 5, 0, 0, 0, 0, 2, 1, 1, 2, 2, 0, 1])
    rle4 = bytes([4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 0, 1])
    valid = {
        "rgb24": bitmap(3, 2, 24),
        "rgb24-topdown": bitmap(3, -2, 24),
        "rgb32": bitmap(2, 2, 32),
        "rgb16": bitmap(2, 2, 16),
        "bitfields16": bitmap(2, 2, 16, 3, masks=[0xF800, 0x07E0, 0x001F]),
        "bitfields32-v4": bitmap(2, 2, 32, 3, header_size=108,
                                 pixels=b"\x00\x00\xff\x00" * 4),
        "v5-24": bitmap(2, 1, 24, header_size=124),
        "mono": bitmap(9, 3, 1, colors=[0x000000, 0xFFFFFF]),
        "pal4": bitmap(5, 2, 4, colors=grey),
        "pal8": bitmap(3, 3, 8, colors=grey[:5]),
        "core8": bitmap(2, 2, 8, colors=grey, header_size=12),
        "rle8": bitmap(4, 3, 8, 1, colors=grey[:6], pixels=rle8),
        "rle4": bitmap(6, 2, 4, 2, colors=grey, pixels=rle4),
    }
    seeds = dict(valid)
    base = valid["pal8"]
    seeds["empty"] = b""
    seeds["cut-file-header"] = base[:9]
    seeds["cut-info-header"] = base[:30]
    seeds["cut-colour-table"] = base[:60]
    seeds["cut-pixels"] = base[:-2]
    seeds["text"] = b"This is no picture at all.\r\n"
    seeds["huge-dimensions"] = bitmap(1, 1, 24, pixels=b"\0" * 4)[:18] + \
        struct.pack("<ii", 0x7FFFFFFF, -0x7FFFFFFF) + bitmap(1, 1, 24, pixels=b"\0" * 4)[26:]
    seeds["table-past-end"] = bitmap(2, 2, 8, colors=grey[:2], colors_used=200)
    seeds["rle8-huge-black"] = bitmap(4096, 4096, 8, 1, colors=grey[:2], pixels=b"\0\1")
    seeds["offset-past-end"] = base[:10] + struct.pack("<I", 0xFFFFFF00) + base[14:]
    return seeds


def version_blob():
    def text(value):
        return value.encode("ascii") + b"\0"
    blob = b"BRVI" + struct.pack("<H", 1) + struct.pack("<8H", 3, 3, 3, 4, 3, 3, 3, 4)
    blob += struct.pack("<HHH", 1, 0x0411, 932) + struct.pack("<H", 1) + text("041103A4")
    entries = [("CompanyName", ""), ("FileVersion", "3.3.3.4"),
               ("LegalCopyright", "Copyright (C) 2002 Brenmar Project"),
               ("ProductName", "BrenmarWhois")]
    blob += struct.pack("<H", len(entries))
    for key, value in entries:
        blob += text(key) + text(value)
    return blob


def elf_with_section(name, contents):
    """A 64-bit little-endian ELF file of three sections: none, `name` and the name table."""
    names = b"\0" + name + b"\0.shstrtab\0"
    data_at = 64
    names_at = data_at + len(contents)
    table_at = (names_at + len(names) + 7) // 8 * 8
    header = b"\x7fELF" + bytes([2, 1, 1, 0]) + b"\0" * 8
    header += struct.pack("<HHIQQQIHHHHHH", 1, 62, 1, 0, 0, table_at, 0, 64, 0, 0, 64, 3, 2)

    def section(name_at, kind, offset, size):
        return struct.pack("<IIQQQQIIQQ", name_at, kind, 0, 0, offset, size, 0, 0, 1, 0)
    sections = section(0, 0, 0, 0) + section(1, 1, data_at, len(contents))
    sections += section(2 + len(name), 3, names_at, len(names))
    body = header + contents + names
    return body + b"\0" * (table_at - len(body)) + sections


def version_seeds():
    blob = version_blob()
    return {
        "program": blob,
        "cut": blob[:40],
        "no-tables": blob[:24] + struct.pack("<H", 0),
        "executable": elf_with_section(b".brenmar_version", blob),
        "executable-other-section": elf_with_section(b".data", blob),
    }


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("bitmap", bitmap_seeds())
    write("version", version_seeds())
