#!/usr/bin/env python3
"""Writes the small PNGs the Windows decoder checks read. Their pixels follow
the formulas in tests/wine/core/PngDecodeChecks.cpp, so the checks know what
every pixel must decode to. Run again only when the formulas change."""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(path, width, height, depth, colour, rows, extra=b""):
    raw = b"".join(b"\x00" + row for row in rows)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))
    data += extra
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


# Values whose 16-to-8 reduction tells rounding from truncation.
WORDS16 = [0x0000, 0x0080, 0x0081, 0x017F, 0x7F7F, 0x7F80, 0x807F, 0x8080, 0xFE7F, 0xFE80, 0xFFFF, 0x1234]


def rgba8(x, y):
    return ((x * 37 + y * 11) & 255, (x * 5 + y * 71) & 255, (x * 113 + 7) & 255, (255 - x * 19 - y * 3) & 255)


def rgba16(x, y):
    n = len(WORDS16)
    return tuple(WORDS16[(x + 3 * y + c * 5) % n] for c in range(4))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    w, h = 9, 4
    png(os.path.join(folder, "rgba8.png"), w, h, 8, 6,
        [bytes(v for x in range(w) for v in rgba8(x, y)) for y in range(h)])
    w, h = 12, 3
    png(os.path.join(folder, "rgba16.png"), w, h, 16, 6,
        [b"".join(struct.pack(">4H", *rgba16(x, y)) for x in range(w)) for y in range(h)])
    w, h = 12, 2
    png(os.path.join(folder, "gray16.png"), w, h, 16, 0,
        [b"".join(struct.pack(">H", WORDS16[(x + y * 5) % len(WORDS16)]) for x in range(w)) for y in range(h)])
    # Palette of four colours with falling alpha, indices (x + y) % 4.
    palette = bytes([10, 20, 30, 200, 100, 0, 0, 255, 0, 0, 255, 255])
    alpha = bytes([255, 128, 0, 7])
    w, h = 6, 2
    png(os.path.join(folder, "palette.png"), w, h, 8, 3, [bytes((x + y) % 4 for x in range(w)) for y in range(h)],
        chunk(b"PLTE", palette) + chunk(b"tRNS", alpha))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
