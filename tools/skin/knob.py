"""Film-strip knobs: 128 frames of a metal knob whose pointer and lit arc
follow the value (frame k shows the value k / 127)."""
import math

import cairo

from catalogue import FILM_FRAMES
import style as st

START = math.radians(135)          # value 0: pointing down-left
SWEEP = math.radians(270)          # to value 1: pointing down-right
TOP = math.radians(270)            # centre of a bipolar knob


def _angle(value):
    return START + SWEEP * value


def draw(ctx, size, value, accent, bipolar=False, cap=(0.30, 0.31, 0.33), glow=True):
    c = size / 2.0
    arc_w = max(2.0, size * 0.075)
    # Big knobs keep a little air at the frame's edge for the labels beside them.
    margin = 0.9 + max(0.0, size - 30) * 0.1
    r_arc = c - margin - arc_w / 2
    r_body = r_arc - arc_w / 2 - max(1.2, size * 0.04)
    a = _angle(value)

    # Scale track, then the lit part of it with a soft glow.
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.set_line_width(arc_w)
    st.rgb(ctx, (0.05, 0.05, 0.055))
    ctx.arc(c, c, r_arc, START, START + SWEEP)
    ctx.stroke()
    lo, hi = (min(TOP, a), max(TOP, a)) if bipolar else (START, a)
    if hi - lo > 1e-4:
        if glow:
            ctx.set_line_width(arc_w + 1.6)
            st.rgb(ctx, accent, 0.28)
            ctx.arc(c, c, r_arc, lo, hi)
            ctx.stroke()
        ctx.set_line_width(arc_w - 0.4)
        st.rgb(ctx, accent)
        ctx.arc(c, c, r_arc, lo, hi)
        ctx.stroke()
    if bipolar:
        st.rgb(ctx, st.mix(accent, (1, 1, 1), 0.5))
        ctx.set_line_width(1.0)
        ctx.move_to(c, c - r_arc - arc_w / 2)
        ctx.line_to(c, c - r_arc + arc_w / 2)
        ctx.stroke()

    # Body: shadow, knurled skirt, domed cap.
    ctx.arc(c, c + max(0.8, size * 0.03), r_body + 0.3, 0, 2 * math.pi)
    st.rgb(ctx, (0, 0, 0), 0.6)
    ctx.fill()
    skirt = cairo.LinearGradient(0, c - r_body, 0, c + r_body)
    skirt.add_color_stop_rgb(0, 0.42, 0.43, 0.45)
    skirt.add_color_stop_rgb(1, 0.11, 0.11, 0.12)
    ctx.arc(c, c, r_body, 0, 2 * math.pi)
    ctx.set_source(skirt)
    ctx.fill()
    teeth = 24 if size >= 35 else 16
    ctx.set_line_width(0.8)
    for i in range(teeth):
        t = 2 * math.pi * i / teeth
        st.rgb(ctx, (0, 0, 0), 0.35)
        ctx.move_to(c + math.cos(t) * r_body * 0.86, c + math.sin(t) * r_body * 0.86)
        ctx.line_to(c + math.cos(t) * r_body, c + math.sin(t) * r_body)
        ctx.stroke()
    r_cap = r_body * 0.76
    dome = cairo.RadialGradient(c - r_cap * 0.35, c - r_cap * 0.45, r_cap * 0.05, c, c, r_cap)
    dome.add_color_stop_rgb(0, *st.mix(cap, (1, 1, 1), 0.30))
    dome.add_color_stop_rgb(0.7, *cap)
    dome.add_color_stop_rgb(1, *st.mix(cap, (0, 0, 0), 0.35))
    ctx.arc(c, c, r_cap, 0, 2 * math.pi)
    ctx.set_source(dome)
    ctx.fill_preserve()
    ctx.set_line_width(0.8)
    st.rgb(ctx, (0, 0, 0), 0.5)
    ctx.stroke()

    # Pointer: a light line from the cap's middle to the skirt's edge.
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    pw = max(1.4, size * 0.055)
    dx, dy = math.cos(a), math.sin(a)
    ctx.set_line_width(pw + 1.0)
    st.rgb(ctx, (0, 0, 0), 0.45)
    ctx.move_to(c + dx * r_body * 0.30, c + dy * r_body * 0.30)
    ctx.line_to(c + dx * (r_body - 0.6), c + dy * (r_body - 0.6))
    ctx.stroke()
    ctx.set_line_width(pw)
    st.rgb(ctx, (0.96, 0.96, 0.94))
    ctx.move_to(c + dx * r_body * 0.30, c + dy * r_body * 0.30)
    ctx.line_to(c + dx * (r_body - 0.6), c + dy * (r_body - 0.6))
    ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)


def strip(size, accent, bipolar=False, cap=(0.30, 0.31, 0.33), glow=True):
    s, ctx = st.surface(size * FILM_FRAMES, size)
    for k in range(FILM_FRAMES):
        ctx.save()
        ctx.rectangle(k * size, 0, size, size)
        ctx.clip()
        ctx.translate(k * size, 0)
        draw(ctx, size, k / (FILM_FRAMES - 1), accent, bipolar, cap, glow)
        ctx.restore()
    return s
