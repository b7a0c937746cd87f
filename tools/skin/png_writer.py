"""Writes RGBA PNG files (8 or 16 bits per channel) from numpy arrays.

Our own writer rather than cairo's: cairo only writes 8-bit files, and we want
byte-for-byte reproducible output (no time or software chunks).
"""
import struct
import zlib

import numpy as np


def _chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa = np.abs(p - a)
    pb = np.abs(p - b)
    pc = np.abs(p - c)
    return np.where((pa <= pb) & (pa <= pc), a, np.where(pb <= pc, b, c))


def _filter_candidates(raw, bpp):
    """The five PNG filters applied to every row: five arrays of residual bytes."""
    h, stride = raw.shape
    cur = raw.astype(np.int32)
    up = np.vstack([np.zeros((1, stride), np.int32), cur[:-1]])
    left = np.hstack([np.zeros((h, bpp), np.int32), cur[:, :-bpp]])
    upleft = np.hstack([np.zeros((h, bpp), np.int32), up[:, :-bpp]])
    filtered = [cur, cur - left, cur - up, cur - ((left + up) >> 1), cur - _paeth(left, up, upleft)]
    return [(f & 0xFF).astype(np.uint8) for f in filtered]


def _serialise(candidates, choice):
    out = bytearray()
    for y, f in enumerate(choice):
        out.append(int(f))
        out += candidates[f][y].tobytes()
    return bytes(out)


def _compressed_image_data(raw, bpp):
    """Smallest of: one filter for all rows (best for film strips, whose frames
    repeat along each row) or the per-row filter with the least residual."""
    candidates = _filter_candidates(raw, bpp)
    h = raw.shape[0]
    scores = np.stack([np.minimum(c, 256 - c.astype(np.int32)).sum(axis=1) for c in candidates])
    choices = [scores.argmin(axis=0)] + [np.full(h, f) for f in range(5)]
    best = None
    for choice in choices:
        data = zlib.compress(_serialise(candidates, choice), 9)
        if best is None or len(data) < len(best):
            best = data
    return best


def write_rgba(path, pixels, bit_depth):
    """pixels: array (height, width, 4) of straight (not premultiplied) RGBA.

    uint8 for 8-bit files, uint16 for 16-bit files.
    """
    h, w, ch = pixels.shape
    assert ch == 4
    if bit_depth == 8:
        assert pixels.dtype == np.uint8
        raw = np.ascontiguousarray(pixels).reshape(h, w * 4)
        bpp = 4
    elif bit_depth == 16:
        assert pixels.dtype == np.uint16
        raw = np.ascontiguousarray(pixels.astype(">u2")).view(np.uint8).reshape(h, w * 8)
        bpp = 8
    else:
        raise ValueError("bit depth must be 8 or 16")
    ihdr = struct.pack(">IIBBBBB", w, h, bit_depth, 6, 0, 0, 0)
    data = _compressed_image_data(raw, bpp)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", ihdr))
        f.write(_chunk(b"IDAT", data))
        f.write(_chunk(b"IEND", b""))
