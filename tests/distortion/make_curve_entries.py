#!/usr/bin/env python3
"""Independent reference entries for curve tables of the distortion unit.

Recomputes "Graumholt-Drive2", "Graumholt-Drive4", "Hardcore-Fuzz1" to
"Hardcore-Fuzz4" and "Industrial-Fuzz1" from their published formulas and
patches in plain Python doubles
(same operation order: products left to right, sums in the order written),
then prints a few entries of each side. The printed rows are pasted into
ClosedFormCurvesTest.cpp and IrregularCurvesTest.cpp.
"""
import math

PI = 3.141592653589793
N = 256
POINTS = [3, 42, 100, 200, 255]
# Points of the patched curves that lie outside their constant patches.
PATCHED_POINTS = [3, 60, 120, 160, 230]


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


def clamp_to_unit(a):
    return [min(1.0, max(-1.0, x)) for x in a]


def hardcore_patched():
    """Hardcore bases S0..S3 with their patches, in the published order."""
    s0, s1, s2, s3 = ([0.0] * N for _ in range(4))
    for i in range(N):
        u = i * 0.00390625
        k = math.sin(u * PI)
        s0[i] = abs(math.sin(u * 6.0 * PI)) * 0.15 + (k * 0.25 + u)
        s1[i] = abs(math.sin(u * 4.0 * PI)) * 0.1 + (k * 0.2 + u)
        s2[i] = abs(math.sin(u * 10.0 * PI)) * 0.15 + (k * 0.25 + u)
        s3[i] = abs(math.sin(u * 8.0 * PI)) * 0.25 + (k * 0.2 + u)
    run = 0.0
    for k in range(100):
        s1[55 + k] = s1[74]
        s2[55 + k] = s2[74] - run
        run = run - 0.01
    run = 0.0
    for k in range(50):
        s1[5 + k] = 0.0
        s2[25 + k] = run
        run = run + 0.01
    for a, first, last, value in [(s1, 100, 116, 1.0), (s1, 200, 216, 1.0), (s0, 200, 216, 0.0),
                                  (s3, 150, 199, 0.0), (s0, 150, 199, 1.0), (s0, 7, 43, 0.0), (s1, 7, 43, 1.0)]:
        for n in range(first, last + 1):
            a[n] = value
    for n in range(17, 54):
        s2[n] = s2[n] * 0.1
        s3[n] = 1.0
    side = lambda a: fade_in(clamp_to_unit(a))
    return side(s1), side(s0), side(s2), side(s3)


def industrial():
    positive, negative = [0.0] * N, [0.0] * N
    total_sum, total, a, b = 0.0, 0.0, 0.04321, 0.001
    for i in range(N):
        u = i * 0.00390625
        if total_sum > 0.2 or total_sum < -0.2:
            a = -a
        if total > 0.2 or total < -0.2:
            b = -b
        total_sum = total_sum + a
        total = total - b
        a = a - 0.021
        b = b - 0.002
        positive[i] = total_sum + u
        negative[i] = total + u
    for k in range(100):
        positive[75 + k] = positive[75 + k] * 0.25
    for n in range(25, 75):
        negative[n] = positive[174]
    for n in range(100, 117):
        positive[n] = positive[n] * 0.25
    for n in range(200, 217):
        negative[n] = positive[116]
    return fade_in(clamp_to_unit(positive)), fade_in(clamp_to_unit(negative))


def main():
    drive2, drive4 = drives()
    fuzz3_pos, fuzz3_neg, fuzz4_pos, fuzz4_neg = hardcore()
    fuzz1_pos, fuzz1_neg, fuzz2_pos, fuzz2_neg = hardcore_patched()
    industrial_pos, industrial_neg = industrial()
    for label, member, accessor, table, points in [
            ("Graumholt-Drive2", "graumholtDrive2Table", "pos", drive2, POINTS),
            ("Graumholt-Drive2 -", "graumholtDrive2Table", "neg", drive2, POINTS),
            ("Graumholt-Drive4", "graumholtDrive4Table", "pos", drive4, POINTS),
            ("Graumholt-Drive4 -", "graumholtDrive4Table", "neg", drive4, POINTS),
            ("Hardcore-Fuzz3", "hardcoreFuzz3Table", "pos", fuzz3_pos, POINTS),
            ("Hardcore-Fuzz3 -", "hardcoreFuzz3Table", "neg", fuzz3_neg, POINTS),
            ("Hardcore-Fuzz4", "hardcoreFuzz4Table", "pos", fuzz4_pos, POINTS),
            ("Hardcore-Fuzz4 -", "hardcoreFuzz4Table", "neg", fuzz4_neg, POINTS),
            ("Hardcore-Fuzz1", "hardcoreFuzz1Table", "pos", fuzz1_pos, PATCHED_POINTS),
            ("Hardcore-Fuzz1 -", "hardcoreFuzz1Table", "neg", fuzz1_neg, PATCHED_POINTS),
            ("Hardcore-Fuzz2", "hardcoreFuzz2Table", "pos", fuzz2_pos, PATCHED_POINTS),
            ("Hardcore-Fuzz2 -", "hardcoreFuzz2Table", "neg", fuzz2_neg, PATCHED_POINTS),
            ("Industrial-Fuzz1", "industrialFuzz1Table", "pos", industrial_pos, PATCHED_POINTS),
            ("Industrial-Fuzz1 -", "industrialFuzz1Table", "neg", industrial_neg, PATCHED_POINTS)]:
        for i in points:
            print('        {"%s", %s(unit.tables().%s), %d, %d, %.17g, kFormula},' % (label, accessor, member, i, i,
                                                                                    table[i]))


if __name__ == "__main__":
    main()
