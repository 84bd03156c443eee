#include "analysis/quantile_comparison.h"

#include <cmath>
#include <exception>

#include "stats/distrib.h"

namespace peltaro {

namespace {

using distrib::kRangeLimit;
using distrib::kTolerance;
using distrib::tNon_central_t_distribution;
using SeriesMemo = distrib::tNon_central_t_distribution::SeriesMemo;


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
// - the log-gamma function errs by at most L = 2e-10 + 2^-61 s ln s for arguments up to
//   s = lambda + h + 8: the Lanczos sum to 2e-10, and the rounding of (z + 1/2) ln(z + 5.5) -
//   (z + 5.5) with z below s, each of its five operations within u = 2^-64 of its result and
//   the logarithm within 2 ulps: u (7 |P| + 3 (s + 5.5) + 1) with |P| <= (s + 1/2) ln(s + 5.5),
//   at most 2^-61 s ln s once ln s >= 3 (below that the rounding is far under 2e-10); a sweep of
//   the arguments up to 2^31 against the C library's log-gamma finds at most half of L; its
//   values enter the Poisson weights (one each, weights summing to at most 1/2 and 1), the
//   incomplete beta front factors at k0 and the beta-term coefficients Ga, Gb (three each, their
//   sums bounded by 1 and weighted by at most 1/2 and 1) and Phi(-d) (one). Of these, LnGamma(h)
//   (in the four front factors and coefficients, weights 1/2, 1, 1/2, 1) errs by at most L taken
//   at h + 8, and Phi(-d), computed with LnGamma(1/2) and to a relative 5e-12, by at most L at
//   8.5; the other 7.5 L are taken at s and 1.5 L more at s cover the roundings of the
//   exponents of the weights and front factors: 9 L(s) + 3 L(h + 8) + L(8.5).
// At the typical parameters the margin is about 6e-9 (Cdf values that close to p occur in a
// few percent of the searches), at lambda = 2.4e8 about 4e-8, at lambda = 2^31 about 4e-7.
constexpr Real kDensityBound = 0.398942280401432677940L;  // 1 / sqrt(2 pi)
constexpr Real kComputedDensityBound = 0.5L;

// L of the derivation above for arguments up to size - 8.
Real LnGammaErrorBound(Real size)
{
    return 2e-10L + 0x1p-61L * size * std::log(size);
}

// E of the derivation above at lambda = delta^2 / 2 and h = nu / 2; it grows with lambda.
Real CdfErrorBound(Real lambda, Real h)
{
    return 2e-11L + 2e-10L + 9.0L * LnGammaErrorBound(lambda + h + 8.0L)
        + 3.0L * LnGammaErrorBound(h + 8.0L) + LnGammaErrorBound(8.5L);
}

// S - E of the derivation: what the quantile's stopping adds to the Cdf's error.
constexpr Real kStoppingError = kDensityBound * kTolerance
    + kComputedDensityBound * (kTolerance + 0x1p-33L);

Real DecisionMargin(Real lambda, Real h)
{
    return 2.0L * CdfErrorBound(lambda, h) + kStoppingError;
}

// The conditions under which the quantile's search at the non-centrality delta raises nothing
// and the bound S of the margin's derivation holds (see DecideByCdf), all but the Cdf's own
// evaluation: p, nu and c in range, delta not nearly 0, delta^2 / 2 within the 32-bit term
// indices, and the search's first bracket (Mean, StdDev) finite. Mean and StdDev are taken for
// delta by MeanAt and VarianceAt, the same operations as at the current parameters.
bool QuantileSearchIsQuiet(const tNon_central_t_distribution& distribution, Real delta, Real c,
                           Real p)
{
    const Real nu = distribution.DegreesOfFreedom;
    if (!(p >= 1e-6L && p <= 1.0L - 1e-6L && nu >= 2.0L && std::fabs(c) <= 1e8L)
        || distrib::NearlyEqual(delta, 0.0L)) {
        return false;
    }
    if (delta * delta / 2.0L > kRangeLimit) {
        return false;
    }
    try {
        const Real centre = distribution.HasMean() ? distribution.MeanAt(delta) : 0.0L;
        Real width = 0.0L;
        if (distribution.HasVariance()) {
            const Real variance = distribution.VarianceAt(delta);
            if (!(variance >= 0.0L)) {  // StdDev raises
                return false;
            }
            width = std::sqrt(variance);
        }
        return std::isfinite(centre) && std::isfinite(width);
    } catch (const std::exception&) {
        return false;
    }
}

// The unit roundoff of the extended reals.
constexpr Real kUnitRoundoff = 0x1p-64L;

// How far the Cdf as computed at the point x and non-centrality delta (error bound `error`) can lie
// from a value G_a computed at x_a and delta_a (error bound errorA): the exact F moves by at most
// 1/sqrt(2 pi) per unit of point and of non-centrality (see KnownWidenings), so
//   |G(x; delta) - G_a| <= error + errorA + (|x - x_a| + |delta - delta_a|) / sqrt(2 pi),
// taken 16 units of roundoff larger for the few roundings of forming it.
Real SpreadFromAnchor(Real x, Real delta, Real error, Real xA, Real deltaA, Real errorA)
{
    const Real moved = kDensityBound * (std::fabs(x - xA) + std::fabs(delta - deltaA));
    return (errorA + error + moved) * (1.0L + 16.0L * kUnitRoundoff);
}

// The quantile's search of tContinuous_distribution::Quantile, operation for operation, on the
// non-central t with the Cdf evaluated with the memo, and with the three ways of doing less that
// QuantileSide describes: widening tests known to fail, passes whose Cdf sign is known, and the
// stop once the watched point lies outside the bracket (its side stored in *side; left unchanged
// when the search runs to its end).
//
// Once the widening is over, every later point of the search lies in the closed bracket
// [lo, hi], and every pass moves an end of it to such a point, so the brackets are nested and
// each holds the result:
// - a bisection point (lo + hi) / 2 lies in it (the rounded half-sum of two finite numbers does);
// - a Newton step is taken from x = lo (f < 0, step -f/d > 0) or x = hi (f > 0, step < 0) only
//   when (hi - lo) d > |2 f|, so its size is below half the bracket and the rounded step (every
//   rounding monotone) stays within it; f = 0 makes the bracket a point and bisects onto it.
// A watched point outside a bracket therefore lies on that side of the result, whatever the
// remaining passes do. The test reads the bracket only and changes nothing the search computes.
// It is made as soon as a pass's Cdf has fixed the new bracket, before the Density of that pass,
// which serves only the step to the next point.
Real SearchQuantile(const tNon_central_t_distribution& distribution, Real p, SeriesMemo& memo,
                    const Real* watched, int* side, WideningTests* widening,
                    PassKnowledge* passes)
{
    const tNon_central_t_distribution& d = distribution;
    distrib::CheckBound(1302, p, 0.0L);
    if (distrib::NearlyEqual(p, 0.0L)) {
        return d.SupportLower;
    }
    distrib::CheckBound(1315, p, 1.0L);
    if (distrib::NearlyEqual(p, 1.0L)) {
        return d.SupportUpper;
    }

    Real lo = d.SupportLower;
    Real hi = d.SupportUpper;
    const Real c = d.HasMean() ? d.Mean() : (lo + hi) / 2.0L;
    const Real w = d.HasVariance() ? 2.0L * d.StdDev() : 8.0L;
    if (!(std::isfinite(c) && std::isfinite(w))) {
        distrib::RaiseArithmeticFailure(std::isfinite(c) ? w : c);
    }
    if (hi > c + w) {
        hi = c + w;
    }
    if (lo < c - w) {
        lo = c - w;
    }

    // Widen upward while the upper end still lies below the quantile.
    for (bool first = true;; first = false) {
        if (first && widening != nullptr && widening->upwardFails) {
            break;
        }
        const Real f = d.Cdf(hi, memo);
        if (first && widening != nullptr) {
            widening->upper = CdfRecord{d.NonCentrality, hi, f, 0};
        }
        if (!(f < p && hi < d.SupportUpper)) {
            break;
        }
        lo = hi;
        hi = c + 8.0L * (hi - c);
        if (hi > d.SupportUpper) {
            hi = d.SupportUpper;
        }
    }
    // Widen downward, only while the bracket keeps its starting width.
    if (distrib::NearlyEqual(hi - lo, 2.0L * w)) {
        for (bool first = true;; first = false) {
            if (first && widening != nullptr && widening->downwardFails) {
                break;
            }
            const Real f = d.Cdf(lo, memo);
            if (first && widening != nullptr) {
                widening->lower = CdfRecord{d.NonCentrality, lo, f, 0};
            }
            if (!(f > p && lo > d.SupportLower)) {
                break;
            }
            hi = lo;
            lo = c + 8.0L * (lo - c);
            if (lo < d.SupportLower) {
                lo = d.SupportLower;
            }
        }
    }

    Real x = (lo + hi) / 2.0L;
    Real xold;
    do {
        xold = x;
        // A pass whose Cdf is known to lie |e| or more from p on a known side (PassKnowledge):
        // the bracket end that sign sets, then either the bisection that (hi - lo) d <= 2 |e| <=
        // |2 f| makes certain (shown from a bound on the Density, or from its value), or the Cdf
        // after all.
        const Real known = passes != nullptr ? passes->KnownExcess(x) : 0.0L;
        Real density = 0.0L;
        if (known != 0.0L) {
            const Real nextLo = known < 0.0L ? x : lo;
            const Real nextHi = known > 0.0L ? x : hi;
            if (watched != nullptr && (*watched < nextLo || *watched > nextHi)) {
                *side = *watched < nextLo ? -1 : 1;
                return x;
            }
            lo = nextLo;
            hi = nextHi;
            // A Density certainly at most `limit` makes (hi - lo) d <= 2 |e| (checked as rounded)
            // without evaluating it.
            const Real excess2 = 2.0L * std::fabs(known);
            const Real limit = excess2 / (hi - lo) * (1.0L - 0x1p-60L);
            if (!((hi - lo) * limit > excess2) && d.DensityCertainlyAtMost(x, limit)) {
                x = (lo + hi) / 2.0L;
                continue;
            }
            density = d.Density(x);
            if (!std::isfinite(density)) {
                distrib::RaiseArithmeticFailure(density);
            }
            if (!((hi - lo) * density > excess2)) {
                x = (lo + hi) / 2.0L;
                continue;
            }
        }
        const Real cdf = d.Cdf(x, memo);
        const Real f = cdf - p;
        if (passes != nullptr) {
            passes->Evaluated(x, cdf);
        }
        if (known == 0.0L) {
            if (watched != nullptr && std::isfinite(f)) {
                // The bracket this pass makes from f alone; the density only chooses the next
                // point.
                const Real nextLo = f <= 0.0L ? x : lo;
                const Real nextHi = f >= 0.0L ? x : hi;
                if (*watched < nextLo || *watched > nextHi) {
                    *side = *watched < nextLo ? -1 : 1;
                    return x;
                }
                // The stopped search raises nothing (it serves quiet searches only): a Density
                // certainly at most |2 f| / (hi - lo) makes this pass a bisection, as above.
                const Real excess2 = std::fabs(2.0L * f);
                const Real limit = excess2 / (nextHi - nextLo) * (1.0L - 0x1p-60L);
                if (!((nextHi - nextLo) * limit > excess2) && d.DensityCertainlyAtMost(x, limit)) {
                    lo = nextLo;
                    hi = nextHi;
                    x = (lo + hi) / 2.0L;
                    continue;
                }
            }
            density = d.Density(x);
        }
        if (!(std::isfinite(f) && std::isfinite(density))) {
            distrib::RaiseArithmeticFailure(std::isfinite(f) ? density : f);
        }
        if (f <= 0.0L) {
            lo = x;
        }
        if (f >= 0.0L) {
            hi = x;
        }
        if ((hi - lo) * density > std::fabs(2.0L * f)) {
            x = x - f / density;
        } else {
            x = (lo + hi) / 2.0L;
        }
    } while (!(std::fabs(x - xold) < kTolerance));
    return x;
}

}  // namespace

int QuantileSide(const tNon_central_t_distribution& distribution, Real p, Real x,
                 WideningTests* widening, PassKnowledge* passes, SeriesMemo* memo)
{
    SeriesMemo own;
    int side = 0;
    const Real quantile =
        SearchQuantile(distribution, p, memo != nullptr ? *memo : own, &x, &side, widening, passes);
    if (side != 0) {
        return side;
    }
    if (x > quantile) {
        return 1;
    }
    return x < quantile ? -1 : 0;
}

Real MemoizedQuantile(const tNon_central_t_distribution& distribution, Real p, SeriesMemo& memo)
{
    return SearchQuantile(distribution, p, memo, nullptr, nullptr, nullptr, nullptr);
}


// The quantile's search starts from the bracket Mean -+ w, w = 2 StdDev, and first tests
// Cdf(Mean + w) < p (widening upwards while it holds), then, if the bracket is unchanged,
// Cdf(Mean - w) > p. Two arguments show one or both of these first tests false beforehand.
//
// The far side, by Cantelli's inequality. For p >= 3/4 the downward test fails whenever Mean - w
// lies at least one standard deviation below the exact mean mu: the exact F there is at most
// 1 / (1 + 1) = 1/2, the computed Cdf at most 1/2 + E < p. Likewise for p <= 1/4 the upward test
// fails whenever Mean + w lies a standard deviation above mu (F >= 1/2 there). The computed Mean
// and variance are the search's own values; their errors against the exact mu = delta sqrt(nu/2)
// Gamma((nu-1)/2) / Gamma(nu/2) and sigma^2 = nu (1 + delta^2) / (nu - 2) - mu^2:
// - Mean = delta sqrt(nu/2) exp(LnGamma((nu-1)/2) - LnGamma(nu/2)): relative error at most
//   e = L((nu-1)/2) + L(nu/2) + u (|LnGamma((nu-1)/2)| + |LnGamma(nu/2)|) + 8u (the two log-gamma
//   values, their difference, exp within 2 ulps, the square root and the two products), u the
//   unit roundoff;
// - the variance, A - Mean^2 with A = nu (1 + delta^2) / (nu - 2) in five operations: within
//   5u A + Mean^2 (2e + 3u) + u |variance| of sigma^2 (each with a hundredth to spare for the
//   second-order terms);
// - Mean - w (Mean + w) rounds once more, by at most u (|Mean| + w).
// So the end lies a standard deviation out when w - e |Mean| - u (|Mean| + w) reaches
// sqrt(variance + its error bound), both sides formed with a few roundings to spare.
//
// The near side, from the same test made by an earlier quantile search of the same interval
// search (same nu, c and p) at another non-centrality. The exact F(x; delta) = E[Phi(x S - delta)]
// moves by at most 1/sqrt(2 pi) per unit of x (the margin's derivation) and per unit of delta
// (its delta-derivative is -E[phi(x S - delta)]), so
//   |F(x; delta) - F(x_a; delta_a)| <= (|x - x_a| + |delta - delta_a|) / sqrt(2 pi).
// For p >= 3/4: if the earlier Cdf(x_a) at delta_a exceeded p by more than E_a + E + that bound,
// then F(x; delta) > p + E and the Cdf at the new upper end x = Mean + w is above p: the upward
// test fails. For p <= 1/4 the same with the downward test and the lower end.
WideningTests KnownWidenings(const tNon_central_t_distribution& distribution, Real p,
                             const WideningAnchors* anchors)
{
    WideningTests known;
    const Real nu = distribution.DegreesOfFreedom;
    if (!(nu > 2.0L && (p >= 0.75L || p <= 0.25L))) {
        return known;
    }
    Real mean;
    Real variance;
    Real w;
    Real lnGammaLower;
    Real lnGammaUpper;
    try {
        mean = distribution.Mean();
        variance = distribution.Variance();
        if (!(std::isfinite(mean) && std::isfinite(variance) && variance > 0.0L)) {
            return known;
        }
        w = 2.0L * distribution.StdDev();
        lnGammaLower = distrib::LnGamma((nu - 1.0L) / 2.0L);
        lnGammaUpper = distrib::LnGamma(nu / 2.0L);
    } catch (const std::exception&) {
        return known;
    }
    const Real u = kUnitRoundoff;
    const Real delta = distribution.NonCentrality;
    const Real meanRelativeError = LnGammaErrorBound((nu - 1.0L) / 2.0L + 8.0L)
        + LnGammaErrorBound(nu / 2.0L + 8.0L)
        + u * (std::fabs(lnGammaLower) + std::fabs(lnGammaUpper)) + 8.0L * u;
    const Real first = nu * (1.0L + delta * delta) / (nu - 2.0L);
    const Real varianceError = 1.01L * (5.0L * u * first
                                        + mean * mean * (2.0L * meanRelativeError + 3.0L * u))
        + u * variance;
    const Real reach = w - 1.01L * meanRelativeError * std::fabs(mean) - u * (std::fabs(mean) + w);
    const Real sigma = std::sqrt(variance + varianceError);
    const bool farSide =
        std::isfinite(reach) && reach * (1.0L - 8.0L * u) >= sigma * (1.0L + 8.0L * u);
    const bool upperTail = p >= 0.75L;
    if (upperTail) {
        known.downwardFails = farSide;
    } else {
        known.upwardFails = farSide;
    }
    if (anchors == nullptr) {
        return known;
    }
    const std::optional<CdfRecord>& recorded = upperTail ? anchors->upper : anchors->lower;
    if (!recorded) {
        return known;
    }
    const CdfRecord& anchor = *recorded;
    const Real end = upperTail ? mean + w : mean - w;  // as the search forms them
    const Real gap = upperTail ? anchor.cdf - p : p - anchor.cdf;
    const Real error = CdfErrorBound(delta * delta / 2.0L, nu / 2.0L);
    const bool nearSide = std::isfinite(gap)
        && gap > SpreadFromAnchor(end, delta, error, anchor.point, anchor.delta, anchor.error);
    if (upperTail) {
        known.upwardFails = nearSide;
    } else {
        known.downwardFails = nearSide;
    }
    return known;
}

// The pass anchors. Let an earlier search, at delta_a, have evaluated G_a = Cdf(x_a), with
// |G_a - F(x_a; delta_a)| <= E_a; at the current delta, |G - F| <= E everywhere (the margin's
// derivation; the searches concerned are quiet, so the Cdf at every point of theirs is finite and
// raises nothing). With the bound of the near-side widening test,
//   |G(x; delta) - G_a| <= E + E_a + (|x - x_a| + |delta - delta_a|) / sqrt(2 pi) =: s,
// so where |G_a - p| > s, G(x; delta) - p has the sign of G_a - p and at least |G_a - p| - s in
// size. The roundings of forming these are covered with room: the computed |G_a - p| (within u of
// the exact difference) is taken 4u smaller, s is taken 16u larger (a handful of operations), and
// the difference, rounded once more, 4u smaller again. Early passes of a search are alike from one
// non-centrality of the interval search to the next, so their points and Cdf values nearly repeat.
// For series shorter than the distribution's kLongSeries (lambda below about 1024) a Cdf costs
// about as much as the scan of the anchors, which are then neither kept nor consulted.
void PassAnchors::Start(const tNon_central_t_distribution& distribution, Real p)
{
    delta_ = distribution.NonCentrality;
    const Real lambda = delta_ * delta_ / 2.0L;
    active_ = distribution.HasLongSeries();
    error_ = active_ ? CdfErrorBound(lambda, distribution.DegreesOfFreedom / 2.0L) : 0.0L;
    p_ = p;
}

Real PassAnchors::KnownExcess(Real x)
{
    if (!active_) {
        return 0.0L;
    }
    const Real u = kUnitRoundoff;
    Real best = 0.0L;
    for (std::size_t i = 0; i < count_; ++i) {
        const CdfRecord& a = anchors_[i];
        const Real gap = a.cdf - p_;
        const Real spread = SpreadFromAnchor(x, delta_, error_, a.point, a.delta, a.error);
        const Real excess = (std::fabs(gap) * (1.0L - 4.0L * u) - spread) * (1.0L - 4.0L * u);
        if (std::isfinite(excess) && excess > std::fabs(best)) {
            best = gap > 0.0L ? excess : -excess;
        }
    }
    return best;
}

void PassAnchors::Evaluated(Real x, Real cdf)
{
    if (!active_ || !std::isfinite(cdf)) {
        return;
    }
    anchors_[next_] = CdfRecord{delta_, x, cdf, error_};
    next_ = (next_ + 1) % kKept;
    if (count_ < kKept) {
        ++count_;
    }
}

namespace {

// The anchors of KnownWidenings from what a quantile search at the distribution's parameters
// evaluated (the later anchor of a side replaces the earlier one).
void KeepWideningAnchors(const tNon_central_t_distribution& distribution,
                         const WideningTests& evaluated, WideningAnchors& anchors)
{
    const Real delta = distribution.NonCentrality;
    const Real error =
        CdfErrorBound(delta * delta / 2.0L, distribution.DegreesOfFreedom / 2.0L);
    if (evaluated.upper && std::isfinite(evaluated.upper->cdf)) {
        anchors.upper = CdfRecord{delta, evaluated.upper->point, evaluated.upper->cdf, error};
    }
    if (evaluated.lower && std::isfinite(evaluated.lower->cdf)) {
        anchors.lower = CdfRecord{delta, evaluated.lower->point, evaluated.lower->cdf, error};
    }
}

// Beyond this size of the non-centrality the doubling of the interval search reaches +-65536,
// where delta^2 / 2 exceeds the 32-bit term indices of the series and the distribution refuses
// every evaluation (1361).
constexpr Real kQuietDelta = 32768.0L;

// A lower bound on the exact F(c; delta) for c > 0 and delta >= 0, no evaluation of the series:
// with S = sqrt(V / nu), V chi-square with nu degrees of freedom, F(c; delta) = E[Phi(c S -
// delta)] >= P(S >= s) Phi(c s - delta) for every s > 0. At s = (delta + 8) / c, Phi(8) >= 1 -
// phi(8) / 8 (the Mills ratio), and for s < 1 the Chernoff bound P(V <= nu s^2) <= exp(nu/2 (1
// - s^2 + ln s^2)) bounds the other factor; 0 where s >= 1. The few roundings of forming it are
// covered by taking it 2^-40 smaller.
Real CdfLowerBound(Real nu, Real delta, Real c)
{
    const Real s = (delta + 8.0L) / c;
    if (!(c > 0.0L && delta >= 0.0L && s > 0.0L && s < 1.0L)) {
        return 0.0L;
    }
    const Real s2 = s * s;
    const Real chiSquareTail = std::exp(nu / 2.0L * (1.0L - s2 + std::log(s2)));
    const Real normalTail = kDensityBound * std::exp(-32.0L) / 8.0L;
    const Real bound = (1.0L - chiSquareTail) * (1.0L - normalTail) * (1.0L - 0x1p-40L);
    return std::isfinite(bound) && bound > 0.0L ? bound : 0.0L;
}

// Phi^-1(q) for 0 < q < 1, to near the precision of the arithmetic: a rational start
// (Abramowitz and Stegun 26.2.23, error below 4.5e-4) and two Halley steps on erfc. Only the
// root location uses it, whose results are starting points and never decide an outcome.
Real NormalQuantile(Real q)
{
    const bool upper = q > 0.5L;
    const Real tail = upper ? 1.0L - q : q;
    const Real t = std::sqrt(-2.0L * std::log(tail));
    Real z = -(t - (2.515517L + 0.802853L * t + 0.010328L * t * t)
                   / (1.0L + 1.432788L * t + 0.189269L * t * t + 0.001308L * t * t * t));
    constexpr Real kRootTwo = 1.41421356237309504880L;
    constexpr Real kRootTwoPi = 2.50662827463100050242L;
    for (int i = 0; i < 2; ++i) {
        const Real e = 0.5L * std::erfc(-z / kRootTwo) - tail;
        const Real u = e * kRootTwoPi * std::exp(z * z / 2.0L);
        z = z - u / (1.0L + z * u / 2.0L);
    }
    return upper ? -z : z;
}

}  // namespace

// Settling an outcome without evaluating anything. Write F(x; delta) for the exact distribution
// function: F(c; delta) = P(Z <= c S - delta) (Z normal, S the independent scaled chi variate)
// falls strictly as delta rises. Let the computed Cdf at delta_a have given G(c; delta_a) - p
// = e_a with the preconditions of DecideByCdf holding there, so |G - F| <= E_a (the Cdf error
// bound at delta_a). For any delta <= delta_a at which the quantile's search is quiet (the
// preconditions again, without the Cdf), the computed quantile x* satisfies |F(x*; delta) - p|
// <= S(delta) = E(delta) + kStoppingError (the margin's derivation), so if
// e_a > E_a + E(delta) + kStoppingError:
//   F(c; delta) >= F(c; delta_a) >= G(c; delta_a) - E_a > p + S(delta) >= F(x*; delta),
// and c > x* as F(.; delta) rises strictly: the written comparison gives Above. Likewise a point
// delta_b with p - G(c; delta_b) beyond E_b + E(delta) + kStoppingError settles Below for every
// quiet delta >= delta_b. The margin therefore covers the Cdf error at both non-centralities and
// the quantile's stopping; nothing about the computed Cdf at delta itself is needed, and the
// settled steps set no parameters (at a quiet delta, |delta| < 65536, SetParameters raises
// nothing, so no error of the written search is lost; elsewhere the step is evaluated).
std::optional<QuantileOrder> SettlingComparison::Settle(
    const tNon_central_t_distribution& distribution, Real delta) const
{
    if (!(above_ || below_) || !QuantileSearchIsQuiet(distribution, delta, c_, p_)) {
        return std::nullopt;
    }
    const Real error = CdfErrorBound(delta * delta / 2.0L, df_ / 2.0L) + kStoppingError;
    if (above_ && delta <= above_->delta && above_->cdf - p_ > above_->error + error) {
        return QuantileOrder::Above;
    }
    if (below_ && delta >= below_->delta && p_ - below_->cdf > below_->error + error) {
        return QuantileOrder::Below;
    }
    return std::nullopt;
}

std::optional<Real> SettlingComparison::Probe(tNon_central_t_distribution& distribution,
                                              Real delta)
{
    if (!QuantileSearchIsQuiet(distribution, delta, c_, p_)) {
        return std::nullopt;
    }
    Real cdf;
    try {
        distribution.SetParameters(df_, delta, 0);
        cdf = distribution.Cdf(c_, memo_);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!std::isfinite(cdf)) {
        return std::nullopt;
    }
    ++probes_;
    const Real lambda = delta * delta / 2.0L;
    const Real error = CdfErrorBound(lambda, df_ / 2.0L);
    const Real margin = DecisionMargin(lambda, df_ / 2.0L);
    if (cdf - p_ > margin && (!above_ || delta > above_->delta)) {
        above_ = CdfRecord{delta, c_, cdf, error};
    }
    if (p_ - cdf > margin && (!below_ || delta < below_->delta)) {
        below_ = CdfRecord{delta, c_, cdf, error};
    }
    return cdf;
}

// Newton's method on z(delta) = Phi^-1(Cdf(c; delta)) - Phi^-1(p), nearly linear in delta with
// slope -1/s, s = sqrt(1 + c^2 / (2 nu)) (Z - c S is about normal with variance 1 + c^2 Var S,
// Var S about 1 / (2 nu)); s from the secant of the last two probes once there are two, the
// start c (1 - 1/(4 nu)) - s Phi^-1(p) from the same approximation. Each probe inside the bracket
// of the certified points (or at its midpoint when the step leaves it). Once a step is shorter
// than the offset that puts the Cdf about twice the margin from p, the probes go to the root
// estimate minus and plus that offset until both certificates lie within two offsets of it.
// Probes that decide nothing (preconditions not met, Cdf not finite) end the location; the
// certificates found so far stay valid whatever the estimates were.
void SettlingComparison::LocateRoot(tNon_central_t_distribution& distribution)
{
    located_ = true;
    const Real nu = df_;
    if (!(p_ >= 1e-6L && p_ <= 1.0L - 1e-6L && nu >= 2.0L && std::fabs(c_) <= 1e8L)) {
        return;
    }
    const Real zp = NormalQuantile(p_);
    Real scale = std::sqrt(1.0L + c_ * c_ / (2.0L * nu));
    Real estimate = c_ * (1.0L - 1.0L / (4.0L * nu)) - zp * scale;
    const Real slope = std::exp(-zp * zp / 2.0L) * kDensityBound;  // d Cdf / dz at the root
    bool close = false;
    bool havePrevious = false;
    Real previousDelta = 0;
    Real previousZ = 0;
    // Beyond kQuietDelta the doubling reaches the refused +-65536: that step is evaluated as
    // written and raises, so no probe can pay there; a bound without evaluation may still settle
    // the steps up to kQuietDelta (CertainlyBeyond).
    if (!(std::fabs(estimate) <= kQuietDelta)) {
        const Real edge = std::copysign(kQuietDelta, c_);
        if (CertainlyBeyond(nu, c_, p_, edge)) {
            const Real bound = CdfLowerBound(nu, kQuietDelta, std::fabs(c_));
            if (c_ > 0.0L) {
                above_ = CdfRecord{edge, c_, bound, 0.0L};
            } else {  // F(c; delta) = 1 - F(-c; -delta), the difference within 2^-60
                below_ = CdfRecord{edge, c_, 1.0L - bound, 0x1p-60L};
            }
        }
        return;
    }
    for (int i = 0; i < 12; ++i) {
        if (!(std::fabs(estimate) <= kQuietDelta)) {
            return;
        }
        const Real offset =
            2.0L * DecisionMargin(estimate * estimate / 2.0L, nu / 2.0L) * scale / slope;
        Real target = estimate;
        if (close) {
            if (!above_ || above_->delta < estimate - 2.0L * offset) {
                target = estimate - offset;
            } else if (!below_ || below_->delta > estimate + 2.0L * offset) {
                target = estimate + offset;
            } else {
                return;
            }
        }
        if (above_ && below_ && !(target > above_->delta && target < below_->delta)) {
            target = (above_->delta + below_->delta) / 2.0L;
        }
        const std::optional<Real> cdf = Probe(distribution, target);
        if (!cdf) {
            return;
        }
        const Real clamped = std::fmin(std::fmax(*cdf, 1e-300L), 1.0L - 0x1p-64L);
        const Real z = NormalQuantile(clamped);
        if (havePrevious && z != previousZ) {
            const Real secant = -(target - previousDelta) / (z - previousZ);
            if (secant > scale / 8.0L && secant < scale * 8.0L) {
                scale = secant;
            }
        }
        havePrevious = true;
        previousDelta = target;
        previousZ = z;
        const Real step = (z - zp) * scale;
        estimate = target + step;
        if (std::fabs(step) < offset) {
            close = true;
        }
    }
}

// For c > 0: F(c; delta') >= F(c; delta) >= CdfLowerBound for every delta' <= delta (F falls as
// the non-centrality rises), so where that bound exceeds p by the Cdf's error bound at delta and
// the quantile's stopping error (both largest at delta among the non-centralities of at most its
// size), every quiet comparison up to delta is Above, as in Settle. For c < 0 by the reflection
// F(c; delta) = 1 - F(-c; -delta).
bool CertainlyBeyond(Real df, Real c, Real p, Real delta)
{
    if (!(df >= 2.0L && p >= 1e-6L && p <= 1.0L - 1e-6L && std::fabs(c) <= 1e8L
          && std::fabs(delta) <= kQuietDelta && c * delta > 0.0L)) {
        return false;
    }
    const Real bound = CdfLowerBound(df, std::fabs(delta), std::fabs(c));
    const Real error = CdfErrorBound(delta * delta / 2.0L, df / 2.0L) + kStoppingError;
    const Real level = c > 0.0L ? p : 1.0L - p;
    return bound - level > error * (1.0L + 0x1p-40L) + 0x1p-60L;
}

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
namespace {

// DecideByCdf's outcome; quiet when its preconditions held and the Cdf at c was finite, so that
// the quantile's search raises nothing.
struct CdfDecision {
    std::optional<QuantileOrder> order;
    bool quiet = false;
};

CdfDecision DecideByCdfOrNote(const tNon_central_t_distribution& distribution, Real c, Real p,
                              SeriesMemo& memo)
{
    const Real nu = distribution.DegreesOfFreedom;
    const Real delta = distribution.NonCentrality;
    if (!QuantileSearchIsQuiet(distribution, delta, c, p)) {
        return {};
    }
    const Real lambda = delta * delta / 2.0L;
    Real cdf;
    try {
        cdf = distribution.Cdf(c, memo);
    } catch (const std::exception&) {
        return {};
    }
    if (!std::isfinite(cdf)) {
        return {};
    }
    const Real margin = DecisionMargin(lambda, nu / 2.0L);
    if (cdf - p > margin) {
        return {QuantileOrder::Above, true};
    }
    if (p - cdf > margin) {
        return {QuantileOrder::Below, true};
    }
    return {std::nullopt, true};
}

}  // namespace

std::optional<QuantileOrder> DecideByCdf(const tNon_central_t_distribution& distribution, Real c,
                                         Real p)
{
    SeriesMemo memo;
    return DecideByCdfOrNote(distribution, c, p, memo).order;
}

namespace {

// Inside the margin, where the quantile's search raises nothing, the search runs as written but
// stops as soon as its bracket, which always holds its result, leaves c outside (QuantileSide):
// the outcome is the written comparison's, and the passes it leaves out could have raised
// nothing (the argument above, on which the Cdf's decisions outside the margin rest too). Near
// the root at large non-centralities this saves about half the passes, which the search
// otherwise spends settling its last digits on the rounding noise of the Cdf.
QuantileOrder SideByStoppedSearch(const tNon_central_t_distribution& distribution, Real c, Real p,
                                  WideningAnchors* anchors, PassAnchors* passes,
                                  SeriesMemo& memo)
{
    WideningTests widening = KnownWidenings(distribution, p, anchors);
    if (passes != nullptr) {
        passes->Start(distribution, p);
    }
    const int side = QuantileSide(distribution, p, c, &widening, passes, &memo);
    if (anchors != nullptr) {
        KeepWideningAnchors(distribution, widening, *anchors);
    }
    if (side > 0) {
        return QuantileOrder::Above;
    }
    return side < 0 ? QuantileOrder::Below : QuantileOrder::Equal;
}

}  // namespace

QuantileOrder CompareWithQuantile(const tNon_central_t_distribution& distribution, Real c, Real p,
                                  WideningAnchors* anchors, PassAnchors* passes, SeriesMemo* memo)
{
    SeriesMemo own;
    SeriesMemo& used = memo != nullptr ? *memo : own;
    const CdfDecision decided = DecideByCdfOrNote(distribution, c, p, used);
    if (decided.order) {
        return *decided.order;
    }
    if (decided.quiet) {
        return SideByStoppedSearch(distribution, c, p, anchors, passes, used);
    }
    // CompareByQuantile, its search evaluating the Cdf with the memo
    const Real quantile = MemoizedQuantile(distribution, p, used);
    if (c > quantile) {
        return QuantileOrder::Above;
    }
    return c < quantile ? QuantileOrder::Below : QuantileOrder::Equal;
}

QuantileOrder SettlingComparison::operator()(tNon_central_t_distribution& distribution,
                                             Real delta)
{
    if (!located_) {
        LocateRoot(distribution);
    }
    if (const std::optional<QuantileOrder> settled = Settle(distribution, delta)) {
        return *settled;
    }
    distribution.SetParameters(df_, delta, 0);
    return CompareWithQuantile(distribution, c_, p_, &anchors_, &passes_, &memo_);
}


QuantileOrder ReferenceComparison::operator()(tNon_central_t_distribution& distribution,
                                              Real delta)
{
    distribution.SetParameters(df_, delta, 0);
    return CompareByQuantile(distribution, c_, p_);
}

}  // namespace peltaro
