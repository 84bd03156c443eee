#include "stats/special_functions.h"

#include <cmath>

#include "stats/arg_error.h"
#include "stats/numeric.h"
#include "stats/special_functions_detail.h"

namespace distrib {

namespace detail {

// Lanczos approximation, Numerical Recipes gammln (2nd ed.) coefficients with the 1st edition's
// shift x - 1, the series started at exactly 1 (not 1.000000000190015). Left to right as written:
// its last digits are part of every printed result.
Real UncheckedLnGamma(Real x)
{
    static constexpr Real kCoefficients[6] = {
        76.18009172947146L,     -86.50532032941677L,    24.01409824083091L,
        -1.231739572450155L,    0.1208650973866179e-2L, -0.5395239384953e-5L,
    };
    Real z = x - 1.0L;
    Real t = z + 5.5L;
    t = (z + 0.5L) * std::log(t) - t;
    Real s = 1.0L;
    for (const Real c : kCoefficients) {
        z = z + 1.0L;
        s = s + c / z;
    }
    return t + std::log(2.5066282746310005L * s);
}

// NR betacf (1st ed.): the even and odd steps of the continued fraction, renormalized by bpp at
// every pass. Stop: |az - aold| < kTolerance * |az|; no iteration cap. A non-finite intermediate
// would make the stop test fail for ever (NaN) or freeze the recurrence (an infinite bpp turns
// am, bm, az into 0): the pass then ends the fraction with NaN.
// bz is 1 from the second pass on, where bz + d bm is formed as 1 + d bm and bp + d bz as bp + d
// (d 1 = d exactly): the same values, with one value less to carry between passes.
Real UncheckedBetaContinuedFraction(Real x, Real a, Real b)
{
    Real am = 1.0L;
    Real bm = 1.0L;
    Real az = 1.0L;
    const Real qab = a + b;
    const Real qap = a + 1.0L;
    const Real qam = a - 1.0L;
    const Real bz = 1.0L - qab * x / qap;  // first pass only
    Real aold = 0.0L;
    Real m = 1.0L;
    bool firstPass = true;
    do {
        const Real tem = m + m;
        Real d = m * (b - m) * x / ((qam + tem) * (a + tem));
        const Real ap = az + d * am;
        const Real bp = firstPass ? bz + d * bm : 1.0L + d * bm;
        d = -(a + m) * (qab + m) * x / ((qap + tem) * (a + tem));
        const Real app = ap + d * az;
        const Real bpp = firstPass ? bp + d * bz : bp + d;
        firstPass = false;
        if (!(std::isfinite(ap) && std::isfinite(bp) && std::isfinite(app) && std::isfinite(bpp))) {
            return std::nanl("");
        }
        aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        m = m + 1.0L;
        if (!std::isfinite(az)) {
            return az;
        }
    } while (!(std::fabs(az - aold) < kTolerance * std::fabs(az)));
    return az;
}

}  // namespace detail

Real LnGamma(Real x)
{
    const Real result = detail::UncheckedLnGamma(x);
    if (!std::isfinite(result)) {
        RaiseArithmeticFailure(result);
    }
    return result;
}

// NR gser: sum of x^n / (a (a+1) ... (a+n)); stop when the term is below kTolerance of the sum
// or after 100 terms past the first (then the partial sum is used, not an error).
Real GammaSeries(Real x, Real a)
{
    if (NearlyEqual(x, 0.0L)) {
        return 0.0L;
    }
    Real ap = a;
    Real term = 1.0L / a;
    Real sum = term;
    int count = 1;
    do {
        ap = ap + 1.0L;
        term = term * x / ap;
        sum = sum + term;
        count = count + 1;
    } while (!(std::fabs(term) < std::fabs(sum) * kTolerance || count > 100));
    const Real result = sum * std::exp(a * std::log(x) - x - LnGamma(a));
    if (!std::isfinite(result)) {
        RaiseArithmeticFailure(result);
    }
    return result;
}

// NR gcf (1st ed.), two-term recurrence renormalized by 1/a1 whenever a1 is not 0.
// Stop: |(g - gold) / g| < kTolerance; no iteration cap. A non-finite recurrence value or stop
// quotient raises EArithmeticError (the stop test never holds on NaN); g = 0 in the quotient is
// a division by zero.
Real GammaContinuedFraction(Real x, Real a)
{
    Real g = 0.0L;
    Real gold = 1.0L;
    Real a0 = 1.0L;
    Real a1 = x;
    Real b0 = 0.0L;
    Real b1 = 1.0L;
    Real fac = 1.0L;
    Real n = 1.0L;
    Real change = 0.0L;
    do {
        const Real ana = n - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        const Real anf = n * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0.0L) {
            gold = g;
            fac = 1.0L / a1;
            g = b1 * fac;
        }
        n = n + 1.0L;
        if (!(std::isfinite(a0) && std::isfinite(b0) && std::isfinite(a1) && std::isfinite(b1)
              && std::isfinite(g))) {
            RaiseArithmeticFailure(kOverflowText);
        }
        if (g == 0.0L) {
            RaiseArithmeticFailure(kZeroDivideText);
        }
        change = std::fabs((g - gold) / g);
        if (!std::isfinite(change)) {
            RaiseArithmeticFailure(change);
        }
    } while (!(change < kTolerance));
    const Real result = std::exp(a * std::log(x) - x - LnGamma(a)) * g;
    if (!std::isfinite(result)) {
        RaiseArithmeticFailure(result);
    }
    return result;
}

// P(a, x): series below x = a + 1, continued fraction above (NR gammp). Checks in this order:
// x >= 0 (1302), x <= kRangeLimit (1361), a > 0 (1301), a <= kRangeLimit (1361).
Real IncompleteGamma(Real x, Real a)
{
    CheckBound(1302, x, 0.0L);
    RaiseIf(x > kRangeLimit, 1361);
    CheckBound(1301, a, 0.0L);
    RaiseIf(a > kRangeLimit, 1361);
    if (x < a + 1.0L) {
        return GammaSeries(x, a);
    }
    return 1.0L - GammaContinuedFraction(x, a);
}

Real BetaContinuedFraction(Real x, Real a, Real b)
{
    const Real result = detail::UncheckedBetaContinuedFraction(x, a, b);
    if (!std::isfinite(result)) {
        RaiseArithmeticFailure(result);
    }
    return result;
}

// NR betai: front factor x^a (1-x)^b / (a B(a,b)) times the continued fraction, taken directly
// below x = (a+1)/(a+b+2) and through I_x(a,b) = 1 - I_{1-x}(b,a) above it. Any non-finite
// intermediate of the front factor or the fraction (overflow, division by zero, invalid
// operation) gives the result 1.
Real IncompleteBeta(Real x, Real a, Real b)
{
    if (!(x > 0.0L)) {
        return 0.0L;
    }
    if (x >= 1.0L) {
        return 1.0L;
    }
    return detail::IncompleteBetaFromLogs(x, a, b, std::log(x), std::log(1.0L - x),
                                          detail::UncheckedLnGamma(a + b),
                                          detail::UncheckedLnGamma(a), detail::UncheckedLnGamma(b));
}

namespace detail {

Real IncompleteBetaFromLogs(Real x, Real a, Real b, Real lnX, Real lnOneMinusX, Real lnGammaAB,
                            Real lnGammaA, Real lnGammaB)
{
    // ln Gamma(0) is infinite (a division by zero in the Lanczos sum) and can still leave a finite
    // front factor: every intermediate is tested, not only the front factor.
    if (!(std::isfinite(lnGammaAB) && std::isfinite(lnGammaA) && std::isfinite(lnGammaB))) {
        return 1.0L;
    }
    const Real front = std::exp(lnGammaAB + a * lnX + b * lnOneMinusX - lnGammaA - lnGammaB);
    if (!std::isfinite(front)) {
        return 1.0L;
    }
    Real result;
    if (x < (a + 1.0L) / (a + b + 2.0L)) {
        const Real fraction = UncheckedBetaContinuedFraction(x, a, b);
        if (!std::isfinite(fraction)) {
            return 1.0L;
        }
        result = front * fraction / a;
    } else {
        const Real fraction = UncheckedBetaContinuedFraction(1.0L - x, b, a);
        if (!std::isfinite(fraction)) {
            return 1.0L;
        }
        result = 1.0L - front * fraction / b;
    }
    if (!std::isfinite(result)) {
        return 1.0L;
    }
    return result;
}

}  // namespace detail

}  // namespace distrib
