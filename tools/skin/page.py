"""Image 2001: the controls page background (464 x 364).

Every position here is in page coordinates and follows the rectangles of the
page's controls, texts and curve views, so labels sit beside their control
and never under a text or a curve.
"""
import math

import style as st
from controls import triangle

W, H = 464, 364

# Section plates: (x0, y0, x1, y1).
FILTER = (6, 6, 231, 115)
MODULATION = (235, 6, 458, 115)
DISTORTION = (6, 118, 318, 236)
BADGE = (322, 118, 458, 236)
PROGRAM = (6, 239, 176, 282)
BYPASS = (180, 239, 458, 282)
INPUT_OUTPUT = (6, 285, 458, 359)


def _title(ctx, s, x, centre_y, accent, rule_to=None):
    """Section title beside its on/off lamp, with a rule running to the plate's edge."""
    w = st.engraved(ctx, s, x, centre_y + 3.3, 9.0, st.TITLE, align="left", tracking=1.0)
    if rule_to:
        st.groove(ctx, x + w + 6, rule_to, centre_y - 0.5)
        ctx.rectangle(x + w + 6, centre_y - 0.5, min(24, rule_to - x - w - 6), 1)
        st.rgb(ctx, accent)
        ctx.fill()
    return w


def _vertical_title(ctx, s, cx, cy, accent):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-math.pi / 2)
    w = st.engraved(ctx, s, 0, 3.3, 8.5, st.TITLE, tracking=1.0)
    ctx.rectangle(-w / 2 - 8, -0.5, 5, 1.5)
    ctx.rectangle(w / 2 + 3, -0.5, 5, 1.5)
    st.rgb(ctx, accent)
    ctx.fill()
    ctx.restore()


def _label(ctx, s, cx, baseline, size=7.0, colour=st.LABEL, align="centre"):
    st.engraved(ctx, s, cx, baseline, size, colour, align=align)


def _family(ctx, s, cx, cy):
    """A filter family's name read upwards, centred on (cx, cy)."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-math.pi / 2)
    st.engraved(ctx, s, 0, 2.3, 6.0, st.CYAN)
    ctx.restore()


def _bracket(ctx, x0, x1, y, s, colour=st.LABEL_DIM):
    """A thin bracket under a group of controls, its name in the middle."""
    st.font(ctx, 6.5, True)
    w = st.text_width(ctx, s, 0.4)
    mid = (x0 + x1) / 2
    ctx.set_line_width(1)
    st.rgb(ctx, colour, 0.8)
    ctx.move_to(x0 + 0.5, y - 3)
    ctx.line_to(x0 + 0.5, y + 0.5)
    ctx.line_to(mid - w / 2 - 3, y + 0.5)
    ctx.move_to(mid + w / 2 + 3, y + 0.5)
    ctx.line_to(x1 - 0.5, y + 0.5)
    ctx.line_to(x1 - 0.5, y - 3)
    ctx.stroke()
    st.text(ctx, s, mid, y + 2.5, 6.5, colour)


def _readout(ctx, x0, y0, x1, y1):
    st.well(ctx, x0, y0, x1, y1, r=2)


def _scope(ctx, x0, y0, x1, y1, zero_y, quarter_lines):
    """Dark screen behind a curve view, with its zero line and a faint grid."""
    st.well(ctx, x0 - 1, y0 - 1, x1 + 1, y1 + 1, r=2, fill=(0.03, 0.045, 0.05))
    ctx.set_line_width(1)
    st.rgb(ctx, st.GRID)
    for x in quarter_lines:
        ctx.move_to(x + 0.5, y0 + 1)
        ctx.line_to(x + 0.5, y1 - 1)
    ctx.stroke()
    st.hline(ctx, x0 + 1, x1 - 1, zero_y + 0.5, st.mix(st.GRID, (1, 1, 1), 0.12))


def _arrow(ctx, x0, x1, y, colour, alpha=0.8):
    ctx.set_line_width(1.2)
    st.rgb(ctx, colour, alpha)
    ctx.move_to(x0, y)
    ctx.line_to(x1 - 4, y)
    ctx.stroke()
    ctx.move_to(x1, y)
    ctx.line_to(x1 - 5, y - 3)
    ctx.line_to(x1 - 5, y + 3)
    ctx.close_path()
    ctx.fill()


def _signal_flow(ctx, x0, x1, y):
    """The processing order as a row of tags; the dashed ones are what BYPASS skips."""
    stages = [("IN", False), ("SAT", False), ("RING", True), ("FILTER", True),
              ("PHASER", True), ("DIST", True), ("SAT", False), ("D/E", True),
              ("LIMIT", True), ("EQ", True), ("VOL", False)]
    st.font(ctx, 6.0, True)
    widths = [st.text_width(ctx, s, 0.3) + 6 for s, _ in stages]
    gap = (x1 - x0 - sum(widths)) / (len(stages) - 1)
    x = x0
    for i, ((s, skipped), w) in enumerate(zip(stages, widths)):
        st.rounded(ctx, x + 0.5, y - 5.5, x + w - 0.5, y + 5.5, 2)
        st.rgb(ctx, st.SCREEN, 0.85)
        ctx.fill_preserve()
        ctx.set_line_width(1)
        if skipped:
            ctx.set_dash([2, 1.5])
            st.rgb(ctx, st.RED, 0.75)
        else:
            st.rgb(ctx, st.LABEL_DIM, 0.8)
        ctx.stroke()
        ctx.set_dash([])
        st.text(ctx, s, x + w / 2, y + 2.2, 6.0, st.LABEL, tracking=0.3)
        if i + 1 < len(stages):
            ctx.move_to(x + w + gap - 1.5, y)
            ctx.line_to(x + w + gap - 4.0, y - 2)
            ctx.line_to(x + w + gap - 4.0, y + 2)
            ctx.close_path()
            st.rgb(ctx, st.LABEL_DIM)
            ctx.fill()
        x += w + gap


def render():
    s, ctx = st.surface(W, H)
    ctx.set_source(st.vgradient(0, H, st.PANEL, st.PANEL_DARK))
    ctx.paint()
    ctx.set_source_surface(st.brushed(W, H, seed=2001, strength=0.05), 0, 0)
    ctx.paint()

    plates = (FILTER, MODULATION, DISTORTION, BADGE, PROGRAM, BYPASS, INPUT_OUTPUT)
    for rect in plates:
        st.plate(ctx, *rect)
    # The plates' own grain, finer than the panel's.
    ctx.save()
    for x0, y0, x1, y1 in plates:
        st.rounded(ctx, x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5, 3)
    ctx.clip()
    ctx.set_source_surface(st.brushed(W, H, seed=2003, strength=0.07), 0, 0)
    ctx.paint()
    ctx.restore()

    # FILTER: lamp at (23,19); knobs Cutoff (77,49) and Rezo (124,49). The
    # readouts above say what they show (the cut-off frequency, the resonance);
    # the filter families stand upright beside the mode rockers and their mode
    # texts, RBJ (rocker 13, T3) on the left, Chebyshev (rocker 14, T4) on the right.
    _title(ctx, "FILTER", 44, 27, st.CYAN, rule_to=FILTER[2] - 8)
    _label(ctx, "CUTOFF", 97, 46)
    _label(ctx, "REZO", 144, 46)
    _label(ctx, "FREQ", 42, 53, colour=st.CYAN)
    _label(ctx, "REZO", 201, 53, colour=st.CYAN)
    _family(ctx, "RBJ", 70.5, 91.5)
    _family(ctx, "CHEBY", 171.5, 91.5)
    for x0, x1 in ((20, 64), (179, 223)):
        _readout(ctx, x0, 57, x1, 71)
        _readout(ctx, x0, 96, x1, 110)
    w = st.engraved(ctx, "BLEND", 119, 95.5, 6.0)
    st.rgb(ctx, st.LABEL_DIM)
    triangle(ctx, 119 - w / 2 - 5, 93.2, 4, "left")
    triangle(ctx, 119 + w / 2 + 5, 93.2, 4, "right")

    # MODULATION: lamp at (242,19); ring modulator knobs with their readouts
    # T5/T6 below, phaser rate/feedback column and depth knob.
    _title(ctx, "MODULATION", 263, 27, st.LIME, rule_to=MODULATION[2] - 8)
    _readout(ctx, 247, 81, 289, 95)
    _readout(ctx, 291, 81, 333, 95)
    _bracket(ctx, 247, 333, 106, "RING MOD")
    _label(ctx, "AMOUNT", 267.5, 39.8, 6.0)
    _label(ctx, "FREQ", 311.5, 39.8, 6.0)
    _label(ctx, "RATE", 378, 57.5, align="left")
    _label(ctx, "FB", 378, 89.5, align="left")
    _label(ctx, "DEPTH", 419.5, 49)
    _bracket(ctx, 345, 446, 106, "PHASER")

    # DISTORTION: lamp at (23,119); curve view E1 with the type rocker, the
    # interpolation rocker and LOUD key, the crusher knobs, DRIVE and E2.
    _title(ctx, "DISTORTION", 44, 127, st.EMBER, rule_to=DISTORTION[2] - 8)
    _scope(ctx, 22, 141, 108, 165, 153, (43, 65, 86))
    _label(ctx, "TYPE", 120, 139)
    _label(ctx, "INTERP", 167, 139)
    _readout(ctx, 20, 169, 131, 185)
    _label(ctx, "QUANT", 35.5, 200)
    _label(ctx, "S-RATE", 74.5, 200)
    _label(ctx, "GATE", 113.5, 200)
    _label(ctx, "DRIVE", 168, 186.5)
    _scope(ctx, 204, 140, 303, 214, 177, (228, 253, 278))
    st.hline(ctx, 205, 302, 158.5, st.GRID)
    st.hline(ctx, 205, 302, 195.5, st.GRID)
    _label(ctx, "SHAPE", 253.5, 224.5, 6.5)
    st.text(ctx, "35 CURVES", 310, 224.5, 6.0, st.LABEL_DIM, align="right")

    # Badge plate: the oversampling selector (330,140)-(450,156) above the
    # decoration image (324,172)-(445,213), in a recess with its name.
    _title(ctx, "OVERSAMPLING", 330, 131, st.AMBER, rule_to=450)
    st.well(ctx, 328, 138, 452, 158, r=3)
    st.text(ctx, "HIGHER: LESS ALIASING, MORE CPU", 390, 166.5, 5.5, st.LABEL_DIM)
    for cx, cy in ((329, 224), (451, 224)):
        st.screw(ctx, cx, cy, 3.0)
    st.text(ctx, "STEREO DISTORTION", 390, 227.5, 6.0, st.LABEL_DIM)

    # PROGRAM: LOAD (23,241), SAVE (68,241), the program text T12 (23,264)-(168,278).
    _title(ctx, "PROGRAM", 118, 249, st.AMBER)
    ctx.rectangle(118, 254, 18, 1.5)
    st.rgb(ctx, st.AMBER)
    ctx.fill()

    # BYPASS key (249,241); the signal flow shows what it skips.
    st.text(ctx, "SKIPS THE STAGES IN RED", 323, 251.5, 6.0, st.LABEL_DIM, align="left")
    _signal_flow(ctx, 186, 452, 269.5)

    # INPUT and OUTPUT, titled along their left edge; value readouts below.
    _vertical_title(ctx, "INPUT", 13.5, 314.5, st.AMBER)
    _label(ctx, "GAIN", 47.5, 291.0, 6.5)
    _label(ctx, "SAT", 92, 298)
    _arrow(ctx, 118, 188, 314.5, st.LABEL_DIM, 0.7)
    st.text(ctx, "EFFECTS", 153, 310.5, 6.0, st.LABEL_DIM)
    ctx.set_line_width(1)
    for x, colour, alpha in ((195.5, st.EDGE_DARK, 0.8), (196.5, st.EDGE_LIGHT, 0.3)):
        st.rgb(ctx, colour, alpha)
        ctx.move_to(x, 289)
        ctx.line_to(x, 336)
        ctx.stroke()
    _vertical_title(ctx, "OUTPUT", 203.5, 314.5, st.AMBER)
    _label(ctx, "BASS", 224.5, 299)
    _label(ctx, "MID", 256.5, 299)
    _label(ctx, "HIGH", 288.5, 299)
    _bracket(ctx, 212, 301, 332, "EQ")
    _label(ctx, "DUMP/EXP", 327.5, 299, 6.0)
    st.text(ctx, "LP", 316, 334.5, 5.5, st.LABEL_DIM, align="left")
    st.text(ctx, "HP", 339.5, 334.5, 5.5, st.LABEL_DIM, align="right")
    _label(ctx, "SAT", 376, 298)
    _label(ctx, "VOLUME", 420.5, 291.0, 6.5)

    # Status line: host info T10, meter reset key (235,339), peak T11, volume T9.
    _readout(ctx, 85, 340, 217, 354)
    _readout(ctx, 284, 340, 386, 354)
    _readout(ctx, 394, 338, 448, 352)
    return s
