"""Buttons, LEDs, rockers, the slider and the tab button.

Two-state images hold the "off" face in the upper half and the "on" (or
pressed) face in the lower half; rockers hold rest and both pressed halves.
"""
import math

import cairo

import style as st


def _key(ctx, x0, y0, x1, y1, pressed, r=2.5):
    """A rectangular push key seen from the front."""
    st.rounded(ctx, x0 + 0.5, y0 + 0.5, x1 - 0.5, y1 - 0.5, r)
    st.rgb(ctx, (0.02, 0.02, 0.025))
    ctx.fill()
    inset = 1.5 if pressed else 1.0
    top, bottom = ((0.20, 0.205, 0.215), (0.25, 0.255, 0.27)) if pressed else \
                  ((0.38, 0.39, 0.41), (0.22, 0.225, 0.24))
    st.rounded(ctx, x0 + inset, y0 + inset, x1 - inset, y1 - inset, r - 0.5)
    ctx.set_source(st.vgradient(y0, y1, top, bottom))
    ctx.fill()
    if not pressed:
        st.hline(ctx, x0 + 2.5, x1 - 2.5, y0 + 1.5, (0.62, 0.63, 0.66), 0.55)


def _glow_text(ctx, s, cx, baseline, size, colour, lit, **kw):
    if lit:
        for dx, dy in ((-0.6, 0), (0.6, 0), (0, -0.6), (0, 0.6)):
            st.text(ctx, s, cx + dx, baseline + dy, size, colour, alpha=0.35, **kw)
        st.text(ctx, s, cx, baseline, size, st.mix(colour, (1, 1, 1), 0.35), **kw)
    else:
        st.text(ctx, s, cx, baseline, size, st.LABEL, **kw)


def command_button(label, w=44, h=16):
    """Momentary key: upper half at rest, lower half while the command runs."""
    s, ctx = st.surface(w, 2 * h)
    for state in (0, 1):
        y = state * h
        _key(ctx, 0, y, w, y + h, pressed=bool(state))
        _glow_text(ctx, label, w / 2 + (0.5 if state else 0), y + h / 2 + 3.0 + (0.5 if state else 0),
                   7.0, st.AMBER, lit=bool(state))
    return s


def toggle_button(label, accent, w=44, h=16):
    """Latching key with a lamp stripe: dark when off, lit when on."""
    s, ctx = st.surface(w, 2 * h)
    for state in (0, 1):
        y = state * h
        _key(ctx, 0, y, w, y + h, pressed=bool(state))
        lamp_x0, lamp_x1 = 4, 8
        st.rounded(ctx, lamp_x0, y + 4, lamp_x1, y + h - 4, 1)
        if state:
            ctx.set_source_rgba(*accent, 0.35)
            st.rounded(ctx, lamp_x0 - 1, y + 3, lamp_x1 + 1, y + h - 3, 1.5)
            ctx.fill()
            st.rounded(ctx, lamp_x0, y + 4, lamp_x1, y + h - 4, 1)
            st.rgb(ctx, st.mix(accent, (1, 1, 1), 0.25))
        else:
            st.rgb(ctx, st.mix(accent, (0, 0, 0), 0.75))
        ctx.fill()
        cx = (lamp_x1 + w) / 2 + 0.5
        _glow_text(ctx, label, cx + (0.5 if state else 0), y + h / 2 + 3.0 + (0.5 if state else 0),
                   7.0, accent, lit=bool(state))
    return s


def selector_keys(labels, accent, key_w=24, h=16):
    """A row of adjoining keys, one of which is chosen: the upper half shows
    every key at rest, the lower half every key lit; the editor shows each
    key from the half its state asks for."""
    s, ctx = st.surface(key_w * len(labels), 2 * h)
    for state in (0, 1):
        y = state * h
        for i, label in enumerate(labels):
            x = i * key_w
            _key(ctx, x, y, x + key_w, y + h, pressed=bool(state), r=2.0)
            # Larger and regular rather than the keys' 7 px bold: at 1x the
            # bold digits of "16x" and "8x" fill their counters and read as
            # "10x" and "0x".
            _glow_text(ctx, label, x + key_w / 2 + (0.5 if state else 0), y + h / 2 + 4.0 + (0.5 if state else 0),
                       10.0, accent, lit=bool(state), bold=False, tracking=0.1)
    return s


def led(size=16, colour=st.LIME):
    """Section switch: a round lamp in a bezel, off above, lit below."""
    s, ctx = st.surface(size, 2 * size)
    c = size / 2
    for state in (0, 1):
        cy = state * size + c
        ctx.arc(c, cy + 0.5, c - 0.5, 0, 2 * math.pi)
        st.rgb(ctx, (0, 0, 0), 0.6)
        ctx.fill()
        bezel = cairo.LinearGradient(0, cy - c, 0, cy + c)
        bezel.add_color_stop_rgb(0, 0.50, 0.51, 0.53)
        bezel.add_color_stop_rgb(1, 0.14, 0.14, 0.15)
        ctx.arc(c, cy, c - 1, 0, 2 * math.pi)
        ctx.set_source(bezel)
        ctx.fill()
        r = c - 3.2
        lens = cairo.RadialGradient(c - r * 0.3, cy - r * 0.35, r * 0.1, c, cy, r)
        if state:
            lens.add_color_stop_rgb(0, *st.mix(colour, (1, 1, 1), 0.75))
            lens.add_color_stop_rgb(0.5, *colour)
            lens.add_color_stop_rgb(1, *st.mix(colour, (0, 0, 0), 0.35))
        else:
            dark = st.mix(colour, (0, 0, 0), 0.78)
            lens.add_color_stop_rgb(0, *st.mix(dark, (1, 1, 1), 0.25))
            lens.add_color_stop_rgb(1, *st.mix(dark, (0, 0, 0), 0.4))
        ctx.arc(c, cy, r, 0, 2 * math.pi)
        ctx.set_source(lens)
        ctx.fill()
        ctx.arc(c, cy, r, 0, 2 * math.pi)
        ctx.set_line_width(0.8)
        st.rgb(ctx, (0, 0, 0), 0.7)
        ctx.stroke()
    return s


def triangle(ctx, cx, cy, size, direction):
    """direction: 'left', 'right', 'up' or 'down'."""
    h = size / 2
    pts = {
        "left": [(cx - h, cy), (cx + h * 0.8, cy - h), (cx + h * 0.8, cy + h)],
        "right": [(cx + h, cy), (cx - h * 0.8, cy - h), (cx - h * 0.8, cy + h)],
        "up": [(cx, cy - h), (cx - h, cy + h * 0.8), (cx + h, cy + h * 0.8)],
        "down": [(cx, cy + h), (cx - h, cy - h * 0.8), (cx + h, cy - h * 0.8)],
    }[direction]
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    ctx.fill()


def _rocker_face(ctx, x0, y0, w, h, pressed, horizontal, accent):
    """pressed: -1 (left/upper half), 0 (rest), +1 (right/lower half)."""
    x1, y1 = x0 + w, y0 + h
    st.rounded(ctx, x0 + 0.5, y0 + 0.5, x1 - 0.5, y1 - 0.5, 2.5)
    st.rgb(ctx, (0.02, 0.02, 0.025))
    ctx.fill()
    halves = ([(x0 + 1, y0 + 1, x0 + w / 2, y1 - 1), (x0 + w / 2, y0 + 1, x1 - 1, y1 - 1)]
              if horizontal else
              [(x0 + 1, y0 + 1, x1 - 1, y0 + h / 2), (x0 + 1, y0 + h / 2, x1 - 1, y1 - 1)])
    for i, (a0, b0, a1, b1) in enumerate(halves):
        down = pressed == (-1 if i == 0 else 1)
        top, bottom = ((0.17, 0.17, 0.18), (0.24, 0.245, 0.26)) if down else \
                      ((0.37, 0.38, 0.40), (0.22, 0.225, 0.24))
        st.rounded(ctx, a0, b0, a1, b1, 1.5)
        ctx.set_source(st.vgradient(b0, b1, top, bottom))
        ctx.fill()
        colour = st.mix(accent, (1, 1, 1), 0.3) if down else st.LABEL
        st.rgb(ctx, colour)
        cx, cy = (a0 + a1) / 2, (b0 + b1) / 2
        if horizontal:
            triangle(ctx, cx, cy, 6, "left" if i == 0 else "right")
        else:
            triangle(ctx, cx, cy, 6, "up" if i == 0 else "down")
    # The seam between the halves.
    st.rgb(ctx, (0.03, 0.03, 0.035))
    ctx.set_line_width(1)
    if horizontal:
        ctx.move_to(x0 + w / 2, y0 + 1)
        ctx.line_to(x0 + w / 2, y1 - 1)
    else:
        ctx.move_to(x0 + 1, y0 + h / 2)
        ctx.line_to(x1 - 1, y0 + h / 2)
    ctx.stroke()


def rocker_horizontal(accent, w=44, h=16):
    """Three faces stacked: left half pressed, rest, right half pressed."""
    s, ctx = st.surface(w, 3 * h)
    for i, pressed in enumerate((-1, 0, 1)):
        _rocker_face(ctx, 0, i * h, w, h, pressed, True, accent)
    return s


def rocker_vertical(accent, w=12, h=24):
    """Three faces side by side: upper half pressed, rest, lower half pressed."""
    s, ctx = st.surface(3 * w, h)
    for i, pressed in enumerate((-1, 0, 1)):
        _rocker_face(ctx, i * w, 0, w, h, pressed, False, accent)
    return s


def slider_track(w=82, h=14, accent=st.CYAN):
    s, ctx = st.surface(w, h)
    st.well(ctx, 0, 0, w, h, r=3, fill=(0.05, 0.055, 0.06))
    cy = h / 2
    st.rounded(ctx, 4, cy - 1.5, w - 4, cy + 1.5, 1.5)
    st.rgb(ctx, (0, 0, 0))
    ctx.fill()
    # Ticks at the ends and the middle of the handle's travel.
    for x in (7, w / 2, w - 7):
        st.rgb(ctx, accent, 0.55)
        ctx.rectangle(round(x) - 0.5, 2, 1, 2)
        ctx.rectangle(round(x) - 0.5, h - 4, 1, 2)
        ctx.fill()
    return s


def slider_handle(size=14, accent=st.CYAN):
    s, ctx = st.surface(size, size)
    st.rounded(ctx, 0.5, 0.5, size - 0.5, size - 0.5, 2.5)
    st.rgb(ctx, (0, 0, 0), 0.85)
    ctx.fill()
    st.rounded(ctx, 1.2, 1.2, size - 1.2, size - 1.2, 2)
    ctx.set_source(st.vgradient(0, size, (0.62, 0.63, 0.66), (0.27, 0.28, 0.30)))
    ctx.fill()
    for dx in (-2.5, 2.5):
        ctx.set_line_width(1)
        st.rgb(ctx, (0.15, 0.15, 0.16), 0.7)
        ctx.move_to(size / 2 + dx, 3.5)
        ctx.line_to(size / 2 + dx, size - 3.5)
        ctx.stroke()
    ctx.set_line_width(1.4)
    st.rgb(ctx, accent)
    ctx.move_to(size / 2, 2.5)
    ctx.line_to(size / 2, size - 2.5)
    ctx.stroke()
    return s


def tab_button(w=80, h=25):
    """Upper half: tab not selected (grey); lower half: selected (amber).
    The kit writes the tab name over it: dark grey on the upper, black on the lower."""
    s, ctx = st.surface(w, 2 * h)
    faces = [((0.70, 0.71, 0.73), (0.55, 0.56, 0.58)), ((1.00, 0.78, 0.45), (0.93, 0.58, 0.16))]
    for state, (top, bottom) in enumerate(faces):
        y0 = state * h
        ctx.save()
        ctx.rectangle(0, y0, w, h)
        ctx.clip()
        st.rounded(ctx, 0.5, y0 - 6, w - 0.5, y0 + h - 1.5, 5)
        st.rgb(ctx, (0, 0, 0), 0.9)
        ctx.fill()
        st.rounded(ctx, 1.5, y0 - 6, w - 1.5, y0 + h - 2.5, 4)
        ctx.set_source(st.vgradient(y0, y0 + h, top, bottom))
        ctx.fill()
        st.hline(ctx, 3, w - 3, y0 + h - 3.0, (0, 0, 0), 0.25)
        if state:
            ctx.rectangle(1.5, y0, w - 3, 2)
            st.rgb(ctx, (1.0, 0.9, 0.7))
            ctx.fill()
        ctx.restore()
    return s
