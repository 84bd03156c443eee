#!/usr/bin/env python3
"""Independent reference values for the power tests (mpmath only; python3-mpmath on Debian).

The power of the deficit test with N controls, a true deviation D (in control SDs) and level
alpha is the probability that the test's t statistic falls in the rejection region.  With
nu = N - 1 degrees of freedom and d = D / sqrt((N + 1) / N), the statistic is non-central t
(nu, d), so

    F(x) = integral over s > 0 of Phi(x s - d) g(s) ds,

with g the density of s = sqrt(V / nu), V chi-square with nu degrees of freedom, computed here by
adaptive Gauss-Legendre quadrature at 40 significant digits, the interval cut at the peak of g
and a few standard deviations (1 / sqrt(2 nu)) either side.  The central t quantiles come from
the regularized incomplete beta function by a root search at the same precision.  Nothing here
uses the program's own series.

Usage: power_reference.py            prints the tables used by tests/analysis/test_power.cpp
       power_reference.py scan D T   smallest N >= 3 with one-tailed power >= T (alpha 0.05)
"""
import sys

import mpmath as mp

mp.mp.dps = 40


def t_cdf(nu, x):
    nu = mp.mpf(nu)
    x = mp.mpf(x)
    w = nu / (x * x + nu)
    half = mp.betainc(nu / 2, mp.mpf(1) / 2, 0, w, regularized=True) / 2
    return 1 - half if x >= 0 else half


def t_quantile(nu, q):
    q = mp.mpf(q)
    if q == mp.mpf(1) / 2:
        return mp.mpf(0)
    z = mp.sqrt(2) * mp.erfinv(2 * q - 1)
    return mp.findroot(lambda x: t_cdf(nu, x) - q, z, tol=mp.mpf(10) ** -35)


def noncentral_t_cdf(nu, d, x):
    nu = mp.mpf(nu)
    d = mp.mpf(d)
    x = mp.mpf(x)
    # log density of s = sqrt(V / nu): V = nu s^2, dV/ds = 2 nu s
    c = mp.log(2 * nu) + (nu / 2 - 1) * mp.log(nu) - (nu / 2) * mp.log(2) - mp.loggamma(nu / 2)

    def g(s):
        if s <= 0:
            return mp.mpf(0)
        return mp.exp(c + (nu - 1) * mp.log(s) - nu * s * s / 2)

    peak = mp.sqrt((nu - 1) / nu)
    sd = 1 / mp.sqrt(2 * nu)
    pts = [mp.mpf(0)]
    for k in (-12, -6, -3, -1, 0, 1, 3, 6, 12, 24):
        p = peak + k * sd
        if p > pts[-1]:
            pts.append(p)
    pts.append(mp.inf)
    return mp.quad(lambda s: mp.ncdf(x * s - d) * g(s), pts, maxdegree=10)


def deficit_power(delta, n, alpha, tails):
    nu = n - 1
    d = mp.mpf(delta) / mp.sqrt(mp.mpf(n + 1) / n)
    alpha = mp.mpf(alpha)
    if tails == 2:
        return (noncentral_t_cdf(nu, d, t_quantile(nu, alpha / 2))
                + 1 - noncentral_t_cdf(nu, d, t_quantile(nu, 1 - alpha / 2)))
    if delta < 0:
        return noncentral_t_cdf(nu, d, t_quantile(nu, alpha))
    return 1 - noncentral_t_cdf(nu, d, t_quantile(nu, 1 - alpha))


def limit(delta, alpha, tails):
    delta = mp.mpf(delta)
    alpha = mp.mpf(alpha)
    zq = lambda q: mp.sqrt(2) * mp.erfinv(2 * q - 1)
    if tails == 2:
        return mp.ncdf(zq(alpha / 2) - delta) + 1 - mp.ncdf(zq(1 - alpha / 2) - delta)
    if delta < 0:
        return mp.ncdf(zq(alpha) - delta)
    return 1 - mp.ncdf(zq(1 - alpha) - delta)


def difference_delta(dx, dy, r, sx, sy):
    dx, dy, r, sx, sy = map(mp.mpf, (dx, dy, r, sx, sy))
    return (dx * sx - dy * sy) / mp.sqrt(sx * sx + sy * sy - 2 * r * sx * sy)


DEFICIT_CASES = [
    # delta, N, alpha, tails
    (-2.0, 20, 0.05, 1),
    (-2.5, 217, 0.05, 1),
    (-2.5, 218, 0.05, 1),
    (-1.0, 3, 0.05, 1),
    (-3.0, 5, 0.01, 1),
    (1.5, 10, 0.05, 1),
    (-0.5, 50, 0.05, 2),
    (2.0, 30, 0.10, 2),
    (-2.0, 1001, 0.05, 1),
    (-2.0, 1002, 0.05, 1),
    (-2.0, 5000, 0.05, 1),
    (-2.0, 100000, 0.05, 1),
    (-4.0, 40, 0.05, 1),
    (-1.0, 12, 0.5, 1),
]

DIFFERENCE_CASES = [
    # delta X, delta Y, r, sd X, sd Y, N, alpha, tails
    (-2.0, 0.0, 0.5, 15.0, 12.0, 20, 0.05, 2),
    (-1.0, 1.0, 0.6, 10.0, 10.0, 8, 0.05, 2),
    (0.5, -2.5, -0.3, 3.0, 20.0, 4, 0.01, 2),
    (-3.0, -0.5, 0.8, 1.0, 1.0, 60, 0.05, 1),
]

LIMIT_CASES = [(-2.0, 0.05, 1), (-2.5, 0.05, 1), (1.0, 0.01, 1), (-1.5, 0.05, 2)]


def table():
    print("// delta, N, alpha, tails, power")
    for delta, n, alpha, tails in DEFICIT_CASES:
        p = deficit_power(delta, n, alpha, tails)
        print(f"    {{{delta}, {n}, {alpha}, {tails}, {mp.nstr(p, 17)}L}},")
    print("// delta X, delta Y, r, sd X, sd Y, N, alpha, tails, power")
    for dx, dy, r, sx, sy, n, alpha, tails in DIFFERENCE_CASES:
        dd = difference_delta(dx, dy, r, sx, sy)
        p = deficit_power(dd, n, alpha, tails)
        print(f"    {{{dx}, {dy}, {r}, {sx}, {sy}, {n}, {alpha}, {tails}, {mp.nstr(p, 17)}L}},")
    print("// delta, alpha, tails, limit")
    for delta, alpha, tails in LIMIT_CASES:
        print(f"    {{{delta}, {alpha}, {tails}, {mp.nstr(limit(delta, alpha, tails), 17)}L}},")


def scan(delta, target):
    mp.mp.dps = 20
    for n in range(3, 100001):
        p = deficit_power(delta, n, 0.05, 1)
        if p >= target:
            print(n, mp.nstr(p, 12))
            return
    print("not reached")


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "scan":
        scan(float(sys.argv[2]), float(sys.argv[3]))
    else:
        table()
