#include "stats/non_central_t_distribution.h"

#include <cmath>
#include <cstdint>

#include "stats/arg_error.h"
#include "stats/numeric.h"
#include "stats/numeric_detail.h"
#include "stats/special_functions.h"

// Distribution and density functions of the non-central t distribution as Poisson-weighted
// series of regularized incomplete beta functions (Guenther 1978; Lenth 1989, AS 243):
//
//   F(t) = Phi(-d) + 1/2 sum_j [ p_j I_y(j + 1/2, nu/2) + q_j I_y(j + 1, nu/2) ],
//   y = t^2 / (t^2 + nu),  lambda = d^2 / 2,  p_j = e^-lambda lambda^j / j!,
//   q_j = d e^-lambda lambda^j / (sqrt 2 Gamma(j + 3/2)),
//
// for t >= 0, d >= 0 (for t < 0 the p_j terms change sign; d < 0 by reflection). The sum starts
// at the central Poisson index k0 (the maximum of the Poisson weights) and runs down to
// k_low = lambda - 8 sqrt(lambda), which is the stable direction for the incomplete beta
// recurrences, then restarts at k0 and runs up. Only the two incomplete beta values at k0 are
// computed directly; every other index is reached through the differences Ga, Gb
// (I_y(a, b) - I_y(a + 1, b) = y^a (1 - y)^b / (a B(a, b))). The upward stop test
// (Ia - Ga) R < 2.5e-12, with R half the Poisson mass not yet summed, is AS 243's error bound
// 2 s (xodd - godd) < errmax with errmax = 5e-12. The density is the term-by-term derivative of
// the same series.

namespace distrib {

namespace {

constexpr Real kLn2 = 0.693147180559945309417232121458176568L;

// Where the series start and how far down they run; lambda = d^2 / 2.
struct SeriesIndices {
    std::int32_t low;      // k_low = floor(lambda - 8 sqrt(lambda)), at least 0
    std::int32_t central;  // k0 = lambda rounded half to even, at least k_low
};

SeriesIndices IndicesFor(Real lambda)
{
    SeriesIndices k{};
    k.low = FloorInt(lambda - 8.0L * std::sqrt(lambda));
    if (k.low < 0) {
        k.low = 0;
    }
    k.central = static_cast<std::int32_t>(std::nearbyint(lambda));  // ties to even
    if (k.central < k.low) {
        k.central = k.low;
    }
    return k;
}

// exp(logCoefficient) * y^p * (1 - y)^q, left to right as written, with the powers of RealPower.
// For large nu and d the coefficient overflows while the powers underflow (inf * 0); only when
// the written product is not finite, the same quantity is taken as one exponential of the summed
// logarithms, exp(logCoefficient + p ln y + q ln(1 - y)). A still non-finite value raises.
Real BetaTermPrefactor(Real logCoefficient, Real y, Real p, Real q)
{
    const Real written = std::exp(logCoefficient) * detail::UncheckedRealPower(y, p)
        * detail::UncheckedRealPower(1.0L - y, q);
    if (std::isfinite(written)) {
        return written;
    }
    const Real summed =
        std::exp(logCoefficient + p * std::log(y) + q * std::log(1.0L - y));
    if (!std::isfinite(summed)) {
        RaiseArithmeticFailure(summed);
    }
    return summed;
}

}  // namespace

tNon_central_t_distribution::tNon_central_t_distribution(Real nu, Real delta)
{
    ParameterCount = 2;
    Parameters[1] = ParameterRecord{nu, false, 0.0L, kRangeLimit};
    Parameters[2] = ParameterRecord{delta, false, -kRangeLimit, kRangeLimit};
    CentralT = std::make_unique<tT_distribution>(nu);
    SetParameters(nu, delta, 0.0L);
}

tNon_central_t_distribution::~tNon_central_t_distribution()
{
    CentralT.reset();
}

bool tNon_central_t_distribution::SetParameters(Real p1, Real p2, Real p3)
{
    const bool result = tContinuous_distribution::SetParameters(p1, p2, p3);
    DegreesOfFreedom = p1;
    NonCentrality = p2;
    CentralT->SetParameters(p1, 0.0L, 0.0L);
    return result;
}

Real tNon_central_t_distribution::Cdf(Real x) const
{
    if (NearlyEqual(NonCentrality, 0.0L)) {
        return CentralT->Cdf(x);
    }
    if (!InSupport(x)) {
        return tContinuous_distribution::Cdf(x);
    }
    Real t = x;
    Real d = NonCentrality;
    const bool reflected = d < 0.0L;
    if (reflected) {
        t = -x;
        d = -d;
    }
    const Real lambda = d * d / 2.0L;
    // Phi(-d) first: it raises 1361 for d^2/2 above 2147483647, before the term indices would
    // leave the 32-bit range.
    const Real lowerTail = 0.5L * (1.0L - IncompleteGamma(d * d / 2.0L, 0.5L));
    const SeriesIndices k = IndicesFor(lambda);
    const Real nu = DegreesOfFreedom;
    const Real h = nu / 2.0L;
    const Real t2 = t * t;
    const Real y = t2 / (t2 + nu);
    const Real s = t >= 0.0L ? 1.0L : -1.0L;  // a negative zero counts as >= 0

    // Central terms at j = k0.
    const Real k0 = k.central;
    const Real lnLambda = std::log(lambda);
    const Real lnGammaH = LnGamma(h);
    Real p = 0.5L * std::exp(k0 * lnLambda - lambda - LnGamma(k0 + 1.0L));
    Real q = 0.5L * d * std::exp(k0 * lnLambda - lambda - 0.5L * kLn2 - LnGamma(k0 + 1.5L));
    Real ia = IncompleteBeta(y, k0 + 0.5L, h);
    Real ib = IncompleteBeta(y, k0 + 1.0L, h);
    Real ga = BetaTermPrefactor(LnGamma(k0 + 0.5L + h) - LnGamma(k0 + 1.5L) - lnGammaH, y,
                                k0 + 0.5L, h);
    Real gb = BetaTermPrefactor(LnGamma(k0 + 1.0L + h) - LnGamma(k0 + 2.0L) - lnGammaH, y,
                                k0 + 1.0L, h);
    Real r = 0.5L - p;
    Real f = lowerTail + s * p * ia + q * ib;
    const Real p0 = p, q0 = q, ia0 = ia, ib0 = ib, ga0 = ga, gb0 = gb;

    // Downward run, k0 - 1 down to k_low.
    for (std::int64_t j = std::int64_t{k.central} - 1; j >= k.low; --j) {
        const Real jr = static_cast<Real>(j);
        p = p * (jr + 1.0L) / lambda;
        q = q * (jr + 1.5L) / lambda;
        r = r - p;
        if (y > 0.0L) {
            ga = ga * (jr + 1.5L) / (jr + 0.5L + h) / y;
            gb = gb * (jr + 2.0L) / (jr + 1.0L + h) / y;
        }
        ia = ia + ga;
        ib = ib + gb;
        f = f + s * p * ia + q * ib;
    }
    if (!std::isfinite(f)) {
        RaiseArithmeticFailure(f);
    }

    // Restore the central terms; R keeps what the downward run subtracted.
    p = p0;
    q = q0;
    ia = ia0;
    ib = ib0;
    ga = ga0;
    gb = gb0;

    // Upward run, at least one pass. Besides the tolerance test, the run ends once both Poisson
    // weights have underflowed to 0: from then on no pass can change F, while for y close to 1
    // (Ia stays near 1, Ga near 0) and a Poisson mass that rounds to slightly less than 1/2 the
    // tolerance test would never hold (e.g. nu = 19, delta = 6, x = 1e9).
    for (std::int64_t j = std::int64_t{k.central} + 1;; ++j) {
        const Real jr = static_cast<Real>(j);
        p = p * lambda / jr;
        q = q * lambda / (jr + 0.5L);
        r = r - p;
        ia = ia - ga;
        ib = ib - gb;
        f = f + s * p * ia + q * ib;
        ga = ga * y * (jr - 0.5L + h) / (jr + 0.5L);
        gb = gb * y * (jr + h) / (jr + 1.0L);
        const Real bound = (ia - ga) * r;
        if (bound < 2.5e-12L) {
            break;
        }
        if (!(std::isfinite(bound) && std::isfinite(f))) {
            RaiseArithmeticFailure(std::isfinite(f) ? bound : f);
        }
        if (p == 0.0L && q == 0.0L) {
            break;
        }
    }
    if (!std::isfinite(f)) {
        RaiseArithmeticFailure(f);
    }
    return reflected ? 1.0L - f : f;
}

Real tNon_central_t_distribution::Density(Real x) const
{
    if (NearlyEqual(NonCentrality, 0.0L)) {
        return CentralT->Density(x);
    }
    if (!InSupport(x)) {
        return 0.0L;
    }
    Real t = x;
    Real d = NonCentrality;
    if (d < 0.0L) {
        t = -x;
        d = -d;
    }
    const Real lambda = d * d / 2.0L;
    // The 32-bit term indices need d^2/2 <= 2147483647, as the distribution function does.
    RaiseIf(lambda > kRangeLimit, 1361);
    SeriesIndices k = IndicesFor(lambda);
    const Real nu = DegreesOfFreedom;
    const Real h = nu / 2.0L;
    const Real t2 = t * t;
    const Real y = t2 / (t2 + nu);
    const Real s = t >= 0.0L ? 1.0L : -1.0L;
    if (t == 0.0L) {
        k.central = 0;  // only the term j = 0 counts at 0
    }

    // Central terms at j = k0.
    const Real k0 = k.central;
    const Real lnLambda = std::log(lambda);
    const Real lnGammaH = LnGamma(h);
    Real p = std::exp(k0 * lnLambda - lambda - LnGamma(k0 + 1.0L));
    Real q = d * std::exp(k0 * lnLambda - lambda - 0.5L * kLn2 - LnGamma(k0 + 1.5L));
    Real a;
    Real b;
    if (t == 0.0L) {
        // the central t density at 0
        a = std::exp(LnGamma(h + 0.5L) - LnGamma(0.5L) - lnGammaH - 0.5L * std::log(nu));
        b = 0.0L;
    } else {
        const Real sq = (t2 + nu) * (t2 + nu);
        a = BetaTermPrefactor(LnGamma(k0 + 0.5L + h) - LnGamma(k0 + 0.5L) - lnGammaH, y,
                              k0 - 0.5L, h - 1.0L)
            * nu / sq * t;
        b = BetaTermPrefactor(LnGamma(k0 + 1.0L + h) - LnGamma(k0 + 1.0L) - lnGammaH, y, k0,
                              h - 1.0L)
            * nu / sq * t;
    }
    Real f = s * p * a + q * b;
    const Real p0 = p, q0 = q, a0 = a, b0 = b;

    // Downward run, k0 - 1 down to k_low.
    for (std::int64_t j = std::int64_t{k.central} - 1; j >= k.low; --j) {
        const Real jr = static_cast<Real>(j);
        p = p * (jr + 1.0L) / lambda;
        q = q * (jr + 1.5L) / lambda;
        if (t != 0.0L) {
            a = a * (t2 + nu) / t2 * (jr + 0.5L) / (jr + 0.5L + h);
            b = b * (t2 + nu) / t2 * (jr + 1.0L) / (jr + 1.0L + h);
        }
        f = f + s * p * a + q * b;
    }
    if (!std::isfinite(f)) {
        RaiseArithmeticFailure(f);
    }

    p = p0;
    q = q0;
    a = a0;
    b = b0;

    // Upward run, at least one pass; stop when |Q B| < kTolerance. Q falls faster than any
    // geometric rate once j exceeds lambda, so the test holds for every finite B.
    for (std::int64_t j = std::int64_t{k.central} + 1;; ++j) {
        const Real jr = static_cast<Real>(j);
        p = p * lambda / jr;
        q = q * lambda / (jr + 0.5L);
        a = t2 * a / (t2 + nu) * (jr - 0.5L + h) / (jr - 0.5L);
        b = t2 * b / (t2 + nu) * (jr + h) / jr;
        f = f + s * p * a + q * b;
        const Real last = std::fabs(q * b);
        if (last < kTolerance) {
            break;
        }
        if (!(std::isfinite(last) && std::isfinite(f))) {
            RaiseArithmeticFailure(std::isfinite(f) ? last : f);
        }
    }
    if (!std::isfinite(f)) {
        RaiseArithmeticFailure(f);
    }
    return f;
}

bool tNon_central_t_distribution::HasMean() const
{
    return DegreesOfFreedom > 1.0L;
}

bool tNon_central_t_distribution::HasVariance() const
{
    return DegreesOfFreedom > 2.0L;
}

Real tNon_central_t_distribution::Mean() const
{
    const Real nu = DegreesOfFreedom;
    const Real result = NonCentrality * std::sqrt(nu / 2.0L)
        * std::exp(LnGamma((nu - 1.0L) / 2.0L) - LnGamma(nu / 2.0L));
    if (!std::isfinite(result)) {
        RaiseArithmeticFailure(result);
    }
    return result;
}

Real tNon_central_t_distribution::Variance() const
{
    const Real nu = DegreesOfFreedom;
    const Real delta = NonCentrality;
    const Real m = Mean();
    return nu * (1.0L + delta * delta) / (nu - 2.0L) - m * m;
}

}  // namespace distrib
