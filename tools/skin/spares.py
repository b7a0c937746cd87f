"""Images of the skin set that no view shows, drawn in the same style so the
set stays complete and any of them can be put to use."""
import style as st
import controls


def logo(w=158, h=50):
    """3000: the product name as a stand-alone logo."""
    s, ctx = st.surface(w, h)
    st.plate(ctx, 1, 1, w - 2, h - 3, r=5)
    st.engraved(ctx, "SKARNEL", w / 2, 30, 22.0, st.TITLE, tracking=2.5)
    st.text(ctx, "GRAUMHOLT", w / 2, 41, 7.0, st.AMBER, tracking=2.0)
    return s


def banner(w=580, h=40):
    """5000: a wide banner strip."""
    s, ctx = st.surface(w, h)
    ctx.set_source(st.vgradient(0, h, (0.20, 0.205, 0.215), (0.11, 0.115, 0.125)))
    ctx.paint()
    st.groove(ctx, 0, w, 1)
    st.groove(ctx, 0, w, h - 3)
    st.engraved(ctx, "SKARNEL", 20, 27, 18.0, st.TITLE, align="left", tracking=2.5)
    st.text(ctx, "STEREO DISTORTION MULTI-EFFECT", w / 2, 25, 8.0, st.LABEL_DIM, tracking=1.5)
    st.engraved(ctx, "GRAUMHOLT", w - 20, 26, 10.0, st.AMBER, align="right", tracking=2.0)
    return s


def footer(w=512, h=30):
    """6001: a footer strip as wide as the window."""
    s, ctx = st.surface(w, h)
    ctx.set_source(st.vgradient(0, h, (0.16, 0.165, 0.175), (0.10, 0.105, 0.115)))
    ctx.paint()
    st.groove(ctx, 8, w - 8, 2)
    st.text(ctx, "SKARNEL 1.0", 16, 19, 7.5, st.LABEL_DIM, align="left", tracking=1.2)
    st.text(ctx, "GRAUMHOLT", w - 16, 19, 7.5, st.LABEL_DIM, align="right", tracking=1.2)
    for cx in (w / 2 - 20, w / 2, w / 2 + 20):
        st.screw(ctx, cx, 16, 3.0)
    return s


def vendor_badge(w=110, h=50):
    """7000: the vendor's badge."""
    s, ctx = st.surface(w, h)
    st.plate(ctx, 1, 1, w - 2, h - 3, r=6)
    st.engraved(ctx, "GRAUMHOLT", w / 2, 27, 12.0, st.AMBER, tracking=1.5)
    st.text(ctx, "AUDIO TOOLS", w / 2, 39, 6.5, st.LABEL_DIM, tracking=1.5)
    return s


def spare_key(accent):
    """2007, 2038, 2039, 2042, 2053: blank latching keys with a lamp."""
    return controls.toggle_button("", accent)


def mini_handle(size=10):
    """2009: a small slider handle."""
    return controls.slider_handle(size, st.AMBER)


def mini_track(w=58, h=10):
    """2010: a small slider track."""
    return controls.slider_track(w, h, st.AMBER)


def three_way(w=24, h=36):
    """2013: a small three-position lever plate."""
    s, ctx = st.surface(w, h)
    st.well(ctx, 0, 0, w, h, r=3, fill=(0.05, 0.055, 0.06))
    for i in range(3):
        y = 6 + i * 12
        st.rgb(ctx, st.LABEL_DIM)
        ctx.rectangle(3, y - 0.5, 3, 1)
        ctx.rectangle(w - 6, y - 0.5, 3, 1)
        ctx.fill()
    st.rounded(ctx, 8, 3, 16, 33, 3)
    st.rgb(ctx, (0, 0, 0))
    ctx.fill()
    st.rounded(ctx, 7, 13, 17, 23, 2)
    ctx.set_source(st.vgradient(13, 23, (0.62, 0.63, 0.66), (0.27, 0.28, 0.30)))
    ctx.fill()
    return s
