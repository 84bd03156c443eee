#include "analysis/interval_estimates.h"

#include <cmath>
#include <exception>

#include "analysis/elementary_probability.h"
#include "stats/distrib.h"

namespace peltaro {

namespace {

using distrib::kRangeLimit;
using distrib::kTolerance;
using distrib::tNon_central_t_distribution;

// The search of FindNoncentrality with the comparison of c against Quantile(p) supplied.
template <typename Compare>
Real SearchNoncentrality(Real df, Real c, Real p, Compare compare)
{
    Real hi = 1;
    Real lo = -1;
    tNon_central_t_distribution distribution(df, hi);

    // Bracket upwards: c above the quantile means the non-centrality is larger.
    while (compare(distribution, c, p) == QuantileOrder::Above) {
        lo = hi;
        hi = 2 * hi;
        distribution.SetParameters(df, hi, 0);
    }
    // Bracket downwards, only when the upward run did not move the bracket.
    if (lo < 0) {
        distribution.SetParameters(df, lo, 0);
        while (compare(distribution, c, p) == QuantileOrder::Below) {
            hi = lo;
            lo = 2 * lo;
            distribution.SetParameters(df, lo, 0);
        }
    }
    // Bisection. The bracket starts at least 1 wide, so at least 20 halvings run; a tie moves
    // hi down. The result is the last midpoint evaluated, not the centre of the final bracket.
    Real mid = 0;
    do {
        mid = (lo + hi) / 2;
        distribution.SetParameters(df, mid, 0);
        if (compare(distribution, c, p) == QuantileOrder::Above) {
            lo = mid;
        } else {
            hi = mid;
        }
    } while (!(hi - lo < 1e-6L));
    return mid;
}

// Margin of DecideByCdf. Write F for the exact distribution function at the current parameters,
// G for the computed Cdf, x* for the computed Quantile(p), tau = kTolerance = 5e-12 for its stop
// test |x - xold| < tau, and E for a bound on |G - F| over the support.
//
// 1. F rises strictly, with slope at most 1/sqrt(2 pi): given the chi-square variate,
//    T = (Z + delta) / S has the density s phi(t s - delta) <= s / sqrt(2 pi), and
//    E[S] <= sqrt(E[S^2]) = 1.
// 2. |F(x*) - p| <= E + tau / sqrt(2 pi) + D (tau + 2^-33) =: S, with D = 1/2 a bound on the
//    computed density (the exact one stays below 0.4, the computed one within a small relative
//    error of it). The last pass of the search evaluated xold with f = G(xold) - p and moved lo
//    (f <= 0) or hi (f >= 0) to xold, then stopped with |x* - xold| < tau:
//    - after a Newton step x* = xold - f/d, |f| <= d (|x* - xold| + ulp(x*)) <= D (tau + 2^-33)
//      (|x*| < 2^31, so its rounding is below 2^-33), and
//      |F(x*) - p| <= |F(x*) - F(xold)| + |F(xold) - G(xold)| + |f|;
//    - after a bisection x* = (lo + hi) / 2 with hi - lo < 2 tau, where G(lo) <= p <= G(hi)
//      (every bracket end was set where the Cdf was on that side of p; the ends of the support,
//      the only unchecked ends, lie far beyond every quantile asked for here), so
//      F(x*) - p <= F(x*) - F(lo) + E and p - F(x*) <= F(hi) - F(x*) + E, each within
//      E + tau / sqrt(2 pi).
// 3. If G(c) - p > 2E + tau / sqrt(2 pi) + D (tau + 2^-33) = E + S, then F(c) > p + S >= F(x*),
//    so c > x* by 1; likewise G(c) - p below minus the margin gives c < x*. Inside the margin
//    (which holds c = x*) the quantile is computed.
//
// E, for the series of the non-central t (lambda = delta^2 / 2, h = nu / 2):
// - the upward run stops once (Ia - Ga) R < 2.5e-12: the P terms left out add up to less than
//   that, the Q terms (each below its P term past the Poisson mode, Ib <= Ia) as well; the terms
//   below k_low carry a Poisson mass below exp(-32); the summation rounds at most 2^-63 per pass
//   over passes that number up to tens of millions: 2e-11 together;
// - the incomplete beta continued fraction stops once its relative change is below 5e-12; its
//   remaining change is allowed 16 times that, in Ia (weight 1/2) and Ib (weight at most 1):
//   2e-10;
// - the log-gamma function errs by at most L = 2e-10 + 2^-60 s ln s for arguments up to
//   s = lambda + h + 8 (the Lanczos sum to 2e-10, the rounding of terms of size s ln s); its
//   values enter the Poisson weights (one each, weights summing to at most 1/2 and 1), the
//   incomplete beta front factors at k0 and the beta-term coefficients Ga, Gb (three each, their
//   sums bounded by 1 and weighted by at most 1/2 and 1) and Phi(-d) (one): 13 L.
// At the typical parameters the margin is about 6e-9 (Cdf values that close to p occur in a
// few percent of the searches), at lambda = 2^31 about 2e-7.
Real DecisionMargin(Real lambda, Real h)
{
    constexpr Real kDensityBound = 0.398942280401432677940L;  // 1 / sqrt(2 pi)
    constexpr Real kComputedDensityBound = 0.5L;
    const Real size = lambda + h + 8.0L;
    const Real lnGammaError = 2e-10L + 0x1p-60L * size * std::log(size);
    const Real cdfError = 2e-11L + 2e-10L + 13.0L * lnGammaError;
    return 2.0L * cdfError + kDensityBound * kTolerance
        + kComputedDensityBound * (kTolerance + 0x1p-33L);
}

}  // namespace

QuantileOrder CompareByQuantile(const tNon_central_t_distribution& distribution, Real c, Real p)
{
    const Real quantile = distribution.Quantile(p);
    if (c > quantile) {
        return QuantileOrder::Above;
    }
    return c < quantile ? QuantileOrder::Below : QuantileOrder::Equal;
}

// The quantile's search is left to decide (and to raise what it raises) wherever it could raise
// or the margin's argument does not hold:
// - p within 1e-6 of 0 or 1 (Quantile(p) answers the ends of the support near 0 and 1, and for
//   nu >= 2 and |delta| <= 65536 every other quantile lies below 1e8 in size, far inside the
//   support), nu below 2, c not finite or beyond 1e8;
// - delta nearly 0, where the central t (with its normal approximation above 1000 degrees of
//   freedom) stands in for the series;
// - Mean or StdDev raising or not finite (the search's first bracket), the Cdf raising at c (at
//   lambda beyond the 32-bit term indices it raises 1361 at every point) or not finite.
// Otherwise the search raises nothing: its Cdf and Density evaluate finite sums of bounded terms
// (Poisson weights, incomplete beta values and beta terms of size at most 1, the density's terms
// finite at every point but |x| < 1e-2400, where x^2 underflows and which no bracket end,
// midpoint or Newton step of the search comes near).
std::optional<QuantileOrder> DecideByCdf(const tNon_central_t_distribution& distribution, Real c,
                                         Real p)
{
    const Real nu = distribution.DegreesOfFreedom;
    const Real delta = distribution.NonCentrality;
    if (!(p >= 1e-6L && p <= 1.0L - 1e-6L && nu >= 2.0L && std::fabs(c) <= 1e8L)
        || distrib::NearlyEqual(delta, 0.0L)) {
        return std::nullopt;
    }
    const Real lambda = delta * delta / 2.0L;
    if (lambda > kRangeLimit) {
        return std::nullopt;
    }
    Real cdf;
    try {
        const Real centre = distribution.HasMean() ? distribution.Mean() : 0.0L;
        const Real width = distribution.HasVariance() ? distribution.StdDev() : 0.0L;
        if (!(std::isfinite(centre) && std::isfinite(width))) {
            return std::nullopt;
        }
        cdf = distribution.Cdf(c);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!std::isfinite(cdf)) {
        return std::nullopt;
    }
    const Real margin = DecisionMargin(lambda, nu / 2.0L);
    if (cdf - p > margin) {
        return QuantileOrder::Above;
    }
    if (p - cdf > margin) {
        return QuantileOrder::Below;
    }
    return std::nullopt;
}

QuantileOrder CompareWithQuantile(const tNon_central_t_distribution& distribution, Real c, Real p)
{
    if (const std::optional<QuantileOrder> decided = DecideByCdf(distribution, c, p)) {
        return *decided;
    }
    return CompareByQuantile(distribution, c, p);
}

Real FindNoncentrality(Real df, Real c, Real p)
{
    return SearchNoncentrality(df, c, p, CompareWithQuantile);
}

Real FindNoncentralityByQuantile(Real df, Real c, Real p)
{
    return SearchNoncentrality(df, c, p, CompareByQuantile);
}

double PercentFromNoncentrality(double delta, std::int32_t sampleSize, UserFeedback& feedback)
{
    const double argument = StoreDouble(Real(delta) / std::sqrt(Real(sampleSize)));
    return StoreDouble(Real(NormalCdf(argument, feedback)) * 100);
}

PercentLimits IntervalFromObserved(Real c, std::int32_t sampleSize, UserFeedback& feedback)
{
    const Real df = Real(sampleSize) - 1;
    const double deltaLower = StoreDouble(FindNoncentrality(df, c, 0.975L));
    const double deltaUpper = StoreDouble(FindNoncentrality(df, c, 0.025L));
    PercentLimits limits;
    limits.Upper = PercentFromNoncentrality(deltaUpper, sampleSize, feedback);
    limits.Lower = PercentFromNoncentrality(deltaLower, sampleSize, feedback);
    limits.NoncentralityLower = deltaLower;
    limits.NoncentralityUpper = deltaUpper;
    return limits;
}

}  // namespace peltaro
