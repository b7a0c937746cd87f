"""Where the controls page puts its views (page coordinates, right and bottom
exclusive), as the editor builds it: the generator keeps every printed label
clear of these rectangles, and the preview draws the views there."""

# (tag, kind, image, left, top, right, bottom) in page coordinates, drawing order.
CONTROLS = [
    (0, "knob", 2020, 25, 292, 70, 337), (1, "knob", 2045, 77, 300, 107, 330),
    (15, "button", 2054, 23, 19, 39, 35), (11, "knob", 2047, 77, 49, 117, 89),
    (12, "knob", 2048, 124, 49, 164, 89), (10, "slider", 2012, 78, 97, 160, 111),
    (13, "hrocker", 2018, 20, 73, 64, 89), ("T3",), ("T1",),
    (14, "hrocker", 2018, 179, 73, 223, 89), ("T4",), ("T2",),
    (21, "button", 2054, 242, 19, 258, 35), (16, "knob", 2044, 249, 42, 286, 79), ("T5",),
    (17, "knob", 2044, 293, 42, 330, 79), ("T6",), (18, "knob", 2044, 401, 52, 438, 89),
    (20, "knob", 2043, 349, 42, 374, 67), (19, "knob", 2043, 349, 74, 374, 99),
    (9, "button", 2054, 23, 119, 39, 135), ("E1",), ("E2",),
    (6, "vrocker", 2008, 114, 141, 126, 165), (2, "knob", 2023, 23, 204, 48, 229),
    (3, "knob", 2022, 62, 204, 87, 229), (4, "knob", 2046, 101, 204, 126, 229),
    (7, "button", 2052, 145, 159, 189, 175), (8, "hrocker", 2019, 145, 141, 189, 157),
    (5, "knob", 2021, 147, 189, 189, 231), ("T7",), ("T8",),
    (22, "knob", 2026, 212, 302, 237, 327), (23, "knob", 2027, 244, 302, 269, 327),
    (24, "knob", 2028, 276, 302, 301, 327), (25, "knob", 2034, 315, 302, 340, 327),
    (27, "knob", 2045, 361, 300, 391, 330), (28, "knob", 2020, 398, 292, 443, 337),
    ("T9",), ("T10",), (2001, "button", 2016, 235, 339, 279, 355), ("T11",),
    (1003, "button", 2014, 23, 241, 67, 257), (1004, "button", 2015, 68, 241, 112, 257),
    (26, "button", 2017, 249, 241, 315, 257), ("T12",), ("I1", "image", 3001, 324, 172, 445, 213),
    (1005, "selector", 2055, 330, 140, 450, 156),
]

WHITE = (1, 1, 1)
CYANISH = (160 / 255, 1, 1)
# id: (rect, align, colour, text with values at 0, text at the middle)
TEXTS = {
    "T1": ((20, 57, 64, 71), "centre", WHITE, "10 Hz", "469 Hz"),
    "T2": ((179, 57, 223, 71), "centre", WHITE, "0.00", "0.50"),
    "T3": ((20, 96, 64, 110), "centre", WHITE, "RBJ-LP", "RBJ-BP"),
    "T4": ((179, 96, 223, 110), "centre", WHITE, "HP 12dB", "LP 12dB"),
    "T5": ((241, 81, 295, 95), "centre", WHITE, "0.00", "0.50"),
    "T6": ((285, 81, 339, 95), "centre", WHITE, "0 Hz", "1000 Hz"),
    "T7": ((23, 170, 129, 184), "left", WHITE, "1: Linear", "18: Hardcore-Fuzz3"),
    "T8": ((207, 141, 313, 155), "left", WHITE, "no interp.", "hermite"),
    "T9": ((394, 337, 448, 351), "centre", WHITE, "-oo dB", "-6.0 dB"),
    "T10": ((87, 340, 217, 354), "left", CYANISH, "Host smp. rate: 44100.0 Hz", "Host smp. rate: 96000.0 Hz"),
    "T11": ((286, 340, 386, 354), "left", CYANISH, "max. level", "Max. level: -12.3 dB"),
    "T12": ((23, 264, 168, 278), "centre", WHITE, "0: Linear Distortion", "55: Slow Phaser"),
}


def occupied():
    """(name, rectangle) of every view on the page."""
    out = []
    for item in CONTROLS:
        if len(item) == 1:
            name = item[0]
            if name in TEXTS:
                out.append((name, TEXTS[name][0]))
        else:
            out.append((f"{item[1]} {item[0]}", item[3:7]))
    out.append(("E1", (22, 141, 108, 165)))
    out.append(("E2", (204, 140, 303, 214)))
    return out
