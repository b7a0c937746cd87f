#!/usr/bin/env python3
"""Composes the editor as a host would show it, from the files in resources/:
the controls page with every control at its place (all values 0, then all
values at the middle frame with buttons lit) and the About page, side by side.

Usage: python3 tools/skin/preview.py [--out build/skin-preview.png]
"""
import argparse
import math
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import system_python  # noqa: E402

system_python.require("cairo")
import cairo  # noqa: E402

PAGE_ORIGIN = (23, 64)

from layout import CONTROLS, TEXTS  # noqa: E402


def _image(cache, image_id):
    if image_id not in cache:
        cache[image_id] = cairo.ImageSurface.create_from_png(os.path.join(ROOT, "resources", f"{image_id}.png"))
    return cache[image_id]


def _blit(ctx, src, sx, sy, x, y, w, h):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.set_source_surface(src, x - sx, y - sy)
    ctx.paint()
    ctx.restore()


def _text(ctx, entry, mid):
    (l, t, r, b), align, colour, t0, t1 = entry
    s = t1 if mid else t0
    ctx.select_font_face("Liberation Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(9)
    ext = ctx.text_extents(s)
    x = l + 2 if align == "left" else (l + r) / 2 - ext.x_advance / 2
    ctx.set_source_rgb(*colour)
    ctx.move_to(x, (t + b) / 2 + 3.2)
    ctx.show_text(s)


def _t12(ctx, mid):
    (l, t, r, b) = TEXTS["T12"][0]
    ctx.rectangle(l, t, r - l, b - t)
    ctx.set_source_rgb(0, 0, 0)
    ctx.fill()
    ctx.rectangle(l + 0.5, t + 0.5, r - l - 1, b - t - 1)
    ctx.set_source_rgb(1, 1, 1)
    ctx.set_line_width(1)
    ctx.stroke()
    _text(ctx, TEXTS["T12"], mid)


def _curves(ctx, which, mid):
    drive = 4.0 if mid else 1.5
    if which == "E1":
        l, r, b, n, scale, off = 22, 108, 165, 86, 11.0, -12
        pts = [math.tanh(drive * (i / 86 - 0.5)) for i in range(n)]
    else:
        l, r, b, n, scale, off = 204, 303, 214, 99, 36.0, -37
        pts = [math.sin(math.pi * 0.5 * (j / 99 - 0.5) * 2 * (2 if mid else 1)) for j in range(n)]
    y0 = b + off
    ctx.set_line_width(1)
    x = l
    prev = (l, y0) if which == "E1" else None
    for i, p in enumerate(pts):
        y = y0 - int(p * scale)
        if which == "E2":
            tt = math.sin(math.pi * i / n)
            ctx.set_source_rgb((100 + int(155 * tt)) / 255, (40 + int(210 * tt)) / 255, (70 + int(185 * tt)) / 255)
        else:
            ctx.set_source_rgb(1, 1, 1)
        if prev:
            ctx.move_to(prev[0] + 0.5, prev[1] + 0.5)
            ctx.line_to(x + 0.5, y + 0.5)
            ctx.stroke()
        prev = (x, y)
        x += 1
    if which == "E1":
        ctx.move_to(prev[0] + 0.5, prev[1] + 0.5)
        ctx.line_to(r + 0.5, y0 + 0.5)
        ctx.stroke()


def controls_page(ctx, cache, mid):
    ctx.save()
    ctx.translate(*PAGE_ORIGIN)
    ctx.set_source_surface(_image(cache, 2001), 0, 0)
    ctx.paint()
    for item in CONTROLS:
        if len(item) == 1:
            name = item[0]
            if name in ("E1", "E2"):
                _curves(ctx, name, mid)
            elif name == "T12":
                _t12(ctx, mid)
            else:
                _text(ctx, TEXTS[name], mid)
            continue
        tag, kind, image_id, l, t, r, b = item
        img = _image(cache, image_id)
        w, h = r - l, b - t
        if kind == "knob":
            frame = 63 if mid else 0
            _blit(ctx, img, frame * img.get_height(), 0, l, t, w, h)
        elif kind == "button":
            _blit(ctx, img, 0, h if mid else 0, l, t, w, h)
        elif kind == "hrocker":
            _blit(ctx, img, 0, (2 if mid else 1) * h, l, t, w, h)
        elif kind == "vrocker":
            _blit(ctx, img, (2 if mid else 1) * w, 0, l, t, w, h)
        elif kind == "slider":
            _blit(ctx, img, 0, 0, l, t, w, h)
            handle = _image(cache, 2011)
            x = l + (34 if mid else 0)
            _blit(ctx, handle, 0, 0, x, t, 14, 14)
        elif kind == "image":
            _blit(ctx, img, 0, 0, l, t, w, h)
        elif kind == "selector":
            # The whole row at rest, then the chosen key (1x, or 8x) lit.
            _blit(ctx, img, 0, 0, l, t, w, h)
            key = w // 5
            chosen = 3 if mid else 0
            _blit(ctx, img, chosen * key, h, l + chosen * key, t, key, h)
    ctx.restore()


def about_page(ctx, cache):
    ox, oy = PAGE_ORIGIN
    for image_id, left, top in ((4000, -8, 100), (6000, 0, 170), (3002, 10, 7)):
        ctx.set_source_surface(_image(cache, image_id), ox + left, oy + top)
        ctx.paint()


def tabs(ctx, cache, selected):
    img = _image(cache, 2006)
    for i, name in enumerate(("Skarnel", "About")):
        x = 176 + 80 * i
        sel = i == selected
        _blit(ctx, img, 0, 25 if sel else 0, x, 435, 80, 25)
        ctx.select_font_face("Liberation Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(12)
        ext = ctx.text_extents(name)
        ctx.move_to(x + 40 - ext.x_advance / 2, 435 + 12.5 + 4.3)
        ctx.set_source_rgb(*((0, 0, 0) if sel else (90 / 255, 90 / 255, 90 / 255)))
        ctx.show_text(name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "skin-preview.png"))
    args = parser.parse_args()
    cache = {}
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, 3 * 512 + 2 * 8, 480)
    ctx = cairo.Context(out)
    ctx.set_source_rgb(0.5, 0.5, 0.5)
    ctx.paint()
    for panel in range(3):
        ctx.save()
        ctx.translate(panel * (512 + 8), 0)
        ctx.rectangle(0, 0, 512, 480)
        ctx.clip()
        ctx.set_source_surface(_image(cache, 2000), 0, 0)
        ctx.paint()
        if panel < 2:
            controls_page(ctx, cache, mid=panel == 1)
        else:
            about_page(ctx, cache)
        tabs(ctx, cache, 0 if panel < 2 else 1)
        ctx.restore()
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    out.write_to_png(args.out)
    print(args.out)


if __name__ == "__main__":
    main()
