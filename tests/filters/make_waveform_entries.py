#!/usr/bin/python3
"""Independent reference entries for built-in waveform tables 8, 9, 11-16,
18 and 19.

Recomputes the 20 built-in tables from their published per-sample formulas
in single precision (numpy float32: the seeded generator, the sample holds,
the tweaked Butterworth high-pass on the noise, the clamps), normalises
tables 5 to 19 to a peak of 0.9777, and prints a few entries of each table
under test as rows for WaveformTablesTest.cpp. Entries next to a jump (a
truncation step, the tangent limit of 4, a clamp edge) are not printed, so
that last-bit differences of sin and tan cannot move them.

Run:  /usr/bin/python3 tests/filters/make_waveform_entries.py
"""
import numpy as np

f32 = np.float32
SIZE = 4096
PI = f32(np.pi)
TWO_PI = f32(2.0 * np.pi)
CANDIDATES = [300, 1500, 2600, 3700, 777, 1999, 3001, 4000, 37, 1100, 2222, 3333]
PER_TABLE = 4


class Generator:
    def __init__(self, seed):
        self.state = seed

    def value(self):
        self.state = (self.state * 214013 + 2531011) % 2**32
        draw = (self.state >> 16) & 0x7FFF
        return f32(draw % 2000 - 1000) / f32(1000)


class TweakedHighPass:
    def __init__(self):
        self.cutoff = f32(0)
        self.x1 = self.x2 = self.y1 = self.y2 = f32(0)

    def process(self, x, cutoff):
        cutoff = min(max(cutoff, f32(0)), f32(1))
        f = max((self.cutoff + cutoff) * f32(0.5) * f32(0.4777), f32(0.0001))
        self.cutoff = cutoff
        k = np.tan(PI * f)
        norm = f32(1) / (f32(1) + f32(1.1313708) * k + k * k)
        a0, a1, a2 = norm, f32(-2) * norm, norm
        b1 = f32(2) * (k * k - f32(1)) * norm
        b2 = (f32(1) - f32(1.1313708) * k + k * k) * norm
        y = a0 * x + a1 * self.x1 + a2 * self.x2 - b1 * self.y1 - b2 * self.y2
        self.x2, self.x1, self.y2, self.y1 = self.x1, x, self.y1, y
        return y


def clamp(v):
    return min(max(v, f32(-1)), f32(1))


def build():
    tables = np.zeros((20, SIZE), dtype=np.float32)
    near_jump = np.zeros((20, SIZE), dtype=bool)
    gen = Generator(1300)
    hp = TweakedHighPass()
    cutoff = (f32(np.exp(f32(2))) - f32(1)) / f32(147.4132)
    hold128 = hold64 = hold32 = hold10 = f32(0)
    for i in range(SIZE):
        t = f32(i) / f32(SIZE)
        r = gen.value()
        if i % 128 == 0:
            hold128 = gen.value()
        if i % 64 == 0:
            hold64 = gen.value()
        if i % 32 == 0:
            hold32 = gen.value() * np.sin(TWO_PI * t)
        if i % 10 == 0:
            hold10 = r
        high = hp.process(r, cutoff)
        E = np.sin(PI * t)
        g = E * E
        P = np.sin(f32(2) * TWO_PI * t)
        s = np.sin(TWO_PI * t)
        T2 = f32(1) if i < 2048 else f32(-1)
        T3 = f32(1) if i < 1024 else f32(-1)
        if i < 1024:
            T5 = f32(i) / f32(1024)
        elif i < 3072:
            T5 = f32(2048 - i) / f32(1024)
        else:
            T5 = -f32(4096 - i) / f32(1024)
        tan1 = np.tan(PI * t)
        tan2 = np.tan(TWO_PI * t)
        stepped = E * np.sin(f32(16) * TWO_PI * t) + f32(3) * s
        tables[5][i] = T5
        tables[8][i] = hold64
        tables[9][i] = hold32
        tables[11][i] = min(max(tan1, f32(-4)), f32(4))
        tables[12][i] = min(max(tan2, f32(-4)), f32(4))
        tables[13][i] = clamp(f32(np.trunc(stepped)) / f32(4))
        tables[14][i] = clamp(f32(0.75) * T3 - f32(0.25) * g * hold128 - f32(0.25) * E * hold64)
        tables[15][i] = clamp(f32(0.7) * T2 - f32(0.4) * T2 * np.sin(f32(8) * TWO_PI * t) * g)
        tables[16][i] = clamp(f32(0.25) * P - f32(0.75) * P * hold32)
        tables[18][i] = clamp((f32(0.2) * high + hold10) * f32(0.35) * T5 + f32(0.75) * T5)
        tables[19][i] = (f32(1) - E) * f32(0.25) * np.sin(f32(6) * TWO_PI * t) + g * g * P
        near_jump[11][i] = abs(abs(tan1) - 4) < 0.01 or abs(i - 2048) < 3
        near_jump[12][i] = abs(abs(tan2) - 4) < 0.01 or i % 1024 in (0, 1, 1023)
        near_jump[13][i] = abs(stepped - np.round(stepped)) < 0.01
        for n in (14, 15, 16, 18):
            near_jump[n][i] = abs(abs(tables[n][i]) - 1) < 0.001
    for n in range(5, 20):
        peak = np.max(np.abs(tables[n]))
        if peak != 0:
            tables[n] = tables[n] / peak * f32(0.9777)
    return tables, near_jump


def main():
    tables, near_jump = build()
    for n in (8, 9, 11, 12, 13, 14, 15, 16, 18, 19):
        picked = [i for i in CANDIDATES if not near_jump[n][i]][:PER_TABLE]
        print("        " + " ".join("{%d, %d, %.9gf}," % (n, i, tables[n][i]) for i in picked))


if __name__ == "__main__":
    main()
