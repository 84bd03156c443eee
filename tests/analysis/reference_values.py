#!/usr/bin/env python3
"""Independent reference values for the analysis tests (mpmath only).

Two kinds of numbers come out of this script:

* exact values: Student t probabilities from the regularized incomplete beta function, the
  normal distribution function, and the non-central t distribution function by numerical
  integration over the chi-square mixing density, all at 40 significant digits;
* replica values: the program's own elementary algorithms (the finite Student t series with its
  0.636619772 constant, the Simpson integration of the 0.39894228 normal density with its early
  stop, the doubling-and-bisection search for the non-centrality) written again from their
  description, with 64-bit-mantissa arithmetic (the x87 extended type) and a round to double
  wherever a named quantity is stored.  The search compares c with the quantile through the
  equivalent test F(c; delta) > p on the exact non-central t distribution function, so its
  midpoints do not depend on the program's distributions library at all.

Usage: reference_values.py MEANX SDX MEANY SDY R N PATIENTX PATIENTY
"""
import sys

import mpmath as mp

EXT = 64  # bits of the x87 extended mantissa


def ext(f):
    """Evaluates f() with 64-bit mantissa arithmetic."""
    with mp.workprec(EXT):
        return f()


def store(x):
    """Round to double, as the program stores a named quantity."""
    return float(x)


# ----------------------------------------------------------------------- replica algorithms
def student_t_cdf(df, t):
    with mp.workprec(EXT):
        theta = store(mp.atan(mp.mpf(t) / mp.sqrt(mp.mpf(float(df)))))
        S = store(mp.sin(theta))
        C = store(mp.cos(theta))
        A = 0.0
        if df > 1:
            if df % 2:
                i, term = 3, C
            else:
                i, term = 2, 1.0
            A = term
            while df > i:
                term = store(mp.mpf(term) * C * C * (i - 1) / i)
                A = store(mp.mpf(A) + term)
                i += 2
            A = store(mp.mpf(S) * A)
        if df % 2:
            A = store((mp.mpf(A) + theta) * mp.mpf("0.636619772"))
        return store(min(max((1 + mp.mpf(A)) * mp.mpf("0.5"), 0), 1))


def normal_density(x):
    with mp.workprec(EXT):
        return store(mp.exp((mp.mpf("-0.5") * x) * x) * mp.mpf("0.39894228"))


def normal_cdf(x, warnings):
    with mp.workprec(EXT):
        a, b = 0.0, float(x)
        s, m = 0.0, 0
        P = Q = -1e30
        pending = None  # estimate of an agreeing refinement, awaiting the next one's agreement
        for j in range(1, 21):
            if j == 1:
                s = store(mp.mpf("0.5") * (mp.mpf(b) - a) *
                          (mp.mpf(normal_density(a)) + normal_density(b)))
                m = 1
            else:
                h = store((mp.mpf(b) - a) / m)
                xx = store(mp.mpf(a) + mp.mpf("0.5") * h)
                total = 0.0
                for _ in range(m):
                    total = store(mp.mpf(total) + normal_density(xx))
                    xx = store(mp.mpf(xx) + h)
                s = store(mp.mpf("0.5") * (mp.mpf(s) + (mp.mpf(b) - a) * total / m))
                m *= 2
            T = s
            S = store((4 * mp.mpf(T) - P) / 3)
            agrees = abs(mp.mpf(S) - Q) < mp.mpf("1e-6") * abs(mp.mpf(Q))
            if pending is not None and agrees:
                return store(min(max(mp.mpf("0.5") + pending, 0), 1))
            pending = S if j < 20 and agrees else None
            P, Q = T, S
        warnings.append("Too many steps")
        return store(min(max(mp.mpf("0.5") + S, 0), 1))


# ----------------------------------------------------------------------------- exact values
def exact_t_cdf(df, t):
    with mp.workdps(40):
        x = df / (df + mp.mpf(t) ** 2)
        tail = mp.betainc(mp.mpf(df) / 2, mp.mpf(1) / 2, 0, x, regularized=True) / 2
        return 1 - tail if t >= 0 else tail


def nct_cdf(c, df, delta):
    """P(T <= c) for the non-central t: integral of Phi(c sqrt(u/df) - delta) over chi2_df."""
    with mp.workdps(40):
        df = mp.mpf(df)
        c = mp.mpf(c)
        delta = mp.mpf(delta)
        logk = -(df / 2) * mp.log(2) - mp.loggamma(df / 2)

        def integrand(u):
            return mp.ncdf(c * mp.sqrt(u / df) - delta) * mp.exp(logk + (df / 2 - 1) * mp.log(u) - u / 2)

        sd = mp.sqrt(2 * df)
        pts = [0] + [max(df + k * sd, mp.mpf(0)) for k in (-6, -3, -1, 0, 1, 3, 6, 12)] + [mp.inf]
        pts = sorted(set(pts))
        return mp.quad(integrand, pts)


def find_noncentrality(df, c, p):
    # c > Quantile(p; delta)  <=>  F(c; delta) > p, the distribution function being increasing.
    above = lambda delta: nct_cdf(c, df, delta) > p
    hi, lo = 1.0, -1.0
    while above(hi):
        lo, hi = hi, 2 * hi
    if lo < 0:
        while not above(lo) and nct_cdf(c, df, lo) < p:  # c < Quantile(p; lo)
            hi, lo = lo, 2 * lo
    while True:
        mid = (lo + hi) / 2  # dyadic: exact in double and in extended
        if above(mid):
            lo = mid
        else:
            hi = mid
        if hi - lo < 1e-6:
            return mid


def percent(delta, n, warnings):
    with mp.workprec(EXT):
        arg = store(mp.mpf(delta) / mp.sqrt(mp.mpf(n)))
        return store(mp.mpf(normal_cdf(arg, warnings)) * 100)


def limits(c, n, warnings):
    dl = find_noncentrality(n - 1, c, mp.mpf("0.975"))
    du = find_noncentrality(n - 1, c, mp.mpf("0.025"))
    upper = percent(du, n, warnings)
    lower = min(percent(dl, n, warnings), upper)  # crossing by rounding only: both the smaller
    return lower, upper, dl, du


def main():
    mx, sx, my, sy, r, n, px, py = map(float, sys.argv[1:9])
    n = int(n)
    warnings = []
    with mp.workprec(EXT):
        zx = store((mp.mpf(px) - mx) / sx)
        zy = store((mp.mpf(py) - my) / sy)
        N = mp.mpf(n)
        print("ZX %.17g  ZY %.17g" % (zx, zy))
        # unstandardized
        D = store((mp.mpf(px) - mx) - (mp.mpf(py) - my))
        V = mp.mpf(sx) * sx + mp.mpf(sy) * sy - 2 * mp.mpf(sx) * sy * r
        udt = store(D / mp.sqrt(V * (N + 1) / N))
        sqrtV = store(mp.sqrt(V))
        cd = -(mp.sqrt(N) * abs(mp.mpf(D)) / sqrtV)
        # revised standardized
        rr = mp.mpf(r)
        a = store((1 - rr * rr) * (1 + rr))
        b = store((1 - rr) * (4 * (1 + rr) * (N - 1) + 4 * ((N - 1) * (N - 1)) + (1 + rr) * (5 + rr)))
        dz = mp.mpf(zx) - zy
        cc = store(-2 * (dz * dz) * N * ((N - 1) * (N - 1)) / (N + 1))
        disc = mp.sqrt(mp.mpf(b) * b - 4 * mp.mpf(a) * cc)
        if 4 * abs(mp.mpf(a) * cc) < mp.mpf("1e-15") * (mp.mpf(b) * b):
            rsdt = store(mp.sqrt(-2 * mp.mpf(cc) / (b + disc)))  # no cancelling subtraction
        else:
            rsdt = store(mp.sqrt((disc - b) / (2 * mp.mpf(a))))
        cx = mp.sqrt(N) * ((mp.mpf(px) - mx) / sx)
        cy = mp.sqrt(N) * ((mp.mpf(py) - my) / sy)
        tx = store((mp.mpf(px) - mx) / (mp.mpf(sx) * mp.sqrt((N + 1) / N)))
        ty = store((mp.mpf(py) - my) / (mp.mpf(sy) * mp.sqrt((N + 1) / N)))
    for name, t in (("UDT", udt), ("RSDT", rsdt)):
        F = student_t_cdf(n - 1, abs(t))
        with mp.workprec(EXT):
            p2 = store((1 - mp.mpf(F)) * 2)
            p1 = store(1 - mp.mpf(F))
            pct = store(mp.mpf(p1) * 100)
        ex = exact_t_cdf(n - 1, abs(t))
        print("%s t %.17g p2 %.17g pct %.17g   exact p2 %s" % (name, t, p2, pct, mp.nstr(2 * (1 - ex), 12)))
    lo, up, dl, du = limits(cd, n, warnings)
    print("UDT limits %.17g %.17g  (delta %.17g %.17g)  exact %s %s" %
          (lo, up, dl, du, mp.nstr(100 * mp.ncdf(dl / mp.sqrt(n)), 10), mp.nstr(100 * mp.ncdf(du / mp.sqrt(n)), 10)))
    for name, t, c in (("X", tx, cx), ("Y", ty, cy)):
        F = student_t_cdf(n - 1, abs(t))
        with mp.workprec(EXT):
            p1 = store(1 - mp.mpf(F))
            pct = store(mp.mpf(p1) * 100) if t < 0 else store((1 - mp.mpf(p1)) * 100)
        ex = exact_t_cdf(n - 1, abs(t))
        lo, up, dl, du = limits(c, n, warnings)
        print("%s t %.17g p1 %.17g pct %.17g limits %.17g %.17g  exact p1 %s  exact limits %s %s" %
              (name, t, p1, pct, lo, up, mp.nstr(1 - ex, 12),
               mp.nstr(100 * mp.ncdf(dl / mp.sqrt(n)), 10), mp.nstr(100 * mp.ncdf(du / mp.sqrt(n)), 10)))
    print("warnings", warnings)


if __name__ == "__main__":
    main()
