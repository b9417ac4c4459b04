#!/usr/bin/env python3
"""Draws data/tintwell.png, the program's 32 x 32 icon: a painter's palette
board with a thumb hole and six colour swatches, and the same pixels as
src/ui/common/appiconpixels.h, which the program is built with, so that it
shows its icon without reading a picture file. Standard library only, so the
picture can be redrawn anywhere:
python3 scripts/make-icon.py [output.png [output.h]]"""

import math
import os
import struct
import sys
import zlib

SIZE = 32
SAMPLES = 4  # per axis, for smooth edges

BOARD = (222, 184, 135)
BOARD_EDGE = (120, 84, 48)
SWATCHES = [  # centre x, centre y, radius, colour
    (9.0, 12.0, 3.6, (220, 30, 30)),
    (15.0, 7.5, 3.6, (245, 200, 20)),
    (22.0, 8.0, 3.6, (40, 170, 60)),
    (26.0, 14.5, 3.4, (30, 90, 220)),
    (24.0, 21.5, 3.4, (150, 50, 180)),
    (9.5, 20.5, 3.4, (40, 200, 210)),
]
HOLE = (16.5, 21.0, 3.0)


def inside_board(x, y):
    # A slightly tilted ellipse makes the board.
    cx, cy, rx, ry, tilt = 16.0, 15.5, 15.2, 12.6, math.radians(-12)
    dx, dy = x - cx, y - cy
    u = dx * math.cos(tilt) + dy * math.sin(tilt)
    v = -dx * math.sin(tilt) + dy * math.cos(tilt)
    return (u / rx) ** 2 + (v / ry) ** 2


def sample(x, y):
    """Colour and alpha of one sub-pixel point."""
    board = inside_board(x, y)
    if board > 1.0:
        return (0, 0, 0, 0)
    hx, hy, hr = HOLE
    if (x - hx) ** 2 + (y - hy) ** 2 <= hr * hr:
        return (0, 0, 0, 0)
    for sx, sy, r, colour in SWATCHES:
        d = math.hypot(x - sx, y - sy)
        if d <= r:
            return colour + (255,) if d <= r - 0.8 else (60, 40, 30, 255)
    if board > 0.86 or (x - hx) ** 2 + (y - hy) ** 2 <= (hr + 0.8) ** 2:
        return BOARD_EDGE + (255,)
    return BOARD + (255,)


def pixel(px, py):
    totals = [0, 0, 0, 0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            r, g, b, a = sample(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            totals[0] += r * a
            totals[1] += g * a
            totals[2] += b * a
            totals[3] += a
    alpha = totals[3]
    if alpha == 0:
        return (0, 0, 0, 0)
    return tuple(round(c / alpha) for c in totals[:3]) + (round(alpha / (SAMPLES * SAMPLES)),)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def pixel_header(rows):
    words = [(a << 24) | (r << 16) | (g << 8) | b for row in rows for (r, g, b, a) in row]
    lines = [", ".join(f"0x{word:08x}" for word in words[i:i + 8]) + "," for i in range(0, len(words), 8)]
    return ("// Drawn by scripts/make-icon.py with data/tintwell.png; redraw both with it.\n"
            "// The icon's pixels, row by row from the top, as 0xAARRGGBB (alpha not\n"
            "// premultiplied).\n"
            "#pragma once\n\n#include <cstdint>\n\nnamespace tintwell {\n\n"
            f"inline constexpr int appIconSide = {SIZE};\n"
            f"inline constexpr std::uint32_t appIconPixels[{SIZE * SIZE}] = {{\n"
            + "".join("    " + line + "\n" for line in lines)
            + "};\n\n}  // namespace tintwell\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "tintwell.png")
    header = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "src", "ui", "common", "appiconpixels.h")
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(target, "wb") as out:
        out.write(png(SIZE, SIZE, rows))
    with open(header, "w", encoding="ascii") as out:
        out.write(pixel_header(rows))


if __name__ == "__main__":
    main()
