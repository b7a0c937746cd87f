#!/usr/bin/env python3
"""Helpers of render-check.sh, in plain Python (no third-party modules).

  signal OUT.wav FRAMES             stereo 32-bit float test signal at 44.1 kHz
  place SESSION_DIR NAME IN.wav     puts IN.wav (stereo) on the track as one
                                    region at 0 and sets the session range to it
  compare OURS.wav THEIRS.wav [TOL] the difference, after the best alignment;
                                    exit status 1 when it exceeds TOL
"""
import math
import os
import shutil
import struct
import sys
import xml.etree.ElementTree as ET

RATE = 44100  # the rate ardour7-export runs its dummy engine at
SUPERCLOCK = 282240000  # the ticks per second of Ardour 7's time positions


def write_wav(path, channels, rate=RATE):
    frames = len(channels[0])
    data = bytearray()
    for i in range(frames):
        for channel in channels:
            data += struct.pack("<f", channel[i])
    fmt = struct.pack("<HHIIHH", 3, len(channels), rate, rate * 4 * len(channels), 4 * len(channels), 32)
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        out.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        out.write(b"data" + struct.pack("<I", len(data)) + data)


def read_wav(path):
    with open(path, "rb") as f:
        blob = f.read()
    at, fmt, data = 12, None, None
    while at + 8 <= len(blob):
        tag, size = blob[at:at + 4], struct.unpack("<I", blob[at + 4:at + 8])[0]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", blob[at + 8:at + 24])
        elif tag == b"data":
            data = blob[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    kind, channels, rate, _, _, bits = fmt
    if kind == 0xFFFE:  # extensible: the sub-format decides
        kind = 3 if bits == 32 else 1
    assert kind == 3 and bits == 32, f"{path}: not 32-bit float"
    values = struct.unpack(f"<{len(data) // 4}f", data)
    return rate, [list(values[c::channels]) for c in range(channels)]


def signal(path, frames):
    # Two sines and a little deterministic noise per side, as the test host's signal.
    noise = 12345
    left, right = [], []
    for i in range(frames):
        noise = (noise * 1664525 + 1013904223) & 0xFFFFFFFF
        t = i / RATE
        r = (noise >> 8) / 16777216.0 - 0.5
        left.append(0.5 * (0.6 * math.sin(2 * math.pi * 110 * t) + 0.3 * r))
        right.append(0.5 * (0.6 * math.sin(2 * math.pi * 331 * t) - 0.3 * r))
    write_wav(path, [left, right])


def place(session_dir, name, source):
    rate, (left, right) = read_wav(source)
    assert rate == RATE
    frames = len(left)
    audio = os.path.join(session_dir, "interchange", name, "audiofiles")
    os.makedirs(audio, exist_ok=True)
    write_wav(os.path.join(audio, "input-L.wav"), [left])
    write_wav(os.path.join(audio, "input-R.wav"), [right])
    end = f"a{frames * (SUPERCLOCK // RATE)}"
    length = end + "@a0"  # a duration is written with the position it starts at

    path = os.path.join(session_dir, name + ".ardour")
    tree = ET.parse(path)
    root = tree.getroot()
    next_id = max(int(e.get("id")) for e in root.iter() if (e.get("id") or "").isdigit()) + 100
    sources = root.find("Sources")
    ids = []
    for side in ("L", "R"):
        ids.append(str(next_id))
        ET.SubElement(sources, "Source", {"name": f"input-{side}.wav", "type": "audio", "flags": "",
                                          "id": str(next_id), "captured-for": "", "take-id": "", "channel": "0",
                                          "origin": "", "gain": "1"})
        next_id += 1
    common = {"name": "input", "position": "a0", "length": length, "start": "a0", "sync-position": "a0",
              "ancestral-start": "a0", "ancestral-length": "a0@a0", "stretch": "1", "shift": "1", "muted": "0",
              "opaque": "1", "locked": "0", "video-locked": "0", "automatic": "0", "import": "0", "external": "0",
              "sync-marked": "0", "left-of-split": "0", "right-of-split": "0", "hidden": "0",
              "position-locked": "0", "valid-transients": "0", "layering-index": "0", "tags": "",
              "type": "audio", "scale-amplitude": "1", "envelope-active": "0", "default-fade-in": "0",
              "default-fade-out": "0", "fade-in-active": "0", "fade-out-active": "0", "channels": "2",
              "source-0": ids[0], "source-1": ids[1], "master-source-0": ids[0], "master-source-1": ids[1]}
    ET.SubElement(root.find("Regions"), "Region", dict(common, id=str(next_id), **{"whole-file": "1"}))
    next_id += 1
    playlist = root.find("Playlists").find("Playlist")
    ET.SubElement(playlist, "Region", dict(common, id=str(next_id), **{"whole-file": "0"}))
    next_id += 1
    locations = root.find("Locations")
    ET.SubElement(locations, "Location", {"id": str(next_id), "name": "session", "start": "a0", "end": end,
                                          "flags": "IsSessionRange", "locked": "0", "timestamp": "0", "cue": "0"})
    root.set("id-counter", str(next_id + 1))
    tree.write(path, encoding="UTF-8", xml_declaration=True)


def compare(ours_path, theirs_path):
    _, ours = read_wav(ours_path)
    _, theirs = read_wav(theirs_path)
    frames = min(len(ours[0]), len(theirs[0]))

    def difference(lag):
        worst, energy, signal_energy = 0.0, 0.0, 0.0
        for c in range(2):
            for i in range(max(0, -lag), min(frames, frames - lag)):
                d = theirs[c][i + lag] - ours[c][i]
                worst = max(worst, abs(d))
                energy += d * d
                signal_energy += ours[c][i] * ours[c][i]
        return worst, energy, signal_energy

    # Aligned renders need no search (the search costs a minute in plain Python).
    best = 0 if difference(0)[0] == 0.0 else min(range(-64, 65), key=lambda lag: difference(lag)[1])
    worst, energy, signal_energy = difference(best)
    ratio = 10 * math.log10(energy / signal_energy) if energy > 0 else float("-inf")
    def rms_db(channels):
        total = sum(x * x for channel in channels for x in channel[:frames])
        return 10 * math.log10(total / (2 * frames)) if total > 0 else float("-inf")

    print(f"levels {rms_db(ours):.2f} and {rms_db(theirs):.2f} dB RMS; "
          f"frames {frames}, best lag {best}, largest difference {worst:.3g} "
          f"({20 * math.log10(worst) if worst > 0 else float('-inf'):.1f} dBFS), "
          f"difference energy {ratio:.1f} dB below the signal")
    return worst


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "signal":
        signal(sys.argv[2], int(sys.argv[3]))
    elif command == "place":
        place(sys.argv[2], sys.argv[3], sys.argv[4])
    elif command == "compare":
        worst = compare(sys.argv[2], sys.argv[3])
        if len(sys.argv) > 4 and worst > float(sys.argv[4]):
            sys.exit(1)
    else:
        sys.exit(__doc__)
