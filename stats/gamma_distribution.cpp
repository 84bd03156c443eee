#include "stats/gamma_distribution.h"

#include <cmath>

#include "stats/arg_error.h"
#include "stats/numeric.h"
#include "stats/special_functions.h"
#include "stats/uniform_random.h"

namespace distrib {

tGamma_distribution::tGamma_distribution(Real a, Real b)
{
    ParameterCount = 2;
    Parameters[1] = ParameterRecord{a, false, 0.0L, kRangeLimit};
    Parameters[2] = ParameterRecord{b, false, 0.0L, kRangeLimit};
    SetParameters(a, b, 0.0L);
}

// The variate constants: for a > 1 the extreme v = x sqrt(f(x)) of the ratio-of-uniforms region
// of f(x) = (1 + x/(a-1))^(a-1) e^(-x) (the density shifted to its mode and scaled to 1 there),
// reached at x = 1 -+ sqrt(2a - 1); for a < 1 the constants of Ahrens and Dieter's GS method.
bool tGamma_distribution::SetParameters(Real p1, Real p2, Real p3)
{
    const bool result = tContinuous_distribution::SetParameters(p1, p2, p3);
    const Real a = p1;
    const Real b = p2;
    Shape = a;
    Rate = b;
    LogNormConstant = a * std::log(b) - LnGamma(a);
    SupportLower = 0.0L;
    SupportUpper = kRangeLimit;
    if (a > 1.0L) {
        const Real s = std::sqrt(2.0L * a - 1.0L);
        VariateConstant1 = (1.0L - s)
            * std::sqrt(std::exp((a - 1.0L) * (std::log(a - s) - std::log(a - 1.0L)) + s - 1.0L));
        VariateConstant2 = (1.0L + s)
            * std::sqrt(std::exp((a - 1.0L) * (std::log(a + s) - std::log(a - 1.0L)) - s - 1.0L));
    } else if (a < 1.0L) {
        const Real e = std::exp(1.0L);
        VariateConstant1 = (e + a) / e;
        VariateConstant2 = 1.0L / a;
    }
    return result;
}

bool tGamma_distribution::InSupport(Real x) const
{
    if (Shape >= 1.0L) {
        return tContinuous_distribution::InSupport(x);
    }
    return tContinuous_distribution::InSupport(x) && x > SupportLower;
}

Real tGamma_distribution::Density(Real x) const
{
    if (InSupport(x) && x > 0.0L) {
        // for a < 1 the density grows without bound towards 0: it can overflow at tiny x
        const Real density = std::exp((Shape - 1.0L) * std::log(x) + LogNormConstant - Rate * x);
        if (!std::isfinite(density)) {
            RaiseArithmeticFailure(density);
        }
        return density;
    }
    if (NearlyEqual(Shape, 1.0L) && x == 0.0L) {
        return Rate;  // the exponential density at 0
    }
    return 0.0L;
}

// P(a, b x) by the incomplete gamma function; above shape 500 the Wilson-Hilferty cube-root
// normal approximation, with the sign of the deviate w kept.
Real tGamma_distribution::Cdf(Real x) const
{
    if (!InSupport(x)) {
        return x <= 0.0L ? 0.0L : 1.0L;
    }
    const Real a = Shape;
    if (a > 500.0L) {
        const Real w = RealPower(Rate * x / a, 1.0L / 3.0L) - 1.0L + 1.0L / (9.0L * a);
        const Real p = IncompleteGamma(4.5L * a * (w * w), 0.5L);
        return w >= 0.0L ? (1.0L + p) / 2.0L : (1.0L - p) / 2.0L;
    }
    return IncompleteGamma(Rate * x, a);
}

Real tGamma_distribution::Mean() const
{
    return Shape / Rate;
}

Real tGamma_distribution::Variance() const
{
    return Shape / (Rate * Rate);
}

// A variate of rate 1, divided by Rate. a = 1: inversion of the exponential. a < 1: Ahrens and
// Dieter (1974) GS rejection. a > 1: ratio of uniforms about the mode with quick acceptance and
// rejection bounds of the exact test 2 ln u + x <= (a-1) ln(1 + x/(a-1)).
Real tGamma_distribution::RandomValue() const
{
    const Real a = Shape;
    const Real b = Rate;
    if (a == 1.0L) {
        return -std::log(UniformRandom()) / b;
    }
    const Real c1 = VariateConstant1;
    const Real c2 = VariateConstant2;
    if (a < 1.0L) {
        for (;;) {
            const Real u1 = UniformRandom();
            const Real p = c1 * u1;
            const Real u2 = UniformRandom();
            if (p <= 1.0L) {
                const Real x = RealPower(p, c2);
                if (-x >= std::log(u2)) {
                    return x / b;
                }
            } else {
                const Real x = -std::log((c1 - p) * c2);
                if (u2 <= RealPower(x, a - 1.0L)) {
                    return x / b;
                }
            }
        }
    }
    for (;;) {
        const Real u = UniformRandom();
        const Real v = UniformRandom() * (c2 - c1) + c1;
        const Real x = v / u;
        const Real y = x + a - 1.0L;
        const Real q = -2.0L * (u * u) + 8.0L * u - 6.0L;
        const Real r = 2.0L * (u * u) - 2.0L;
        if (x >= 0.0L) {
            if (-(x * x) * (x + y) >= (y * y) * q) {
                return y / b;
            }
            if (-u * (x * x) <= y * r) {
                continue;
            }
        } else {
            if (-(x * x) >= y * q) {
                return y / b;
            }
            if (-u * (x * x) <= (a - 1.0L) * r) {
                continue;
            }
        }
        if (y <= 0.0L) {
            continue;
        }
        if (2.0L * std::log(u) + x <= (a - 1.0L) * std::log(1.0L + x / (a - 1.0L))) {
            return y / b;
        }
    }
}

}  // namespace distrib
