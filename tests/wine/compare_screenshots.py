#!/usr/bin/env python3
"""Compares two screenshots of the editor pixel by pixel (8-bit RGB or RGBA
PNGs, alpha ignored) and prints how many pixels differ and by how much.
Exit status 0 when they match within the allowance, 1 otherwise.

Usage: compare_screenshots.py LINUX.png WINDOWS.png [--max-differing N] [--diff OUT.ppm]
"""
import argparse
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB/RGBA non-interlaced PNGs are compared")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("linux")
    parser.add_argument("windows")
    parser.add_argument("--max-differing", type=int, default=0)
    parser.add_argument("--diff")
    args = parser.parse_args()
    w1, h1, a = read_png(args.linux)
    w2, h2, b = read_png(args.windows)
    if (w1, h1) != (w2, h2):
        print(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
        return 1
    differing, largest = 0, 0
    for y in range(h1):
        for x in range(w1):
            d = max(abs(p - q) for p, q in zip(a[y][x], b[y][x]))
            if d:
                differing += 1
                largest = max(largest, d)
    print(f"{differing} of {w1 * h1} pixels differ (largest channel difference {largest})")
    if args.diff:
        with open(args.diff, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (w1, h1))
            for y in range(h1):
                f.write(bytes(v for x in range(w1)
                              for v in ((255, 0, 255) if a[y][x] != b[y][x] else tuple(c // 3 for c in a[y][x]))))
    return 0 if differing <= args.max_differing else 1


if __name__ == "__main__":
    sys.exit(main())
