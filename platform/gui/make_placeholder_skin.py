#!/usr/bin/env python3
"""Writes stand-in skin images (correct sizes, layouts and bit depths, plain
patterns) for every skin ID that resources/ does not provide yet, so the
editor can be built and tested before the artwork exists.
Usage: make_placeholder_skin.py <resources dir> <output dir>"""
import os
import struct
import sys
import zlib

STRIP = 'strip'
# id: (width, height, layout, bits per channel)
SKIN = {
    2000: (512, 480, 'single', 8), 2001: (464, 364, 'single', 8), 2006: (80, 50, 'two', 8),
    2008: (36, 24, 'three-x', 8), 2011: (14, 14, 'single', 8), 2012: (82, 14, 'single', 8),
    2014: (44, 32, 'two', 8), 2015: (44, 32, 'two', 8), 2016: (44, 32, 'two', 8),
    2017: (66, 32, 'two', 8), 2018: (44, 48, 'three-y', 8), 2019: (44, 48, 'three-y', 8),
    2020: (5760, 45, STRIP, 16), 2021: (5376, 42, STRIP, 16), 2022: (3200, 25, STRIP, 16),
    2023: (3200, 25, STRIP, 16), 2046: (3200, 25, STRIP, 8), 2026: (3200, 25, STRIP, 16),
    2027: (3200, 25, STRIP, 16), 2028: (3200, 25, STRIP, 16), 2034: (3200, 25, STRIP, 16),
    2043: (3200, 25, STRIP, 16), 2044: (4736, 37, STRIP, 16), 2045: (3840, 30, STRIP, 16),
    2047: (5120, 40, STRIP, 16), 2048: (5120, 40, STRIP, 16), 2052: (44, 32, 'two', 8),
    2054: (16, 32, 'two', 8), 2055: (120, 32, 'two', 8), 3001: (121, 41, 'single', 8), 3002: (444, 77, 'single', 8),
    4000: (480, 95, 'single', 8), 6000: (465, 131, 'single', 8),
    2007: (44, 32, 'two', 8), 2038: (44, 32, 'two', 8), 2039: (44, 32, 'two', 8),
    2042: (44, 32, 'two', 8), 2053: (44, 32, 'two', 8), 2009: (10, 10, 'single', 8),
    2010: (58, 10, 'single', 8), 2013: (24, 36, 'single', 8),
    2024: (4736, 37, STRIP, 16), 2049: (4736, 37, STRIP, 16), 2050: (4736, 37, STRIP, 16),
    2029: (3200, 25, STRIP, 16), 2030: (3200, 25, STRIP, 16), 2031: (3200, 25, STRIP, 16),
    2032: (3200, 25, STRIP, 16), 2036: (3584, 28, STRIP, 16), 2037: (3584, 28, STRIP, 16),
    2040: (3584, 28, STRIP, 16), 2041: (3584, 28, STRIP, 16), 2051: (5760, 45, STRIP, 16),
    3000: (158, 50, 'single', 8), 5000: (580, 40, 'single', 8), 6001: (512, 30, 'single', 8),
    7000: (110, 50, 'single', 8),
}


def colour(ident):
    return ((ident * 73) % 200 + 40, (ident * 151) % 200 + 40, (ident * 37) % 200 + 40)


def pixel(ident, w, h, layout, x, y):
    r, g, b = colour(ident)
    if layout == STRIP:
        size = h
        frame = x // size
        fx, fy = x - frame * size, y
        cx = cy = (size - 1) / 2
        inside = (fx - cx) ** 2 + (fy - cy) ** 2 <= (size / 2 - 1) ** 2
        if not inside:
            return (0, 0, 0, 0)
        # A pointer whose angle follows the frame index.
        import math
        angle = math.radians(-135 + 270 * frame / 127)
        px, py = math.sin(angle), -math.cos(angle)
        dx, dy = fx - cx, fy - cy
        along = dx * px + dy * py
        across = abs(dx * py - dy * px)
        if across < 1.2 and 0 <= along <= size / 2:
            return (255, 255, 255, 255)
        return (r, g, b, 255)
    if layout == 'two':
        state = 0 if y < h // 2 else 1
        return (r // (3 - 2 * state), g // (3 - 2 * state), b // (3 - 2 * state), 255)
    if layout == 'three-y':
        part = y * 3 // h
        return ((r + 60 * part) % 256, g, b, 255)
    if layout == 'three-x':
        part = x * 3 // w
        return ((r + 60 * part) % 256, g, b, 255)
    edge = x == 0 or y == 0 or x == w - 1 or y == h - 1
    if edge:
        return (255, 255, 255, 255)
    return ((r + x // 8) % 256, (g + y // 8) % 256, b, 255)


def write_png(path, ident, w, h, layout, bits):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            p = pixel(ident, w, h, layout, x, y)
            if bits == 16:
                for c in p:
                    raw += struct.pack('>H', c * 257)
            else:
                raw += bytes(p)

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, bits, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(png)
    os.replace(tmp, path)


def main():
    resources, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for ident, (w, h, layout, bits) in sorted(SKIN.items()):
        target = os.path.join(out, '%d.png' % ident)
        if os.path.exists(os.path.join(resources, '%d.png' % ident)):
            if os.path.exists(target):
                os.remove(target)
            continue
        if not os.path.exists(target):
            write_png(target, ident, w, h, layout, bits)


if __name__ == '__main__':
    main()
