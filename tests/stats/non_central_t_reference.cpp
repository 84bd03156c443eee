// Oracle for the non-central t distribution: the Poisson-weighted incomplete beta series summed
// exactly as written (central index k0, downward run to k_low, upward run until
// (Ia - Ga) R < 2.5e-12 for Cdf and |Q B| < 5e-12 for Density), every quantity computed afresh at
// each call, in the written order of operations. Two departures, both kept by the library and
// both leaving every finite written result unchanged: a beta-term prefactor whose written product
// coefficient * y^p * (1 - y)^q is not finite (inf * 0 for large nu and delta) is taken as one
// exponential of the summed logarithms; and the non-centralities whose lambda = delta^2/2 exceeds
// the 32-bit term indices raise message 1361 before any term is formed.
#include "non_central_t_reference.h"

#include <cmath>

#include "stats/numeric_detail.h"

namespace stats_test {

using distrib::FloorInt;
using distrib::IncompleteBeta;
using distrib::IncompleteGamma;
using distrib::kRangeLimit;
using distrib::LnGamma;
using distrib::NearlyEqual;

namespace {

// The written product is kept whenever it is finite, because the two forms round differently and
// results are compared bit for bit. isfinite also rejects the NaN of inf * 0.
Real Prefactor(Real logCoefficient, Real y, Real p, Real q)
{
    const Real written = std::exp(logCoefficient) * distrib::detail::UncheckedRealPower(y, p)
        * distrib::detail::UncheckedRealPower(1.0L - y, q);
    if (std::isfinite(written)) {
        return written;
    }
    return std::exp(logCoefficient + p * std::log(y) + q * std::log(1.0L - y));
}

// Values common to Cdf and Density: d is |delta|, t is x with its sign turned when delta is
// negative, s is the sign of t with 0 counted as positive, and the downward run goes from k0 to
// low.
struct Preparation {
    bool reflected;
    Real t;
    Real d;
    Real lambda;
    std::int32_t low;
    std::int32_t k0;
    Real h;
    Real t2;
    Real y;
    Real s;
};

Preparation Prepare(Real nu, Real delta, Real x)
{
    Preparation w{};
    w.reflected = delta < 0.0L;
    // A negative delta is mirrored: delta = -2 with x = 1 becomes d = 2 with t = -1. Cdf undoes
    // this with 1 - f; the density is the same at both points, so Density returns f as it is.
    w.t = w.reflected ? -x : x;
    w.d = w.reflected ? -delta : delta;
    w.lambda = w.d * w.d / 2.0L;
    distrib::RaiseIf(w.lambda > kRangeLimit, 1361);
    // The Poisson weights have mean lambda and standard deviation sqrt(lambda), so terms more than
    // eight deviations below are left out: lambda = 100 gives 100 - 80 = 20, and a lambda below 64
    // gives 0.
    w.low = FloorInt(w.lambda - 8.0L * std::sqrt(w.lambda));
    if (w.low < 0) {
        w.low = 0;
    }
    w.k0 = static_cast<std::int32_t>(std::nearbyint(w.lambda));
    if (w.k0 < w.low) {
        w.k0 = w.low;
    }
    w.h = nu / 2.0L;
    w.t2 = w.t * w.t;
    w.y = w.t2 / (w.t2 + nu);
    w.s = w.t >= 0.0L ? 1.0L : -1.0L;
    return w;
}

}  // namespace

ReferenceNonCentralT::ReferenceNonCentralT(Real nu, Real delta)
    : nu_(nu), delta_(delta), central_(std::make_unique<distrib::tT_distribution>(nu))
{
}

Real ReferenceNonCentralT::Cdf(Real x) const
{
    // Near zero, lambda vanishes and its logarithm below would have no finite value, so the
    // central distribution answers.
    if (NearlyEqual(delta_, 0.0L)) {
        return central_->Cdf(x);
    }
    if (x < -kRangeLimit) {
        return 0.0L;
    }
    if (x > kRangeLimit) {
        return 1.0L;
    }
    const Preparation w = Prepare(nu_, delta_, x);
    const Real lambda = w.lambda;
    const Real h = w.h;
    const Real y = w.y;
    const Real s = w.s;
    const Real k0 = w.k0;
    const Real ln2 = std::log(2.0L);

    Real p = 0.5L * std::exp(k0 * std::log(lambda) - lambda - LnGamma(k0 + 1.0L));
    Real q = 0.5L * w.d
        * std::exp(k0 * std::log(lambda) - lambda - 0.5L * ln2 - LnGamma(k0 + 1.5L));
    Real ia = IncompleteBeta(y, k0 + 0.5L, h);
    Real ib = IncompleteBeta(y, k0 + 1.0L, h);
    Real ga = Prefactor(LnGamma(k0 + 0.5L + h) - LnGamma(k0 + 1.5L) - LnGamma(h), y, k0 + 0.5L,
                        h);
    Real gb = Prefactor(LnGamma(k0 + 1.0L + h) - LnGamma(k0 + 2.0L) - LnGamma(h), y, k0 + 1.0L,
                        h);
    // The p of all terms add up to 0.5, so r is the weight not yet summed.
    Real r = 0.5L - p;
    // The first part is the normal probability below -d, the whole value at t = 0, where y and
    // both beta terms are 0.
    Real f = 0.5L * (1.0L - IncompleteGamma(w.d * w.d / 2.0L, 0.5L)) + s * p * ia + q * ib;
    const Real p0 = p, q0 = q, ia0 = ia, ib0 = ib, ga0 = ga, gb0 = gb;

    for (std::int64_t j = std::int64_t{w.k0} - 1; j >= w.low; --j) {
        const Real jr = static_cast<Real>(j);
        p = p * (jr + 1.0L) / lambda;
        q = q * (jr + 1.5L) / lambda;
        r = r - p;
        // At y = 0 both steps are already 0 and the division would turn them into NaN.
        if (y > 0.0L) {
            ga = ga * (jr + 1.5L) / (jr + 0.5L + h) / y;
            gb = gb * (jr + 2.0L) / (jr + 1.0L + h) / y;
        }
        ia = ia + ga;
        ib = ib + gb;
        f = f + s * p * ia + q * ib;
    }

    // The upward run starts again from k0. r is not set back: it has to keep what the downward
    // terms took off, or the stopping test would see too much weight left.
    p = p0;
    q = q0;
    ia = ia0;
    ib = ib0;
    ga = ga0;
    gb = gb0;

    lastUpwardPasses = 0;
    for (std::int64_t j = std::int64_t{w.k0} + 1;; ++j) {
        if (++lastUpwardPasses > passLimit) {
            throw PassLimitExceeded();
        }
        const Real jr = static_cast<Real>(j);
        p = p * lambda / jr;
        q = q * lambda / (jr + 0.5L);
        r = r - p;
        // Here ga is still the step from the previous index to this one, so it is subtracted first
        // and advanced afterwards; swapping the two would use the wrong step.
        ia = ia - ga;
        ib = ib - gb;
        f = f + s * p * ia + q * ib;
        ga = ga * y * (jr - 0.5L + h) / (jr + 0.5L);
        gb = gb * y * (jr + h) / (jr + 1.0L);
        // ia - ga is the next beta value, the largest of those to come, and r the weight left, so
        // their product bounds what the s * p * ia terms can still add.
        if ((ia - ga) * r < 2.5e-12L) {
            break;
        }
    }
    return w.reflected ? 1.0L - f : f;
}

Real ReferenceNonCentralT::Density(Real x) const
{
    if (NearlyEqual(delta_, 0.0L)) {
        return central_->Density(x);
    }
    if (x < -kRangeLimit || x > kRangeLimit) {
        return 0.0L;
    }
    const Preparation w = Prepare(nu_, delta_, x);
    const Real nu = nu_;
    const Real lambda = w.lambda;
    const Real h = w.h;
    const Real y = w.y;
    const Real s = w.s;
    const Real t = w.t;
    const Real t2 = w.t2;
    const Real ln2 = std::log(2.0L);

    std::int32_t central = w.k0;
    // At t = 0 only term 0 of the series differs from zero. Starting there leaves the downward run
    // empty, and since b is 0 the upward run stops after one pass.
    if (t == 0.0L) {
        central = 0;
    }
    const Real k0 = central;
    Real p = std::exp(k0 * std::log(lambda) - lambda - LnGamma(k0 + 1.0L));
    Real q = w.d * std::exp(k0 * std::log(lambda) - lambda - 0.5L * ln2 - LnGamma(k0 + 1.5L));
    Real a;
    Real b;
    if (t == 0.0L) {
        // The central t density at 0; the general form below would raise y = 0 to the power -0.5.
        a = std::exp(LnGamma(h + 0.5L) - LnGamma(0.5L) - LnGamma(h) - 0.5L * std::log(nu));
        b = 0.0L;
    } else {
        // Derivative of the beta term in t. The factor 2 of dy/dt = 2 nu t / (t2 + nu)^2 cancels
        // the 0.5 that Cdf has in p and q, so neither appears here.
        a = Prefactor(LnGamma(k0 + 0.5L + h) - LnGamma(k0 + 0.5L) - LnGamma(h), y, k0 - 0.5L,
                      h - 1.0L)
            * nu / ((t2 + nu) * (t2 + nu)) * t;
        b = Prefactor(LnGamma(k0 + 1.0L + h) - LnGamma(k0 + 1.0L) - LnGamma(h), y, k0, h - 1.0L)
            * nu / ((t2 + nu) * (t2 + nu)) * t;
    }
    Real f = s * p * a + q * b;
    const Real p0 = p, q0 = q, a0 = a, b0 = b;

    for (std::int64_t j = std::int64_t{central} - 1; j >= w.low; --j) {
        const Real jr = static_cast<Real>(j);
        p = p * (jr + 1.0L) / lambda;
        q = q * (jr + 1.5L) / lambda;
        if (t != 0.0L) {
            a = a * (t2 + nu) / t2 * (jr + 0.5L) / (jr + 0.5L + h);
            b = b * (t2 + nu) / t2 * (jr + 1.0L) / (jr + 1.0L + h);
        }
        f = f + s * p * a + q * b;
    }

    p = p0;
    q = q0;
    a = a0;
    b = b0;

    for (std::int64_t j = std::int64_t{central} + 1;; ++j) {
        const Real jr = static_cast<Real>(j);
        p = p * lambda / jr;
        q = q * lambda / (jr + 0.5L);
        a = t2 * a / (t2 + nu) * (jr - 0.5L + h) / (jr - 0.5L);
        b = t2 * b / (t2 + nu) * (jr + h) / jr;
        f = f + s * p * a + q * b;
        if (std::fabs(q * b) < 5e-12L) {
            break;
        }
    }
    return f;
}

Real ReferenceNonCentralT::Mean() const
{
    return delta_ * std::sqrt(nu_ / 2.0L)
        * std::exp(LnGamma((nu_ - 1.0L) / 2.0L) - LnGamma(nu_ / 2.0L));
}

Real ReferenceNonCentralT::Variance() const
{
    // The variance is finite only for nu above 2 and the mean only for nu above 1; Quantile tests
    // both before it calls.
    const Real m = Mean();
    return nu_ * (1.0L + delta_ * delta_) / (nu_ - 2.0L) - m * m;
}

Real ReferenceNonCentralT::StdDev() const
{
    return std::sqrt(Variance());
}

// Bracket about the mean, widened by factors of 8 until it holds p, then Newton steps that are
// taken only when shorter than half the bracket, bisection otherwise; stop on |x - xold| < 5e-12.
Real ReferenceNonCentralT::Quantile(Real p) const
{
    Real lo = -kRangeLimit;
    Real hi = kRangeLimit;
    const Real c = nu_ > 1.0L ? Mean() : (lo + hi) / 2.0L;
    const Real w = nu_ > 2.0L ? 2.0L * StdDev() : 8.0L;
    if (hi > c + w) {
        hi = c + w;
    }
    if (lo < c - w) {
        lo = c - w;
    }
    while (Cdf(hi) < p && hi < kRangeLimit) {
        lo = hi;
        hi = c + 8.0L * (hi - c);
        if (hi > kRangeLimit) {
            hi = kRangeLimit;
        }
    }
    // A width still equal to 2 w means hi never moved, so lo has not been tested yet. After one
    // full widening the width is 7 w and lo is already known to lie below the answer.
    if (NearlyEqual(hi - lo, 2.0L * w)) {
        while (Cdf(lo) > p && lo > -kRangeLimit) {
            hi = lo;
            lo = c + 8.0L * (lo - c);
            if (lo < -kRangeLimit) {
                lo = -kRangeLimit;
            }
        }
    }
    Real x = (lo + hi) / 2.0L;
    Real xold;
    do {
        xold = x;
        const Real f = Cdf(x) - p;
        const Real d = Density(x);
        // f = 0 moves both ends to x: the bracket closes, the Newton test below fails, the
        // midpoint is x itself and the loop ends.
        if (f <= 0.0L) {
            lo = x;
        }
        if (f >= 0.0L) {
            hi = x;
        }
        // This is |f / d| < (hi - lo) / 2 multiplied out, so a density of 0 leads to bisection and
        // not to a division by zero.
        if ((hi - lo) * d > std::fabs(2.0L * f)) {
            x = x - f / d;
        } else {
            x = (lo + hi) / 2.0L;
        }
    } while (!(std::fabs(x - xold) < 5e-12L));
    return x;
}

}  // namespace stats_test
