#!/usr/bin/env python3
"""Minimax polynomial coefficients for FastMath.h (Remez exchange in 60-digit
arithmetic with mpmath). Each kernel is a polynomial P in z = r^2 correcting
the leading terms; the weight makes the error that of the final result.
Prints the coefficients, rounded to double, and the weighted minimax error.

    python3 make_fast_math_coefficients.py
"""
import mpmath as mp

mp.mp.dps = 60


def remez(f, w, a, b, degree, iterations=12):
    """Polynomial p of the given degree minimising max |w(z) (p(z) - f(z))| on [a, b]."""
    n = degree + 2
    # Chebyshev extrema as the first reference.
    xs = [a + (b - a) * (1 - mp.cos(mp.pi * i / (n - 1))) / 2 for i in range(n)]
    for _ in range(iterations):
        # Solve sum c_j x^j + (-1)^i E / w(x) = f(x).
        m = mp.matrix(n, n)
        rhs = mp.matrix(n, 1)
        for i, x in enumerate(xs):
            for j in range(degree + 1):
                m[i, j] = x ** j
            m[i, degree + 1] = (-1) ** i / w(x)
            rhs[i] = f(x)
        sol = mp.lu_solve(m, rhs)
        coefs = [sol[j] for j in range(degree + 1)]

        def err(x):
            return w(x) * (mp.polyval(coefs[::-1], x) - f(x))

        # New reference: the extremum of the error in each sign run on a fine grid.
        grid = [a + (b - a) * mp.mpf(k) / 2000 for k in range(2001)]
        values = [err(x) for x in grid]
        runs = []
        for x, v in zip(grid, values):
            if runs and mp.sign(v) == mp.sign(runs[-1][1]):
                if abs(v) > abs(runs[-1][1]):
                    runs[-1] = (x, v)
            else:
                runs.append((x, v))
        while len(runs) > n:  # drop the smallest extremum at an end
            if abs(runs[0][1]) < abs(runs[-1][1]):
                runs.pop(0)
            else:
                runs.pop()
        if len(runs) < n:
            break
        xs = [x for x, _ in runs]
    return coefs, max(abs(v) for v in values)


def small(z):
    return z if z != 0 else mp.mpf("1e-40")


def sin_kernel(z):  # sin(r) = r + r z P(z)
    z = small(z)
    r = mp.sqrt(z)
    return (mp.sin(r) / r - 1) / z


def cos_kernel(z):  # cos(r) = 1 - z/2 + z^2 Q(z)
    z = small(z)
    return (mp.cos(mp.sqrt(z)) - 1 + z / 2) / z ** 2


def atan_kernel(z):  # atan(t) = t + t z A(z)
    z = small(z)
    t = mp.sqrt(z)
    return (mp.atan(t) / t - 1) / z


def atanh_kernel(w):  # atanh(u) = u + u w P(w), w = u^2 (for log1p(z) = 2 atanh(z / (2 + z)))
    w = small(w)
    u = mp.sqrt(w)
    return (mp.atanh(u) / u - 1) / w


def atan_integral_kernel(z):  # a atan(a) - log1p(a^2) / 2 = z/2 + z^2 K(z), z = a^2
    z = small(z)
    a = mp.sqrt(z)
    return (a * mp.atan(a) - mp.log1p(z) / 2 - z / 2) / z ** 2


quarter_pi_squared = (mp.pi / 4) ** 2
tan_eighth_pi_squared = mp.tan(mp.pi / 8) ** 2
kernels = [
    # name, function, weight (error of the final result), interval end, degree
    ("sin (wide, for sin and cos)", sin_kernel, lambda z: z, (mp.pi / 2) ** 2, 7),
    ("sin (for tan)", sin_kernel, lambda z: z, quarter_pi_squared, 5),
    ("cos (for tan)", cos_kernel, lambda z: z * z, quarter_pi_squared, 5),
    ("atan", atan_kernel, lambda z: z, tan_eighth_pi_squared, 9),
    # log1p(z) for -0.25 <= z <= 1.25: u = z / (2 + z), |u| <= 5/13
    ("atanh (for log1p)", atanh_kernel, lambda w: w, (mp.mpf(5) / 13) ** 2, 9),
    # the weight 2z makes the error relative to the integral (about z/2)
    ("atan integral", atan_integral_kernel, lambda z: 2 * z, tan_eighth_pi_squared, 9),
]
for name, f, w, end, degree in kernels:
    # The weight vanishes at 0, where every candidate is exact; start just after.
    coefs, error = remez(f, w, end * mp.mpf("1e-9"), end, degree)
    print(f"{name}: degree {degree}, weighted minimax error {mp.nstr(error, 3)}")
    for c in coefs:
        print(f"    {float(c)!r},")


def split(value, bits):
    """value rounded to the given number of significant bits."""
    m, e = mp.frexp(value)
    return mp.ldexp(mp.nint(mp.ldexp(m, bits)), e - bits)


half_pi = mp.pi / 2
p1 = split(half_pi, 33)
p2 = split(half_pi - p1, 33)
p3 = half_pi - p1 - p2
print("pi/2 in three parts (33, 33, 53 bits):", repr(float(p1)), repr(float(p2)), repr(float(p3)))
quarter_pi = mp.pi / 4
print("pi/4 high, low:", repr(float(quarter_pi)), repr(float(quarter_pi - mp.mpf(float(quarter_pi)))))
print("pi/2 high, low:", repr(float(half_pi)), repr(float(half_pi - mp.mpf(float(half_pi)))))
print("2/pi:", repr(float(2 / mp.pi)), " tan(pi/8):", repr(float(mp.tan(mp.pi / 8))),
      " tan(3pi/8):", repr(float(mp.tan(3 * mp.pi / 8))))
