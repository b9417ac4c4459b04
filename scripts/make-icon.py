#!/usr/bin/env python3
"""Draws every picture of the program's icon from the one description below:
a painter's palette board with a thumb hole and six colour swatches.

  data/icons/tintwell-<N>.png  N = 16, 24, 32, 48, 64, 128, 256, 512: the
                               desktop's icon theme sizes (hicolor)
  data/icons/tintwell.svg      the scalable one
  data/icons/tintwell.ico      16 to 256 in one file, for the Windows .exe
  src/ui/common/appiconpixels.h  the 32 x 32 pixels the program is built
                               with, so that it shows its icon without
                               reading a picture file

All of them come from the same shapes, so they cannot drift apart; the test
suite redraws them and compares. Standard library only, so the pictures can
be redrawn anywhere:

  python3 scripts/make-icon.py            redraw them in place
  python3 scripts/make-icon.py --check    exit 1 when a file differs from
                                          what this script draws
  python3 scripts/make-icon.py --out DIR  draw them into DIR instead
"""

import argparse
import math
import os
import struct
import sys
import tempfile
import zlib

# --- The description. Coordinates are on a 32 x 32 board, y downwards. ---

DESIGN = 32.0
BOARD = (222, 184, 135)
EDGE = (120, 84, 48)
SWATCH_RING = (60, 40, 30)
# A slightly tilted ellipse: centre x, centre y, radius x, radius y, tilt in
# degrees (negative turns it anticlockwise on screen).
BOARD_SHAPE = (16.0, 15.5, 15.2, 12.6, -12.0)
# The board's rim is the outer part of the ellipse: a point is on the rim
# when it lies outside the same ellipse shrunk by this factor.
RIM_SHRINK = math.sqrt(0.86)
HOLE = (16.5, 21.0, 3.0)  # centre x, centre y, radius; a rim of RING around it
SWATCHES = [  # centre x, centre y, radius, colour; each with a dark ring of RING
    (9.0, 12.0, 3.6, (220, 30, 30)),
    (15.0, 7.5, 3.6, (245, 200, 20)),
    (22.0, 8.0, 3.6, (40, 170, 60)),
    (26.0, 14.5, 3.4, (30, 90, 220)),
    (24.0, 21.5, 3.4, (150, 50, 180)),
    (9.5, 20.5, 3.4, (40, 200, 210)),
]
RING = 0.8

PNG_SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
ICO_SIZES = [16, 24, 32, 48, 64, 128, 256]  # 256 is the largest an .ico holds
BUILT_IN_SIZE = 32
SAMPLES = 4  # per axis and pixel, for smooth edges


def board_distance(x, y, shrink=1.0):
    """Below 1 inside the (shrunk) board ellipse."""
    cx, cy, rx, ry, tilt = BOARD_SHAPE
    t = math.radians(tilt)
    dx, dy = x - cx, y - cy
    u = dx * math.cos(t) + dy * math.sin(t)
    v = -dx * math.sin(t) + dy * math.cos(t)
    return (u / (rx * shrink)) ** 2 + (v / (ry * shrink)) ** 2


def sample(x, y):
    """Colour and alpha of one point of the board."""
    if board_distance(x, y) > 1.0:
        return (0, 0, 0, 0)
    hx, hy, hr = HOLE
    hole = math.hypot(x - hx, y - hy)
    if hole <= hr:
        return (0, 0, 0, 0)
    for sx, sy, r, colour in SWATCHES:
        d = math.hypot(x - sx, y - sy)
        if d <= r:
            return colour + (255,) if d <= r - RING else SWATCH_RING + (255,)
    if board_distance(x, y, RIM_SHRINK) > 1.0 or hole <= hr + RING:
        return EDGE + (255,)
    return BOARD + (255,)


def draw(size):
    """Rows of (r, g, b, a) pixels, alpha not premultiplied."""
    scale = DESIGN / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            totals = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = sample((px + (sx + 0.5) / SAMPLES) * scale, (py + (sy + 0.5) / SAMPLES) * scale)
                    totals[0] += r * a
                    totals[1] += g * a
                    totals[2] += b * a
                    totals[3] += a
            alpha = totals[3]
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / alpha) for c in totals[:3]) + (round(alpha / (SAMPLES * SAMPLES)),))
        rows.append(row)
    return rows


# --- The file formats. ---

def png(rows):
    height, width = len(rows), len(rows[0])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico_bitmap(rows):
    """One .ico entry as a device-independent bitmap: 32-bit BGRA from the
    bottom row up, then the 1-bit AND mask (unused when alpha is there, but
    every reader expects it)."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(v for (r, g, b, a) in row for v in (b, g, r, a)) for row in reversed(rows))
    mask_row = ((size + 31) // 32) * 4
    mask = b"".join(
        bytes(int("".join("1" if p[3] == 0 else "0" for p in row[i:i + 8]).ljust(8, "0"), 2)
              for i in range(0, size, 8)).ljust(mask_row, b"\x00")
        for row in reversed(rows))
    return header + pixels + mask


def ico(pictures):
    """An .ico of the given {size: rows}: bitmaps up to 128, PNG for 256 as
    Windows itself stores its large icons."""
    sizes = sorted(pictures)
    images = [png(pictures[s]) if s >= 256 else ico_bitmap(pictures[s]) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def svg():
    """The same shapes as paths. Holes are cut with the even-odd rule rather
    than with masks or clip paths, which not every SVG reader draws."""
    cx, cy, rx, ry, tilt = BOARD_SHAPE
    hx, hy, hr = HOLE

    def number(value):
        return f"{value:.3f}".rstrip("0").rstrip(".")

    def ellipse(shrink):
        t = math.radians(tilt)
        ax, ay = rx * shrink * math.cos(t), rx * shrink * math.sin(t)
        a, b = rx * shrink, ry * shrink
        start, end = (cx - ax, cy - ay), (cx + ax, cy + ay)
        arc = f"A{number(a)} {number(b)} {number(tilt)} 1 0"
        return (f"M{number(start[0])} {number(start[1])}{arc} {number(end[0])} {number(end[1])}"
                f"{arc} {number(start[0])} {number(start[1])}Z")

    def circle(x, y, r):
        return (f"M{number(x - r)} {number(y)}A{number(r)} {number(r)} 0 1 0 {number(x + r)} {number(y)}"
                f"A{number(r)} {number(r)} 0 1 0 {number(x - r)} {number(y)}Z")

    def colour(rgb):
        return "#%02x%02x%02x" % rgb

    paths = [
        (ellipse(1.0) + circle(hx, hy, hr), EDGE),
        (ellipse(RIM_SHRINK) + circle(hx, hy, hr + RING), BOARD),
    ]
    for sx, sy, r, fill in SWATCHES:
        paths.append((circle(sx, sy, r), SWATCH_RING))
        paths.append((circle(sx, sy, r - RING), fill))
    body = "".join(f'  <path fill="{colour(c)}" fill-rule="evenodd" d="{d}"/>\n' for d, c in paths)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!-- Drawn by scripts/make-icon.py; redraw every icon file with it. -->\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{int(DESIGN)}" height="{int(DESIGN)}" '
            f'viewBox="0 0 {int(DESIGN)} {int(DESIGN)}">\n'
            '  <title>Tintwell</title>\n' + body + "</svg>\n").encode("ascii")


def pixel_header(rows):
    size = len(rows)
    words = [(a << 24) | (r << 16) | (g << 8) | b for row in rows for (r, g, b, a) in row]
    lines = [", ".join(f"0x{word:08x}" for word in words[i:i + 8]) + "," for i in range(0, len(words), 8)]
    return ("// Drawn by scripts/make-icon.py with the pictures in data/icons; redraw them\n"
            "// all with it. The icon's pixels, row by row from the top, as 0xAARRGGBB\n"
            "// (alpha not premultiplied).\n"
            "#pragma once\n\n#include <cstdint>\n\nnamespace tintwell {\n\n"
            f"inline constexpr int appIconSide = {size};\n"
            f"inline constexpr std::uint32_t appIconPixels[{size * size}] = {{\n"
            + "".join("    " + line + "\n" for line in lines)
            + "};\n\n}  // namespace tintwell\n").encode("ascii")


def every_file():
    """{path relative to the source tree: bytes}."""
    pictures = {size: draw(size) for size in PNG_SIZES}
    files = {os.path.join("data", "icons", f"tintwell-{size}.png"): png(pictures[size]) for size in PNG_SIZES}
    files[os.path.join("data", "icons", "tintwell.svg")] = svg()
    files[os.path.join("data", "icons", "tintwell.ico")] = ico({s: pictures[s] for s in ICO_SIZES})
    files[os.path.join("src", "ui", "common", "appiconpixels.h")] = pixel_header(pictures[BUILT_IN_SIZE])
    return files


def main():
    parser = argparse.ArgumentParser(description="Draws every picture of Tintwell's icon.")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the source tree (default: this script's)")
    parser.add_argument("--out", help="write into this folder instead of the source tree")
    args = parser.parse_args()
    files = every_file()
    if args.check:
        differ = []
        for name, data in files.items():
            try:
                with open(os.path.join(args.root, name), "rb") as existing:
                    same = existing.read() == data
            except OSError:
                same = False
            if not same:
                differ.append(name)
        for name in differ:
            print(f"{name} differs from what scripts/make-icon.py draws; run it to redraw", file=sys.stderr)
        return 1 if differ else 0
    root = args.out or args.root
    for name, data in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with tempfile.NamedTemporaryFile(dir=os.path.dirname(path), delete=False) as out:
            out.write(data)
        os.replace(out.name, path)
        os.chmod(path, 0o644)
    return 0


if __name__ == "__main__":
    sys.exit(main())
