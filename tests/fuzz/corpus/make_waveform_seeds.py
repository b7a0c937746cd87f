#!/usr/bin/env python3
"""Writes the tiny seed files of the waveform loader fuzzers."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def write(folder, name, data):
    os.makedirs(os.path.join(here, folder), exist_ok=True)
    with open(os.path.join(here, folder, name), "wb") as f:
        f.write(data)


def wav(channels, bits, samples, data_size=None):
    body = b"".join(struct.pack("<h", s) for s in samples)
    if data_size is None:
        data_size = len(body)
    header = b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, channels, 44100, 44100 * channels * bits // 8, channels * bits // 8, bits)
    return header + b"data" + struct.pack("<I", data_size) + body


# Raw little-endian floats: a few samples, one with NaN and infinity, a stray byte.
write("waveform_raw", "ramp8", struct.pack("<8f", *[i / 8 for i in range(8)]))
write("waveform_raw", "nonfinite", struct.pack("<4f", 0.5, float("nan"), float("inf"), -0.5))
write("waveform_raw", "odd", struct.pack("<2f", 1.0, -1.0) + b"\x7f")

write("waveform_wav", "mono16", wav(1, 16, [0, 16383, 32767, -32768, -16383, 0]))
write("waveform_wav", "stereo16", wav(2, 16, [16383, 0, 0, 16383, -32768, 32767]))
write("waveform_wav", "liar", wav(1, 16, [1000, -1000], data_size=0xFFFFFFFF))
write("waveform_wav", "eightbit", wav(1, 8, [0x7f80, 0x1020]))
write("waveform_wav", "header_only", wav(2, 16, [])[:40])
