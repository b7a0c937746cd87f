#!/usr/bin/env python3
"""Draws every skin image and writes it as resources/<ID>.png.

Usage: python3 tools/skin/generate.py [--out DIR] [--scale 1|2]
Without --scale both renderings are written: resources/<ID>.png at 1x and
resources/2x/<ID>.png at 2x (every image a view shows, twice the size).
Needs python3-cairo, python3-numpy and fonts-liberation2 (tools/install-deps.sh).
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import system_python  # noqa: E402

system_python.require("cairo", "numpy")

import about  # noqa: E402
import controls  # noqa: E402
import knob  # noqa: E402
import layout  # noqa: E402
import page  # noqa: E402
import spares  # noqa: E402
import style as st  # noqa: E402
import window  # noqa: E402
from catalogue import IMAGES, RENDERINGS, SPARES  # noqa: E402
from png_writer import write_rgba  # noqa: E402

# Knob strips: frame size comes from the catalogue; accent by section.
KNOBS = {
    2020: dict(accent=st.AMBER),                 # input volume, volume
    2021: dict(accent=st.EMBER),                 # distortion drive
    2022: dict(accent=st.EMBER),                 # sample rate
    2023: dict(accent=st.EMBER),                 # quantization
    2046: dict(accent=st.EMBER),                 # gate
    2026: dict(accent=st.AMBER),                 # bass
    2027: dict(accent=st.AMBER),                 # mid
    2028: dict(accent=st.AMBER),                 # high
    2034: dict(accent=st.AMBER, bipolar=True),   # dump (left) / expand (right)
    2043: dict(accent=st.LIME),                  # phaser feedback, rate
    2044: dict(accent=st.LIME),                  # ring mod amount, frequency, phaser depth
    2045: dict(accent=st.AMBER),                 # input and output saturation
    2047: dict(accent=st.CYAN),                  # cutoff
    2048: dict(accent=st.CYAN),                  # resonance
}
# Spare strips no view shows: the same knob without the arc's glow, which
# keeps the embedded set smaller.
SPARE_KNOBS = {
    2024: st.VIOLET, 2049: st.CYAN, 2050: st.EMBER,
    2029: st.CYAN, 2030: st.LIME, 2031: st.VIOLET, 2032: st.AMBER,
    2036: st.AMBER, 2037: st.EMBER, 2040: st.CYAN, 2041: st.LIME,
    2051: st.EMBER,
}
KNOBS.update({id_: dict(accent=accent, glow=False) for id_, accent in SPARE_KNOBS.items()})

BUILDERS = {
    2000: window.render,
    2001: page.render,
    2006: controls.tab_button,
    2008: lambda: controls.rocker_vertical(st.EMBER),
    2011: lambda: controls.slider_handle(14, st.CYAN),
    2012: lambda: controls.slider_track(82, 14, st.CYAN),
    2014: lambda: controls.command_button("LOAD"),
    2015: lambda: controls.command_button("SAVE"),
    2016: lambda: controls.command_button("RESET"),
    2017: lambda: controls.toggle_button("BYPASS", st.RED, w=66),
    2018: lambda: controls.rocker_horizontal(st.CYAN),
    2019: lambda: controls.rocker_horizontal(st.EMBER),
    2052: lambda: controls.toggle_button("LOUD", st.EMBER),
    2054: lambda: controls.led(16, st.LIME),
    2055: lambda: controls.selector_keys(["1x", "2x", "4x", "8x", "16x"], st.AMBER),
    3001: about.badge,
    3002: about.title_plate,
    4000: about.signal_flow,
    6000: about.sections,
    2007: lambda: spares.spare_key(st.AMBER),
    2038: lambda: spares.spare_key(st.CYAN),
    2039: lambda: spares.spare_key(st.LIME),
    2042: lambda: spares.spare_key(st.EMBER),
    2053: lambda: spares.spare_key(st.VIOLET),
    2009: spares.mini_handle,
    2010: spares.mini_track,
    2013: spares.three_way,
    3000: spares.logo,
    5000: spares.banner,
    6001: spares.footer,
    7000: spares.vendor_badge,
}


def check_page_labels():
    """Every text printed on the page background must stay clear of the views."""
    st.text_boxes = []
    page.render()
    boxes, st.text_boxes = st.text_boxes, None
    clashes = []
    for label, (x0, y0, x1, y1) in boxes:
        for name, (l, t, r, b) in layout.occupied():
            if x0 < r and l < x1 and y0 < b and t < y1:
                clashes.append(f"'{label}' {(x0, y0, x1, y1)} overlaps {name} {(l, t, r, b)}")
    if clashes:
        raise SystemExit("page labels collide:\n  " + "\n  ".join(sorted(set(clashes))))
    return len(boxes)


def build(image):
    if image.layout == "film":
        return knob.strip(image.height, **KNOBS[image.id])
    return BUILDERS[image.id]()


def render_all(scale, out):
    """Writes one rendering of the set; the spares only at 1x."""
    st.SCALE = scale
    images = [image for image in IMAGES if scale == 1 or image.id not in SPARES]
    os.makedirs(out, exist_ok=True)
    total = 0
    for image in images:
        surface = build(image)
        size = (surface.get_width(), surface.get_height())
        if size != (image.width * scale, image.height * scale):
            raise SystemExit(f"{image.id}: drew {size}, expected {(image.width * scale, image.height * scale)}")
        pixels = st.to_rgba(surface)
        # The higher renderings keep 8 bits: the editor draws with 8 and they
        # decode in half the time of the film strips' 16.
        depth = image.bit_depth if scale == 1 else 8
        if depth == 16:
            pixels = st.widen(pixels)
        path = os.path.join(out, f"{image.id}.png")
        write_rgba(path, pixels, depth)
        total += os.path.getsize(path)
    print(f"{scale}x: {len(images)} images, {total / 1024:.0f} KiB in {out}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "resources"),
                        help="folder of the 1x images; higher renderings go to its subfolders")
    parser.add_argument("--scale", type=int, choices=sorted(RENDERINGS))
    args = parser.parse_args()
    st.require_fonts()
    labels = check_page_labels()
    print(f"{labels} page labels clear of the views")
    for scale, folder in RENDERINGS.items():
        if args.scale in (None, scale):
            render_all(scale, os.path.join(args.out, folder) if folder else args.out)


if __name__ == "__main__":
    main()
