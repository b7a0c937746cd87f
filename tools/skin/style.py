"""Palette, fonts and the drawing primitives the whole skin shares."""
import math
import subprocess

import cairo
import numpy as np

# Anthracite panel, light engraving, one accent per section.
PANEL = (0.157, 0.161, 0.173)
PANEL_DARK = (0.098, 0.102, 0.110)
PLATE_TOP = (0.225, 0.231, 0.245)
PLATE_BOTTOM = (0.180, 0.184, 0.196)
EDGE_LIGHT = (0.36, 0.37, 0.39)
EDGE_DARK = (0.06, 0.06, 0.07)
LABEL = (0.80, 0.81, 0.83)
LABEL_DIM = (0.56, 0.57, 0.60)
TITLE = (0.93, 0.93, 0.94)
SCREEN = (0.040, 0.045, 0.050)
GRID = (0.13, 0.20, 0.22)

AMBER = (1.00, 0.64, 0.18)
CYAN = (0.28, 0.82, 0.96)
LIME = (0.55, 0.90, 0.35)
EMBER = (1.00, 0.38, 0.14)
VIOLET = (0.68, 0.52, 1.00)
RED = (1.00, 0.20, 0.16)

SANS = "Liberation Sans"

# Device pixels per skin pixel: 1 for the images of resources/, 2 for the
# high-density renderings of resources/2x/. Everything is drawn in skin
# pixels; only the surfaces know the scale.
SCALE = 1


def require_fonts():
    """Stops with a clear message when the label font is missing: a fallback
    font would silently change every image."""
    for style in ("Regular", "Bold"):
        found = subprocess.run(["fc-match", "-f", "%{family}", f"{SANS}:{style.lower()}"],
                               capture_output=True, text=True).stdout
        if SANS not in found:
            raise SystemExit(f"font '{SANS} {style}' not found (install fonts-liberation2)")


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * SCALE, h * SCALE)
    if SCALE != 1:
        s.set_device_scale(SCALE, SCALE)
    ctx = cairo.Context(s)
    opts = cairo.FontOptions()
    opts.set_antialias(cairo.ANTIALIAS_GRAY)
    opts.set_hint_style(cairo.HINT_STYLE_SLIGHT)
    opts.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(opts)
    return s, ctx


def to_rgba(s):
    """Straight-alpha RGBA uint8 array of a cairo surface."""
    s.flush()
    h, w, stride = s.get_height(), s.get_width(), s.get_stride()
    bgra = np.frombuffer(s.get_data(), np.uint8).reshape(h, stride)[:, :w * 4].reshape(h, w, 4)
    rgba = bgra[:, :, [2, 1, 0, 3]].astype(np.uint32)
    a = rgba[:, :, 3:4]
    rgb = np.where(a > 0, (rgba[:, :, :3] * 255 + a // 2) // np.maximum(a, 1), 0)
    return np.concatenate([np.minimum(rgb, 255), a], axis=2).astype(np.uint8)


def widen(rgba8):
    """8-bit to 16-bit per channel with the exact value mapping v * 257."""
    return rgba8.astype(np.uint16) * 257


def rgb(ctx, c, a=1.0):
    ctx.set_source_rgba(c[0], c[1], c[2], a)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def font(ctx, size, bold=True):
    ctx.select_font_face(SANS, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def text_width(ctx, text, tracking=0.0):
    return sum(ctx.text_extents(ch).x_advance for ch in text) + tracking * max(0, len(text) - 1)


# When a list, every text drawn appends its box in device coordinates.
text_boxes = None


def _record(ctx, s, x, baseline, w):
    ext = ctx.text_extents(s)
    corners = [ctx.user_to_device(px, py) for px in (x, x + w)
               for py in (baseline + ext.y_bearing, baseline + ext.y_bearing + ext.height)]
    xs, ys = [c[0] for c in corners], [c[1] for c in corners]
    text_boxes.append((s, (min(xs), min(ys), max(xs), max(ys))))


def text(ctx, s, x, baseline, size=7.0, colour=LABEL, bold=True, align="centre",
         tracking=0.4, alpha=1.0):
    """Draws one line; x is the centre, left or right edge as align says."""
    font(ctx, size, bold)
    w = text_width(ctx, s, tracking)
    if align == "centre":
        x -= w / 2
    elif align == "right":
        x -= w
    if text_boxes is not None and s.strip():
        _record(ctx, s, x, baseline, w)
    # Glyph outlines rather than show_text: the image backend snaps each glyph
    # to whole pixels, which spaces small capitals unevenly.
    ctx.new_path()
    for ch in s:
        ctx.move_to(x, baseline)
        ctx.text_path(ch)
        x += ctx.text_extents(ch).x_advance + tracking
    rgb(ctx, colour, alpha)
    ctx.fill()
    return w


def engraved(ctx, s, x, baseline, size=7.0, colour=LABEL, **kw):
    """Text with a dark shadow below it, as if printed on the metal."""
    text(ctx, s, x, baseline + 0.8, size, EDGE_DARK, alpha=0.75, **kw)
    return text(ctx, s, x, baseline, size, colour, **kw)


def rounded(ctx, x0, y0, x1, y1, r):
    r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
    ctx.new_sub_path()
    ctx.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
    ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, y0 + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vgradient(y0, y1, top, bottom):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgb(0, *top)
    g.add_color_stop_rgb(1, *bottom)
    return g


def plate(ctx, x0, y0, x1, y1, r=4, top=PLATE_TOP, bottom=PLATE_BOTTOM):
    """A raised section plate: drop shadow, gradient face, light upper edge."""
    rounded(ctx, x0 + 0.5, y0 + 1.5, x1 + 0.5, y1 + 1.5, r)
    rgb(ctx, (0, 0, 0), 0.45)
    ctx.fill()
    rounded(ctx, x0, y0, x1, y1, r)
    ctx.set_source(vgradient(y0, y1, top, bottom))
    ctx.fill_preserve()
    ctx.set_line_width(1)
    rgb(ctx, EDGE_DARK, 0.9)
    ctx.stroke()
    rounded(ctx, x0 + 1, y0 + 1, x1 - 1, y1 - 1, max(0, r - 1))
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *EDGE_LIGHT, 0.9)
    g.add_color_stop_rgba(0.25, *EDGE_LIGHT, 0.15)
    g.add_color_stop_rgba(1, *EDGE_LIGHT, 0.05)
    ctx.set_source(g)
    ctx.stroke()


def well(ctx, x0, y0, x1, y1, r=2, fill=SCREEN, alpha=1.0):
    """A recessed window: dark fill, shadowed upper edge, lit lower edge."""
    rounded(ctx, x0, y0, x1, y1, r)
    rgb(ctx, fill, alpha)
    ctx.fill()
    ctx.set_line_width(1)
    rounded(ctx, x0 + 0.5, y0 + 0.5, x1 - 0.5, y1 - 0.5, r)
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, 0, 0, 0, 0.9)
    g.add_color_stop_rgba(0.6, 0, 0, 0, 0.5)
    g.add_color_stop_rgba(1, *EDGE_LIGHT, 0.55)
    ctx.set_source(g)
    ctx.stroke()


def hline(ctx, x0, x1, y, colour, alpha=1.0, width=1.0):
    ctx.set_line_width(width)
    rgb(ctx, colour, alpha)
    ctx.move_to(x0, y)
    ctx.line_to(x1, y)
    ctx.stroke()


def groove(ctx, x0, x1, y):
    """An engraved line: dark cut with a light lip below."""
    hline(ctx, x0, x1, y + 0.5, EDGE_DARK, 0.85)
    hline(ctx, x0, x1, y + 1.5, EDGE_LIGHT, 0.35)


def screw(ctx, cx, cy, r=3.5, angle=0.6):
    ctx.arc(cx + 0.4, cy + 0.8, r + 0.6, 0, 2 * math.pi)
    rgb(ctx, (0, 0, 0), 0.55)
    ctx.fill()
    g = cairo.RadialGradient(cx - r * 0.4, cy - r * 0.4, r * 0.1, cx, cy, r)
    g.add_color_stop_rgb(0, 0.62, 0.63, 0.65)
    g.add_color_stop_rgb(1, 0.25, 0.26, 0.28)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.set_line_width(1.0)
    rgb(ctx, (0.10, 0.10, 0.11), 0.9)
    dx, dy = math.cos(angle) * r * 0.75, math.sin(angle) * r * 0.75
    ctx.move_to(cx - dx, cy - dy)
    ctx.line_to(cx + dx, cy + dy)
    ctx.stroke()


def brushed(w, h, seed, strength=0.08):
    """A brushed-metal overlay (grey, mostly transparent). The grain runs along
    the rows and changes slowly along them, so it costs little in a PNG.
    At a higher SCALE the grain is drawn at the device resolution (finer
    rows, same look), not blown up."""
    w, h = w * SCALE, h * SCALE
    rng = np.random.default_rng(seed)
    rows = rng.normal(0, 1, h)
    # Slow variation along each row: noise smoothed over a long window.
    kernel = np.ones(48 * SCALE) / (48 * SCALE)
    along = np.stack([np.convolve(rng.normal(0, 1, w + 48 * SCALE - 1), kernel, mode="valid") for _ in range(h)])
    v = rows[:, None] * 0.6 + along * 4.0
    v = np.clip(v / 2.5, -1, 1)
    light = np.where(v > 0, 255, 0).astype(np.uint32)
    alpha = np.round(np.abs(v) * strength * 255).astype(np.uint32)
    argb = (alpha << 24) | ((light * alpha // 255) * 0x010101)
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = s.get_stride() // 4
    buf = np.frombuffer(s.get_data(), np.uint32).reshape(h, stride)
    buf[:, :w] = argb
    s.mark_dirty()
    if SCALE != 1:
        s.set_device_scale(SCALE, SCALE)
    return s
