#!/usr/bin/env python3
"""Draws the page's icon as a PNG file: the loop, a light grey octagon (the screen's colour) on
black, with room around it for the masks a phone's launcher lays over icons.

Usage: draw_icon.py SIZE OUT.png
"""
import struct
import sys
import zlib

BACKGROUND = (0, 0, 0)
LOOP = (0xaa, 0xaa, 0xaa)


def octagon_distance(x, y):
    """How far (x, y) lies from the centre in the measure whose circles are regular octagons
    with sides facing up, down and to either side."""
    x, y = abs(x), abs(y)
    return max(x, y, (x + y) / 2 ** 0.5)


def pixels(size):
    """The rows of RGB bytes: the ring between two octagons, its edges smoothed by how much of
    each pixel it covers."""
    centre = size / 2
    outer, inner = 0.34 * size, 0.34 * size - max(2.0, size / 14)
    for row in range(size):
        line = bytearray()
        for column in range(size):
            d = octagon_distance(column + 0.5 - centre, row + 0.5 - centre)
            cover = max(0.0, min(1.0, outer - d + 0.5)) * max(0.0, min(1.0, d - inner + 0.5))
            line += bytes(round(b + (l - b) * cover) for b, l in zip(BACKGROUND, LOOP))
        yield bytes(line)


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))


def png(size):
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    raw = b"".join(b"\0" + line for line in pixels(size))  # each row unfiltered
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    size, out = int(sys.argv[1]), sys.argv[2]
    with open(out, "wb") as f:
        f.write(png(size))


if __name__ == "__main__":
    main()
