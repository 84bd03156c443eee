#include "stats/distribution.h"

#include <cmath>

#include "stats/arg_error.h"
#include "stats/numeric.h"
#include "stats/uniform_random.h"

namespace distrib {

tDistribution::~tDistribution() = default;

bool tDistribution::SetParameters(Real p1, Real p2, Real p3)
{
    Parameters[1].Value = p1;
    Parameters[2].Value = p2;
    Parameters[3].Value = p3;
    for (int i = 1; i <= ParameterCount; ++i) {
        CheckParameter(i);
    }
    SupportLower = -kRangeLimit;
    SupportUpper = kRangeLimit;
    return true;
}

// Real-valued parameter i: value > LowerBound (message 4i+1297), then value < UpperBound
// (message 1303 for every i). Whole-number parameter i: value < UpperBound (4i+1299), then
// whole (4i+1300); its lower bound is not tested (no class of the library declares one).
void tDistribution::CheckParameter(int i) const
{
    const ParameterRecord& parameter = Parameters[i];
    const Real v = parameter.Value;
    if (!parameter.WholeNumber) {
        CheckBound(4 * i + 1297, v, parameter.LowerBound);
        CheckBound(1303, v, parameter.UpperBound);
    } else {
        CheckBound(4 * i + 1299, v, parameter.UpperBound);
        RaiseIf(!IsWholeNumber(v), 4 * i + 1300);
    }
}

bool tDistribution::InSupport(Real x) const
{
    return SupportLower <= x && x <= SupportUpper;
}

Real tDistribution::Density(Real) const
{
    return 0.0L;
}

Real tDistribution::PointProbability(Real) const
{
    return 0.0L;
}

// Cdf and IntervalProbability are defined through each other: a concrete class answers every x
// inside [SupportLower, SupportUpper) with one of them.
Real tDistribution::Cdf(Real x) const
{
    if (x < SupportLower) {
        return 0.0L;
    }
    if (x >= SupportUpper) {
        return 1.0L;
    }
    return IntervalProbability(SupportLower, x);
}

Real tDistribution::IntervalProbability(Real a, Real b) const
{
    if (a < SupportLower) {
        a = SupportLower;
    }
    if (b > SupportUpper) {
        b = SupportUpper;
    }
    Real r;
    if (b >= kRangeLimit) {
        r = 1.0L - Cdf(a) + PointProbability(a);
    } else if (a <= -kRangeLimit) {
        r = Cdf(b);
    } else {
        r = Cdf(b) - Cdf(a) + PointProbability(a);
    }
    if (r < 0.0L) {
        return 0.0L;
    }
    if (r > 1.0L) {
        return 1.0L;
    }
    return r;
}

bool tDistribution::HasMean() const
{
    return true;
}

bool tDistribution::HasVariance() const
{
    return true;
}

Real tDistribution::StdDev() const
{
    RaiseIf(!HasVariance(), 1363);
    const Real variance = Variance();
    if (!(variance >= 0.0L)) {
        RaiseArithmeticFailure(kInvalidOperationText);  // square root of a negative number
    }
    return std::sqrt(variance);
}

Real tDistribution::RandomValue() const
{
    return Quantile(UniformRandom());
}

// Inverse distribution function: bracket around the mean (or the middle of the support), widened
// by factors of 8 about the centre until it holds p, then a safeguarded Newton search (NR rtsafe
// in a simpler form): the Newton step is taken only when it is shorter than half the bracket,
// otherwise the bracket is halved. Stop: |x - xold| < kTolerance (absolute); no iteration cap.
// Termination: every pass either repeats x (and stops) or moves an end of the bracket to a point
// strictly inside it, so on the finite lattice of extended reals the search ends. A non-finite
// Cdf or Density would freeze the bracket (no comparison holds on NaN) and raises instead; a
// widening stops once the bracket has reached the end of the support, where Cdf can do no more.
Real tContinuous_distribution::Quantile(Real p) const
{
    CheckBound(1302, p, 0.0L);
    if (NearlyEqual(p, 0.0L)) {
        return SupportLower;
    }
    CheckBound(1315, p, 1.0L);
    if (NearlyEqual(p, 1.0L)) {
        return SupportUpper;
    }

    Real lo = SupportLower;
    Real hi = SupportUpper;
    const Real c = HasMean() ? Mean() : (lo + hi) / 2.0L;
    const Real w = HasVariance() ? 2.0L * StdDev() : 8.0L;
    if (!(std::isfinite(c) && std::isfinite(w))) {
        RaiseArithmeticFailure(std::isfinite(c) ? w : c);
    }
    if (hi > c + w) {
        hi = c + w;
    }
    if (lo < c - w) {
        lo = c - w;
    }

    // Widen upward while the upper end still lies below the quantile.
    while (Cdf(hi) < p && hi < SupportUpper) {
        lo = hi;
        hi = c + 8.0L * (hi - c);
        if (hi > SupportUpper) {
            hi = SupportUpper;
        }
    }
    // Widen downward, only while the bracket keeps its starting width.
    if (NearlyEqual(hi - lo, 2.0L * w)) {
        while (Cdf(lo) > p && lo > SupportLower) {
            hi = lo;
            lo = c + 8.0L * (lo - c);
            if (lo < SupportLower) {
                lo = SupportLower;
            }
        }
    }

    Real x = (lo + hi) / 2.0L;
    Real xold;
    do {
        xold = x;
        const Real f = Cdf(x) - p;
        const Real d = Density(x);
        if (!(std::isfinite(f) && std::isfinite(d))) {
            RaiseArithmeticFailure(std::isfinite(f) ? d : f);
        }
        if (f <= 0.0L) {
            lo = x;
        }
        if (f >= 0.0L) {
            hi = x;
        }
        if ((hi - lo) * d > std::fabs(2.0L * f)) {
            x = x - f / d;
        } else {
            x = (lo + hi) / 2.0L;
        }
    } while (!(std::fabs(x - xold) < kTolerance));
    return x;
}

}  // namespace distrib
