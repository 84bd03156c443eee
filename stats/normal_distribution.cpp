#include "stats/normal_distribution.h"

#include <cmath>

#include "stats/arg_error.h"
#include "stats/special_functions.h"
#include "stats/uniform_random.h"

namespace distrib {

namespace {
constexpr Real kTwoPi = 6.283185307179586477L;
}

tNormal_distribution::tNormal_distribution(Real mean, Real variance)
{
    ParameterCount = 2;
    Parameters[1] = ParameterRecord{mean, false, -kRangeLimit, kRangeLimit};
    Parameters[2] = ParameterRecord{variance, false, 0.0L, kRangeLimit};
    SetParameters(mean, variance, 0.0L);
}

bool tNormal_distribution::SetParameters(Real p1, Real p2, Real p3)
{
    const bool result = tContinuous_distribution::SetParameters(p1, p2, p3);
    MeanValue = p1;
    VarianceValue = p2;
    SdValue = std::sqrt(p2);
    LogNormConstant = -(std::log(kTwoPi) + std::log(p2)) / 2.0L;
    RatioBound = std::sqrt(2.0L / std::exp(1.0L));
    return result;
}

Real tNormal_distribution::Density(Real x) const
{
    if (!InSupport(x)) {
        return 0.0L;
    }
    const Real deviation = x - MeanValue;
    return std::exp(LogNormConstant - deviation * deviation / (2.0L * VarianceValue));
}

// Phi(z) = 1/2 +- 1/2 P(1/2, z^2/2), the regularized incomplete gamma function. Points within
// about 3.162e-6 standard deviations of the mean give exactly 1/2 (GammaSeries returns 0 below
// the tolerance); z^2/2 above 2147483647 raises 1361 from IncompleteGamma.
Real tNormal_distribution::Cdf(Real x) const
{
    const Real z = (x - MeanValue) / SdValue;
    if (!InSupport(x)) {
        return tContinuous_distribution::Cdf(x);
    }
    if (z >= 0.0L) {
        return 0.5L + 0.5L * IncompleteGamma(z * z * 0.5L, 0.5L);
    }
    return 0.5L - 0.5L * IncompleteGamma(z * z * 0.5L, 0.5L);
}

Real tNormal_distribution::Mean() const
{
    return MeanValue;
}

Real tNormal_distribution::Variance() const
{
    return VarianceValue;
}

// Ratio of uniforms (Kinderman and Monahan 1977) with the two quadratic squeezes
// 6 - 8u + 2u^2 <= -4 ln u <= 2/u - 2u; the logarithm is taken only when neither decides.
Real tNormal_distribution::RandomValue() const
{
    Real x;
    for (;;) {
        const Real u = UniformRandom();
        const Real v = (2.0L * UniformRandom() - 1.0L) * RatioBound;
        x = v / u;
        const Real q = x * x;
        if (q <= 6.0L - 8.0L * u + 2.0L * u * u) {
            break;
        }
        if (q >= 2.0L / u - 2.0L * u) {
            continue;
        }
        if (q <= -4.0L * std::log(u)) {
            break;
        }
    }
    return SdValue * x + MeanValue;
}

}  // namespace distrib
