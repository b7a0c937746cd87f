#!/usr/bin/env python3
"""Independent reference entries for four curve tables of the distortion unit.

Recomputes "Graumholt-Drive2", "Graumholt-Drive4", "Hardcore-Fuzz3" and
"Hardcore-Fuzz4" from their published formulas in plain Python doubles
(same operation order: products left to right, sums in the order written),
then prints a few entries of each side. The printed rows are pasted into
ClosedFormCurvesTest.cpp and IrregularCurvesTest.cpp.
"""
import math

PI = 3.141592653589793
N = 256
POINTS = [3, 42, 100, 200, 255]


def fade_in(a):
    a = list(a)
    for k in range(5):
        a[k] = a[k] * math.sin((k / 5.0) * 1.5707963267948966)
    return a


def normalize_to_peak(a):
    m = max(abs(x) for x in a)
    return [x / m * 1.0 for x in a] if m else a


def drives():
    drive2, drive4 = [], []
    for i in range(N):
        u = i * 0.00390625
        drive2.append((math.sin(u * 2 * 6 * PI) * 0.5 + math.cos(u * 6 * PI) * 0.5
                       + math.cos(u * 4 * 6 * PI) * 0.5) * (1 - u) + u)
        drive4.append((math.sin(u * 3 * 4 * PI) * 0.5 + math.cos(u * 4 * PI) * 0.5
                       + math.cos(u * 4 * 4 * PI) * 0.5 + math.cos(u * 5 * 4 * PI) * 0.5) * (1 - u) * (1 - u) + u)
    return fade_in(drive2), fade_in(drive4)


def hardcore():
    s4, s5, s6, s7 = ([0.0] * N for _ in range(4))
    h = -1
    for i in range(N):
        u = i * 0.00390625
        v = 1 - u
        k = math.sin(u * PI)
        if i % 42 == 0:
            h = -h
        q = (i % 42) / 42 * h * 1.5 * v
        s4[i] = u - k * 0.1 + q
        s6[i] = u - k * 0.2 + q
        r = (i % 64) * 0.015625 * 1.75
        p = math.sin(u * 6.283185307179586)
        s5[i] = p * 0.1 + u + r * v
        s7[i] = p * 0.2 + u + r * v
    side = lambda a: fade_in(normalize_to_peak(a))
    return side(s6), side(s4), side(s5), side(s7)


def main():
    drive2, drive4 = drives()
    fuzz3_pos, fuzz3_neg, fuzz4_pos, fuzz4_neg = hardcore()
    for label, member, accessor, table in [
            ("Graumholt-Drive2", "graumholtDrive2Table", "pos", drive2),
            ("Graumholt-Drive2 -", "graumholtDrive2Table", "neg", drive2),
            ("Graumholt-Drive4", "graumholtDrive4Table", "pos", drive4),
            ("Graumholt-Drive4 -", "graumholtDrive4Table", "neg", drive4),
            ("Hardcore-Fuzz3", "hardcoreFuzz3Table", "pos", fuzz3_pos),
            ("Hardcore-Fuzz3 -", "hardcoreFuzz3Table", "neg", fuzz3_neg),
            ("Hardcore-Fuzz4", "hardcoreFuzz4Table", "pos", fuzz4_pos),
            ("Hardcore-Fuzz4 -", "hardcoreFuzz4Table", "neg", fuzz4_neg)]:
        for i in POINTS:
            print('        {"%s", %s(unit.%s), %d, %d, %.17g, kFormula},' % (label, accessor, member, i, i, table[i]))


if __name__ == "__main__":
    main()
