#!/usr/bin/env python3
"""Writes tiny BMP, TGA and PCX pictures of every variant the conversion tool
reads and writes, with a known palette and known pixels, and a manifest of
what each must read back as.

    make_fixtures.py OUT_DIR

Every picture is 9 x 4 pixels: an odd width that is no multiple of 8, so
that row padding and bit packing are exercised, and 36 pixels, more than 16,
so that a 4-bit picture uses its whole palette. Pixel (x, y) has colour index
(x + 9 * y) % colours; the palette entries are chosen so that no two are the
same and none is plain grey, which shows a reader that ignores the palette.
The compressed variants hold the same pixels as the uncompressed ones, with
runs in them (the last row repeats one colour), so that both packet kinds of
each run-length scheme are read.

The manifest (manifest.json) maps each file name to its width, height, the
number of distinct colours, the ARGB value of every pixel, row by row, the
bits per pixel the file stores and the file's palette (ARGB, empty for true
colour).
"""
import json
import os
import struct
import sys

WIDTH, HEIGHT = 9, 4


def palette(colours):
    """Distinct, non-grey RGB entries."""
    if colours == 2:
        # Not black and white: a reader that assumes them is caught.
        return [(0x20, 0x40, 0x80), (0xF0, 0xC0, 0x10)]
    return [((i * 37 + 11) % 256, (i * 91 + 3) % 256, (255 - i * 53) % 256) for i in range(colours)]


def indices(colours):
    rows = []
    for y in range(HEIGHT):
        if y == HEIGHT - 1:
            # A run: one colour over the whole row.
            rows.append([1 % colours] * WIDTH)
        else:
            rows.append([(x + WIDTH * y) % colours for x in range(WIDTH)])
    return rows


def truecolour(alpha):
    """RGBA rows: distinct colours, the last row one run; alpha varies when asked."""
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            i = 5 if y == HEIGHT - 1 else x + WIDTH * y
            a = (255 - i * 7) if alpha else 255
            row.append(((i * 29 + 7) % 256, (i * 83 + 1) % 256, (i * 13 + 200) % 256, a))
        rows.append(row)
    return rows


def argb(r, g, b, a=255):
    return "%02x%02x%02x%02x" % (a, r, g, b)


def expect_indexed(colours):
    pal = palette(colours)
    rows = indices(colours)
    return [[argb(*pal[i]) for i in row] for row in rows]


def truecolour_runs(width, alpha):
    """RGBA rows in which each channel keeps its value for stretches of its
    own lengths, from 1 up to a whole run's 63 bytes, many of them at 0xC0
    and over (each such byte coded as a run of its own), so that a coded
    line mixes single bytes, short runs and long ones."""
    lengths = [1, 2, 3, 4, 5, 63, 1, 6, 7, 2, 31, 1, 4, 8]
    rows = []
    for y in range(2):
        channels = []
        for c in range(4):
            values = []
            k = c * 3 + y
            while len(values) < width:
                values += [(0xC0 + k * 17 + c * 5 + y * 3) % 256 if k % 2 else (k * 41 + c * 9) % 256] * lengths[k % len(lengths)]
                k += 1
            channels.append(values[:width])
        rows.append([(channels[0][x], channels[1][x], channels[2][x], channels[3][x] if alpha else 255)
                     for x in range(width)])
    return rows


def expect_rgba(rows):
    return [[argb(*p) for p in row] for row in rows]


def pack_bits(row, bits):
    out = bytearray()
    acc = 0
    n = 0
    for value in row:
        acc = (acc << bits) | value
        n += bits
        if n == 8:
            out.append(acc)
            acc = n = 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


# ---------------------------------------------------------------- BMP

def bmp_rle8(rows):
    out = bytearray()
    for row in rows:
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and row[x + run] == row[x] and run < 255:
                run += 1
            out += bytes([run, row[x]])
            x += run
        out += b"\x00\x00"
    out += b"\x00\x01"
    return bytes(out)


def bmp_rle4(rows):
    out = bytearray()
    for row in rows:
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and row[x + run] == row[x] and run < 255:
                run += 1
            out += bytes([run, (row[x] << 4) | row[x]])
            x += run
        out += b"\x00\x00"
    out += b"\x00\x01"
    return bytes(out)


def bmp(bits, compression=0):
    colours = 1 << bits if bits <= 8 else 0
    if colours:
        rows = indices(colours)
    else:
        rgba = truecolour(alpha=False)
    bottom_up = list(range(HEIGHT - 1, -1, -1))
    if compression == 1:
        pixels = bmp_rle8([rows[y] for y in bottom_up])
    elif compression == 2:
        pixels = bmp_rle4([rows[y] for y in bottom_up])
    else:
        stride = (WIDTH * bits + 31) // 32 * 4
        pixels = bytearray()
        for y in bottom_up:
            if colours:
                line = pack_bits(rows[y], bits)
            else:
                line = b"".join(bytes([b, g, r] + ([a] if bits == 32 else [])) for r, g, b, a in rgba[y])
            pixels += line + b"\x00" * (stride - len(line))
    table = b"".join(bytes([b, g, r, 0]) for r, g, b in palette(colours)) if colours else b""
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, bits, compression, len(pixels), 2835, 2835,
                       colours, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    expected = expect_indexed(colours) if colours else expect_rgba(rgba)
    return head + info + table + bytes(pixels), expected


# ---------------------------------------------------------------- TGA

def tga_rle(pixels, size):
    """pixels: a list of byte strings of one pixel each; packets never cross a row."""
    out = bytearray()
    for y in range(HEIGHT):
        row = pixels[y * WIDTH:(y + 1) * WIDTH]
        x = 0
        while x < WIDTH:
            run = 1
            while x + run < WIDTH and row[x + run] == row[x] and run < 128:
                run += 1
            if run > 1:
                out += bytes([0x80 | (run - 1)]) + row[x]
                x += run
                continue
            raw = 1
            while x + raw < WIDTH and raw < 128 and (x + raw + 1 >= WIDTH or row[x + raw] != row[x + raw + 1]):
                raw += 1
            out += bytes([raw - 1]) + b"".join(row[x:x + raw])
            x += raw
    return bytes(out)


def tga(kind, rle, footer=False):
    """kind: 'pal8', 'rgb24' or 'rgba32'. Rows top to bottom (descriptor bit 5).
    footer: end with the version 2 footer, which some readers insist on."""
    if kind == "pal8":
        rows = indices(256)
        pixels = [bytes([i]) for row in rows for i in row]
        cmap = b"".join(bytes([b, g, r]) for r, g, b in palette(256))
        image_type = 9 if rle else 1
        header = struct.pack("<BBBHHBHHHHBB", 0, 1, image_type, 0, 256, 24, 0, 0, WIDTH, HEIGHT, 8, 0x20)
        expected = expect_indexed(256)
    else:
        alpha = kind == "rgba32"
        rgba = truecolour(alpha)
        pixels = [bytes([b, g, r] + ([a] if alpha else [])) for row in rgba for r, g, b, a in row]
        cmap = b""
        image_type = 10 if rle else 2
        header = struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, WIDTH, HEIGHT,
                             32 if alpha else 24, 0x28 if alpha else 0x20)
        expected = expect_rgba(rgba)
    body = tga_rle(pixels, len(pixels[0])) if rle else b"".join(pixels)
    tail = struct.pack("<II18s", 0, 0, b"TRUEVISION-XFILE.\0") if footer else b""
    return header + cmap + body + tail, expected


# ---------------------------------------------------------------- PCX

def pcx_rle(line):
    out = bytearray()
    x = 0
    while x < len(line):
        run = 1
        while x + run < len(line) and line[x + run] == line[x] and run < 63:
            run += 1
        if run > 1 or line[x] >= 0xC0:
            out += bytes([0xC0 | run, line[x]])
        else:
            out.append(line[x])
        x += run
    return bytes(out)


def pcx(kind, rle=True, runs=False):
    """kind: 'bw1' (1 plane, 1 bit), 'ega4' (4 planes of 1 bit), 'pal4' (1 plane
    of 4 bits), 'pal8', 'rgb24' (3 planes), 'rgba32' (4 planes)."""
    bits, planes, colours = {"bw1": (1, 1, 2), "ega4": (1, 4, 16), "pal4": (4, 1, 16), "pal8": (8, 1, 256),
                             "rgb24": (8, 3, 0), "rgba32": (8, 4, 0)}[kind]
    # The stretches of the runs variant need lines longer than the others'.
    width = 130 if runs else WIDTH
    bytes_per_line = (width * bits + 7) // 8
    bytes_per_line += bytes_per_line % 2
    pal = palette(colours) if colours else []
    header_palette = b"".join(bytes(c) for c in pal[:16]).ljust(48, b"\x00")
    rgba = truecolour_runs(width, alpha=planes == 4) if runs else None
    height = len(rgba) if runs else HEIGHT
    header = struct.pack("<BBBBHHHHHH48sBBHHHH54s", 10, 5, 1 if rle else 0, bits, 0, 0, width - 1, height - 1,
                         72, 72, header_palette, 0, planes, bytes_per_line, 1, 0, 0, b"")
    body = bytearray()
    if colours:
        rows = indices(colours)
        expected = expect_indexed(colours)
    else:
        rgba = rgba or truecolour(alpha=planes == 4)
        expected = expect_rgba(rgba)
    for y in range(height):
        if kind == "ega4":
            line = b""
            for plane in range(4):
                line += pack_bits([(i >> plane) & 1 for i in rows[y]], 1).ljust(bytes_per_line, b"\x00")
        elif colours:
            line = pack_bits(rows[y], bits).ljust(bytes_per_line, b"\x00")
        else:
            line = b""
            for plane in range(planes):
                line += bytes(p[plane] for p in rgba[y]).ljust(bytes_per_line, b"\x00")
        if runs and rle:
            # Each plane's line alone, as the 24- and 32-bit writers code it.
            body += b"".join(pcx_rle(line[i:i + bytes_per_line]) for i in range(0, len(line), bytes_per_line))
            continue
        # Each scan line is encoded alone, as the format's writers do.
        body += pcx_rle(line) if rle else line
    if kind == "pal8":
        body += b"\x0c" + b"".join(bytes(c) for c in pal)
    return header + bytes(body), expected


FIXTURES = {
    "bmp-1bit.bmp": lambda: bmp(1),
    "bmp-4bit.bmp": lambda: bmp(4),
    "bmp-4bit-rle.bmp": lambda: bmp(4, 2),
    "bmp-8bit.bmp": lambda: bmp(8),
    "bmp-8bit-rle.bmp": lambda: bmp(8, 1),
    "bmp-24bit.bmp": lambda: bmp(24),
    "bmp-32bit.bmp": lambda: bmp(32),
    "tga-8bit.tga": lambda: tga("pal8", False),
    "tga-8bit-rle.tga": lambda: tga("pal8", True),
    "tga-24bit.tga": lambda: tga("rgb24", False),
    "tga-24bit-rle.tga": lambda: tga("rgb24", True),
    "tga-32bit.tga": lambda: tga("rgba32", False),
    "tga-32bit-rle.tga": lambda: tga("rgba32", True),
    "tga-8bit-footer.tga": lambda: tga("pal8", False, footer=True),
    "tga-24bit-footer.tga": lambda: tga("rgb24", False, footer=True),
    "tga-24bit-rle-footer.tga": lambda: tga("rgb24", True, footer=True),
    "tga-32bit-footer.tga": lambda: tga("rgba32", False, footer=True),
    "pcx-1bit.pcx": lambda: pcx("bw1"),
    "pcx-4bit-planes.pcx": lambda: pcx("ega4"),
    "pcx-4bit-packed.pcx": lambda: pcx("pal4"),
    "pcx-8bit.pcx": lambda: pcx("pal8"),
    "pcx-8bit-uncompressed.pcx": lambda: pcx("pal8", rle=False),
    "pcx-24bit.pcx": lambda: pcx("rgb24"),
    "pcx-32bit.pcx": lambda: pcx("rgba32"),
    "pcx-24bit-runs.pcx": lambda: pcx("rgb24", runs=True),
    "pcx-24bit-runs-uncompressed.pcx": lambda: pcx("rgb24", rle=False, runs=True),
    "pcx-32bit-runs.pcx": lambda: pcx("rgba32", runs=True),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    manifest = {}
    for name, make in FIXTURES.items():
        data, expected = make()
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        flat = [p for row in expected for p in row]
        bits = int(name.split("-")[1].replace("bit", "").split(".")[0])
        colours = 1 << bits if bits <= 8 else 0
        manifest[name] = {"width": len(expected[0]), "height": len(expected), "colours": len(set(flat)), "pixels": flat,
                          "bits": bits, "palette": [argb(*c) for c in palette(colours)] if colours else []}
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)


if __name__ == "__main__":
    main()
