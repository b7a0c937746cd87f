"""Image 2000: the window background (512 x 480).

The controls page covers (23,64)-(487,428); the tab buttons hang at
(176..336, 435..460). The About page draws its images straight onto this
background, so the page area is a plain recessed well.
"""
import cairo

import style as st

W, H = 512, 480
PAGE = (23, 64, 487, 428)


def render():
    s, ctx = st.surface(W, H)
    ctx.set_source(st.vgradient(0, H, (0.19, 0.195, 0.205), (0.11, 0.115, 0.125)))
    ctx.paint()
    ctx.set_source_surface(st.brushed(W, H, seed=2000, strength=0.06), 0, 0)
    ctx.paint()
    # Outer bevel.
    ctx.set_line_width(1)
    st.rgb(ctx, st.EDGE_LIGHT, 0.6)
    ctx.rectangle(0.5, 0.5, W - 1, H - 1)
    ctx.stroke()
    st.rgb(ctx, (0, 0, 0), 0.8)
    ctx.rectangle(1.5, 1.5, W - 3, H - 3)
    ctx.stroke()

    # Header: product name left, vendor right.
    x = 36
    w = st.engraved(ctx, "SKARNEL", x, 44, 26.0, st.TITLE, align="left", tracking=3.0)
    ctx.rectangle(x, 50, w, 2)
    ctx.set_source(_accent_bar(x, x + w))
    ctx.fill()
    st.text(ctx, "STEREO DISTORTION MULTI-EFFECT", x + w + 12, 44, 7.5, st.LABEL_DIM,
            align="left", tracking=1.2)
    st.engraved(ctx, "GRAUMHOLT", W - 36, 30, 10.0, st.AMBER, align="right", tracking=2.5)
    st.text(ctx, "VERSION 1.0", W - 36, 44, 7.0, st.LABEL_DIM, align="right", tracking=1.2)

    # The page well.
    x0, y0, x1, y1 = PAGE
    st.well(ctx, x0 - 2, y0 - 2, x1 + 2, y1 + 2, r=4, fill=(0.095, 0.10, 0.108))
    ctx.set_source_surface(st.brushed(x1 - x0, y1 - y0, seed=2002, strength=0.03), x0, y0)
    ctx.paint()

    # Under the About page's texts (the controls page covers this).
    st.text(ctx, "29 PARAMETERS  \u00b7  56 PROGRAMS  \u00b7  35 CURVES", W / 2, 398, 7.5,
            st.LABEL_DIM, tracking=1.5, alpha=0.8)

    # Footer strip behind the tab buttons.
    st.groove(ctx, 20, 168, 447)
    st.groove(ctx, 344, W - 20, 447)
    st.text(ctx, "SKARNEL 1.0", 24, 462, 7.0, st.LABEL_DIM, align="left", tracking=1.2)
    st.text(ctx, "GRAUMHOLT", W - 24, 462, 7.0, st.LABEL_DIM, align="right", tracking=1.2)

    for cx, cy in ((12, 12), (W - 12, 12), (12, H - 12), (W - 12, H - 12)):
        st.screw(ctx, cx, cy, 4.0, angle=0.4 + cx * 0.01)
    return s


def _accent_bar(x0, x1):
    g = cairo.LinearGradient(x0, 0, x1, 0)
    g.add_color_stop_rgb(0, *st.AMBER)
    g.add_color_stop_rgb(0.6, *st.EMBER)
    g.add_color_stop_rgba(1, *st.EMBER, 0.0)
    return g
