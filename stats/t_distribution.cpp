#include "stats/t_distribution.h"

#include <cmath>

#include "stats/arg_error.h"
#include "stats/numeric.h"
#include "stats/numeric_detail.h"
#include "stats/special_functions.h"
#include "stats/uniform_random.h"

namespace distrib {

namespace {
constexpr Real kPi = 3.141592653589793238462643383279503L;
}

// The generators are made before the first SetParameters; for nu <= 0 the gamma generator's own
// check of its shape nu/2 already raises 1301 with the bound 0, and the normal generator made
// before it is released with the partly built object.
tT_distribution::tT_distribution(Real nu)
{
    ParameterCount = 1;
    Parameters[1] = ParameterRecord{nu, false, 0.0L, kRangeLimit};
    NormalGenerator = std::make_unique<tNormal_distribution>(0.0L, 1.0L);
    GammaGenerator = std::make_unique<tGamma_distribution>(nu / 2.0L, 1.0L);
    SetParameters(nu, 0.0L, 0.0L);
}

tT_distribution::~tT_distribution()
{
    NormalGenerator.reset();
    GammaGenerator.reset();
}

// RatioBound for nu >= 1 is sqrt(2 nu) (nu-1)^((nu-1)/4) / (nu+1)^((nu+1)/4). Its two powers
// overflow the extended range from nu of about 4095 on (always from 5298), although the quotient
// stays near sqrt(2 nu) e^(-1/2); then, and only then, the same quantity is taken as one
// exponential of the summed logarithms. Where the written form is finite it is kept as written.
bool tT_distribution::SetParameters(Real p1, Real p2, Real p3)
{
    const bool result = tContinuous_distribution::SetParameters(p1, p2, p3);
    const Real nu = p1;
    DegreesOfFreedom = nu;
    LogNormConstant = LnGamma((nu + 1.0L) / 2.0L) - LnGamma(nu / 2.0L) - 0.5L * std::log(nu * kPi);
    if (nu >= 1.0L) {
        const Real written = std::sqrt(2.0L * nu)
            * detail::UncheckedRealPower(nu - 1.0L, (nu - 1.0L) / 4.0L)
            / detail::UncheckedRealPower(nu + 1.0L, (nu + 1.0L) / 4.0L);
        if (std::isfinite(written)) {
            RatioBound = written;
        } else {
            // ln(nu -+ 1) = ln nu + ln(1 -+ 1/nu): the three ln nu terms cancel exactly, so
            // they are left out rather than subtracted (at nu near 2^31 each is about 1e10,
            // and their difference would keep only nine digits).
            RatioBound = std::exp(0.5L * std::log(2.0L)
                                  + (nu - 1.0L) / 4.0L * std::log1p(-1.0L / nu)
                                  - (nu + 1.0L) / 4.0L * std::log1p(1.0L / nu));
        }
    } else {
        RatioBound = std::sqrt(nu / 2.0L);
        GammaGenerator->SetParameters(nu / 2.0L, 1.0L, 0.0L);
    }
    return result;
}

Real tT_distribution::Density(Real x) const
{
    if (!InSupport(x)) {
        return 0.0L;
    }
    const Real nu = DegreesOfFreedom;
    return std::exp(LogNormConstant + ((nu + 1.0L) / 2.0L) * std::log(nu / (x * x + nu)));
}

// Above 1000 degrees of freedom the normal approximation Phi(x) = 1/2 +- 1/2 P(1/2, x^2/2);
// otherwise 1 - I_w(nu/2, 1/2)/2 for x >= 0 and I_w(nu/2, 1/2)/2 below, w = nu / (x^2 + nu).
Real tT_distribution::Cdf(Real x) const
{
    if (!InSupport(x)) {
        return tContinuous_distribution::Cdf(x);
    }
    const Real nu = DegreesOfFreedom;
    if (nu > 1000.0L) {
        const Real p = IncompleteGamma(x * x / 2.0L, 0.5L);
        return x > 0.0L ? (1.0L + p) / 2.0L : (1.0L - p) / 2.0L;
    }
    const Real w = nu / (x * x + nu);
    const Real i = IncompleteBeta(w, nu / 2.0L, 0.5L);
    return x >= 0.0L ? 1.0L - i / 2.0L : i / 2.0L;
}

bool tT_distribution::HasMean() const
{
    return tContinuous_distribution::HasMean() && DegreesOfFreedom > 1.0L;
}

bool tT_distribution::HasVariance() const
{
    return tContinuous_distribution::HasVariance() && DegreesOfFreedom > 2.0L;
}

Real tT_distribution::Mean() const
{
    RaiseIf(!HasMean(), 1362);
    return 0.0L;
}

Real tT_distribution::Variance() const
{
    RaiseIf(!HasVariance(), 1363);
    return DegreesOfFreedom / (DegreesOfFreedom - 2.0L);
}

// nu = 1 and nu = 3: a point of the unit disc (Cauchy c2/c1; for nu = 3 the ratio-of-uniforms
// ellipse through the disc). Other nu > 1: ratio of uniforms with the bound RatioBound.
// nu < 1: normal over the square root of a gamma(nu/2, 1) variate, z sqrt(nu / (2g)).
Real tT_distribution::RandomValue() const
{
    const Real nu = DegreesOfFreedom;
    if (nu == 1.0L || nu == 3.0L) {
        Real c1;
        Real c2;
        do {
            c1 = 2.0L * UniformRandom() - 1.0L;
            c2 = 2.0L * UniformRandom() - 1.0L;
        } while (c1 * c1 + c2 * c2 > 1.0L);
        if (nu == 1.0L) {
            return c2 / c1;
        }
        return std::sqrt(3.0L) * c2 / (1.0L + c1);
    }
    if (nu > 1.0L) {
        for (;;) {
            const Real u = UniformRandom();
            const Real v = (2.0L * UniformRandom() - 1.0L) * RatioBound;
            const Real x = v / u;
            if (x * x <= nu * (RealPower(u, -4.0L / (nu + 1.0L)) - 1.0L)) {
                return x;
            }
        }
    }
    const Real z = NormalGenerator->RandomValue();
    const Real g = GammaGenerator->RandomValue();
    if (!(g > 0.0L)) {
        // the gamma variate underflowed (nu below about 0.004): the quotient is undefined
        RaiseArithmeticFailure(kZeroDivideText);
    }
    return z * RatioBound / std::sqrt(g);
}

}  // namespace distrib
