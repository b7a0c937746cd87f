"""The About page (3002 upper, 4000 middle, 6000 lower) and the page's
decoration badge 3001. The About images lie over the window background with
transparent surroundings; 6000's top 25 rows cover 4000's bottom 25 rows,
so 4000 keeps its drawing above that band and 6000 below it."""
import style as st


def title_plate():
    """3002 (444 x 77): name and vendor."""
    s, ctx = st.surface(444, 77)
    st.plate(ctx, 1, 1, 442, 74, r=6)
    st.engraved(ctx, "Skarnel 1.0", 20, 40, 28.0, st.TITLE, align="left", tracking=0.8)
    w = st.engraved(ctx, "Graumholt", 22, 62, 13.0, st.AMBER, align="left", tracking=1.0)
    st.text(ctx, "stereo distortion multi-effect", 22 + w + 10, 62, 10.0, st.LABEL,
            bold=False, align="left", tracking=0.3)
    for cx, cy in ((430, 13), (430, 62)):
        st.screw(ctx, cx, cy, 3.5)
    return s


STAGES = [["INPUT GAIN", "SATURATION", "RING MOD", "FILTER", "PHASER", "DISTORTION"],
          ["SATURATION", "DUMP/EXPAND", "LIMITER", "EQ", "VOLUME", "METER"]]
BYPASSED = {"RING MOD", "FILTER", "PHASER", "DISTORTION", "DUMP/EXPAND", "LIMITER", "EQ"}


def signal_flow():
    """4000 (480 x 95): the processing order in two rows (drawn in rows 0..68)."""
    s, ctx = st.surface(480, 95)
    st.text(ctx, "SIGNAL FLOW", 23, 10, 7.5, st.LABEL_DIM, align="left", tracking=1.5)
    st.text(ctx, "red dashed: skipped while BYPASS is lit", 457, 10, 7.0, st.LABEL_DIM,
            bold=False, align="right")
    box_w, gap, x0 = 64, 10, 23
    for row, names in enumerate(STAGES):
        y = 18 + row * 26
        for i, name in enumerate(names):
            x = x0 + i * (box_w + gap)
            st.rounded(ctx, x + 0.5, y + 0.5, x + box_w - 0.5, y + 19.5, 3)
            st.rgb(ctx, st.SCREEN, 0.9)
            ctx.fill_preserve()
            ctx.set_line_width(1)
            if name in BYPASSED:
                ctx.set_dash([3, 2])
                st.rgb(ctx, st.RED, 0.8)
            else:
                st.rgb(ctx, st.LABEL_DIM)
            ctx.stroke()
            ctx.set_dash([])
            st.text(ctx, name, x + box_w / 2, y + 13, 7.0, st.LABEL, tracking=0.4)
            if i + 1 < len(names):
                _arrow(ctx, x + box_w + 1, x + box_w + gap - 1, y + 10)
        if row == 0:
            # The first row continues on the second.
            xe = x0 + 6 * box_w + 5 * gap
            ctx.set_line_width(1.2)
            st.rgb(ctx, st.LABEL_DIM)
            ctx.move_to(xe, y + 10)
            ctx.line_to(xe + 6, y + 10)
            ctx.line_to(xe + 6, y + 22.5)
            ctx.line_to(x0 - 6, y + 22.5)
            ctx.line_to(x0 - 6, y + 36)
            ctx.stroke()
            _arrow(ctx, x0 - 6.6, x0 - 1, y + 36)
    return s


def _arrow(ctx, x0, x1, y):
    ctx.set_line_width(1.2)
    st.rgb(ctx, st.LABEL_DIM)
    ctx.move_to(x0, y)
    ctx.line_to(x1 - 3, y)
    ctx.stroke()
    ctx.move_to(x1, y)
    ctx.line_to(x1 - 4, y - 2.5)
    ctx.line_to(x1 - 4, y + 2.5)
    ctx.close_path()
    ctx.fill()


COLUMNS = [
    [("INPUT", "gain and saturation first"),
     ("RING MOD", "amount, carrier up to 2 kHz"),
     ("FILTER", "RBJ and Chebyshev, blended"),
     ("PHASER", "six stages, rate, feedback"),
     ("DISTORTION", "35 curves, drive, loudness,"),
     ("", "5 interpolations, crush, gate")],
    [("DUMP/EXPAND", "low- or high-pass after it"),
     ("LIMITER", "hard limit at full scale"),
     ("EQ", "bass, mid and high amounts"),
     ("OUTPUT", "saturation, volume, meter"),
     ("PROGRAMS", "56 presets, load and save")],
]


def sections():
    """6000 (465 x 131): what each section does (drawn in rows 27..131)."""
    s, ctx = st.surface(465, 131)
    st.plate(ctx, 1, 27, 463, 129, r=6)
    for col, entries in enumerate(COLUMNS):
        x = 12 + col * 230
        for row, (name, line) in enumerate(entries):
            y = 44 + row * 15.5
            if name:
                st.text(ctx, name, x, y, 7.5, st.AMBER, align="left", tracking=0.6)
            st.text(ctx, line, x + 70, y, 9.0, st.LABEL, bold=False, align="left", tracking=0.1)
    ctx.set_line_width(1)
    st.rgb(ctx, st.EDGE_DARK, 0.8)
    ctx.move_to(232.5, 34)
    ctx.line_to(232.5, 122)
    ctx.stroke()
    return s


def badge():
    """3001 (121 x 41): the page's name plate, drawn opaque."""
    s, ctx = st.surface(121, 41)
    ctx.set_source(st.vgradient(0, 41, (0.13, 0.135, 0.145), (0.09, 0.095, 0.10)))
    ctx.paint()
    st.rounded(ctx, 1.5, 1.5, 119.5, 39.5, 4)
    ctx.set_source(st.vgradient(0, 41, (0.30, 0.31, 0.33), (0.17, 0.175, 0.185)))
    ctx.fill_preserve()
    ctx.set_line_width(1)
    st.rgb(ctx, (0, 0, 0), 0.9)
    ctx.stroke()
    st.hline(ctx, 4, 117, 2.5, st.EDGE_LIGHT, 0.6)
    st.engraved(ctx, "SKARNEL", 60.5, 24, 17.0, st.TITLE, tracking=2.0)
    st.text(ctx, "GRAUMHOLT", 60.5, 34.5, 6.5, st.AMBER, tracking=2.0)
    return s
