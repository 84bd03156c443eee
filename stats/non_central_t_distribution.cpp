#include "stats/non_central_t_distribution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stats/arg_error.h"
#include "stats/numeric.h"
#include "stats/numeric_detail.h"
#include "stats/special_functions.h"
#include "stats/special_functions_detail.h"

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
//
// SetParameters computes what depends on nu and delta alone (k0, k_low, Phi(-d), the central
// Poisson weights, the log-gamma coefficients of the beta terms); a caller's SeriesMemo keeps the
// weights of long series for the further evaluations at the same parameters.

namespace distrib {

namespace {

constexpr Real kLn2 = 0.693147180559945309417232121458176568L;

// coefficient * y^p * (1 - y)^q, left to right as written, with the powers of RealPower. For
// large nu and d the coefficient exp(logCoefficient) overflows while the powers underflow
// (inf * 0); only when the written product is not finite, the same quantity is taken as one
// exponential of the summed logarithms, exp(logCoefficient + p ln y + q ln(1 - y)). A value that
// is still not finite raises EArithmeticError.
Real BetaTermPrefactor(Real coefficient, Real logCoefficient, Real powerOfY,
                       Real powerOfOneMinusY, Real p, Real q, Real lnY, Real lnOneMinusY)
{
    const Real written = coefficient * powerOfY * powerOfOneMinusY;
    if (std::isfinite(written)) {
        return written;
    }
    const Real summed = std::exp(logCoefficient + p * lnY + q * lnOneMinusY);
    if (!std::isfinite(summed)) {
        RaiseArithmeticFailure(summed);
    }
    return summed;
}

// The Poisson weights P, Q of the series at one index, and their recurrences, the only place
// they are written: one index down, P_j = P_(j+1) (j + 1) / lambda and Q_j = Q_(j+1) (j + 3/2) /
// lambda; one index up, P_j = P_(j-1) lambda / j and Q_j = Q_(j-1) lambda / (j + 1/2).
struct PoissonWeights {
    Real p;
    Real q;
    void Down(Real j, Real lambda)  // to index j from j + 1
    {
        p = p * (j + 1.0L) / lambda;
        q = q * (j + 1.5L) / lambda;
    }
    void Up(Real j, Real lambda)  // to index j from j - 1
    {
        p = p * lambda / j;
        q = q * lambda / (j + 0.5L);
    }
};

// The terms of the Density series at one index: the weights and the derivatives A, B of
// I_y(j + 1/2, h) and I_y(j + 1, h) with respect to t, with their recurrences.
struct DensityTerms {
    PoissonWeights w;
    Real a;
    Real b;
    void Down(Real j, Real lambda, Real t2, Real nu, Real h)
    {
        w.Down(j, lambda);
        a = a * (t2 + nu) / t2 * (j + 0.5L) / (j + 0.5L + h);
        b = b * (t2 + nu) / t2 * (j + 1.0L) / (j + 1.0L + h);
    }
    void Up(Real j, Real lambda, Real t2, Real nu, Real h)
    {
        w.Up(j, lambda);
        a = t2 * a / (t2 + nu) * (j - 0.5L + h) / (j - 0.5L);
        b = t2 * b / (t2 + nu) * (j + h) / j;
    }
    Real Term(Real s) const { return s * w.p * a + w.q * b; }
    // f + s P A + Q B, added left to right
    Real AddedTo(Real f, Real s) const { return f + s * w.p * a + w.q * b; }
};

// The upward run of the Density series from index `first` on, from the terms of index first - 1:
// at least one pass, ending once |Q B| < kTolerance. The sum f must stay finite.
Real DensityUpwardRun(Real f, DensityTerms terms, std::int64_t first, Real lambda, Real h,
                      Real nu, Real t2, Real s)
{
    for (std::int64_t j = first;; ++j) {
        terms.Up(static_cast<Real>(j), lambda, t2, nu, h);
        f = terms.AddedTo(f, s);
        const Real last = std::fabs(terms.w.q * terms.b);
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

// The weights of a run of the Cdf series, in two forms with the same values: made by the
// recurrences as the run goes (with R, half the Poisson mass not yet summed, on the way down), or
// read in turn from the memo's table. The table's loops carry no weight from pass to pass, which
// keeps the x87 registers free.
struct RecurredWeights {
    PoissonWeights w;
    Real r;
    Real lambda;
    void Down(Real j)
    {
        w.Down(j, lambda);
        r = r - w.p;
    }
    void Up(Real j) { w.Up(j, lambda); }
    Real P() const { return w.p; }
    Real Q() const { return w.q; }
};

struct TableWeights {
    const Real* next;  // P, Q of the next index
    void Down(Real) { next += 2; }
    void Up(Real) { next += 2; }
    Real P() const { return next[-2]; }
    Real Q() const { return next[-1]; }
};

// The downward run of the Cdf series (CdfSeries), k0 - 1 down to k_low, from the values at k0:
// the sum F after it. The differences Ga, Gb move only at y > 0 (at y = 0 they stay as they are).
template <bool kMovingDifferences, typename Weights>
Real CdfDownwardRun(Weights& weights, std::int64_t central, std::int64_t low, Real y, Real h,
                    Real s, Real ia, Real ib, Real ga, Real gb, Real f)
{
    for (std::int64_t j = central - 1; j >= low; --j) {
        const Real jr = static_cast<Real>(j);
        weights.Down(jr);
        if constexpr (kMovingDifferences) {
            ga = ga * (jr + 1.5L) / (jr + 0.5L + h) / y;
            gb = gb * (jr + 2.0L) / (jr + 1.0L + h) / y;
        }
        ia = ia + ga;
        ib = ib + gb;
        f = f + s * weights.P() * ia + weights.Q() * ib;
    }
    return f;
}

// The plateau test of the Cdf's upward run (see CdfSeries): true once no later pass can change F.
bool NoLaterPassCounts(Real f, Real p, Real q, Real ia, Real ib)
{
    constexpr Real kTailScale = 0x1p-68L;
    constexpr Real kSmallestScaledF = 0x1p-16300L;
    const Real absF = std::fabs(f);
    const Real unseen = absF * kTailScale;
    return absF >= kSmallestScaledF && p * (std::fabs(ia) + 1.0L) < unseen
        && q * (std::fabs(ib) + 1.0L) < unseen;
}

// The running values of the upward run of the Cdf series: R half the Poisson mass not yet
// summed, incomplete beta values Ia, Ib and their differences Ga, Gb, the sum F.
struct CdfRun {
    Real r, ia, ib, ga, gb, f;
};

// Ia, Ib of the upward run's pass at index j from the differences Ga, Gb of the previous index,
// then the differences to the next index: the recurrences of the incomplete beta values going up.
struct UpwardBetaTerms {
    Real ia, ib, ga, gb;
    void Up(Real j, Real y, Real h)
    {
        ia = ia - ga;
        ib = ib - gb;
        ga = ga * y * (j - 0.5L + h) / (j + 0.5L);
        gb = gb * y * (j + h) / (j + 1.0L);
    }
};

// The stop rule of the Cdf's upward run after the pass at index j (see CdfSeries), in two parts.
// At every pass: the error bound (Ia - Ga) R below 2.5e-12, or both weights vanished; a bound or
// sum beyond the finite range raises.
inline bool UpwardPassEnds(Real p, Real q, Real r, Real ia, Real ga, Real f)
{
    constexpr Real kLargest = std::numeric_limits<Real>::max();
    const Real bound = (ia - ga) * r;
    if (bound < 2.5e-12L) {
        return true;
    }
    // not NaN (the test above) and not beyond the largest finite value: finite
    if (!(bound <= kLargest && std::fabs(f) <= kLargest)) {
        RaiseArithmeticFailure(std::isfinite(f) ? bound : f);
    }
    return p == 0.0L && q == 0.0L;
}

// Then, at every 1024th pass past lambda: no later pass can change F.
inline bool UpwardPlateauReached(std::int64_t j, Real lambda, Real p, Real q, Real ia, Real ib,
                                 Real f)
{
    return (j & 1023) == 0 && static_cast<Real>(j) > lambda && NoLaterPassCounts(f, p, q, ia, ib);
}

// The upward run of a long series over the passes j = first .. last - 1 (CdfUpwardRun), in
// chunks of passes that end at multiples of kChunk: first the recurrences of Ia, Ib, Ga, Gb over
// the whole chunk (they involve neither F nor R nor the weights), then the weights, R, the sum
// and the stop rule pass by pass. Every value is made by the same operations on the same
// operands in the same order as in the pass-by-pass loop, so F keeps its bits; the passes a chunk
// made beyond the one that ends the run are dropped. Apart, each loop keeps its running values in
// the x87 registers, where the single loop moves several of them to memory and back at every
// pass; the plateau test, made after the last pass of a chunk (every 1024th pass ends one), no
// longer holds its operands in the loop either.
template <typename Weights>
bool CdfUpwardRunInChunks(CdfRun& run, Weights& weights, std::int64_t first, std::int64_t last,
                          Real lambda, Real y, Real h, Real s)
{
    constexpr std::int64_t kChunk = 32;  // divides 1024
    struct AfterPass {
        Real ia, ib, ga;
    };
    AfterPass ahead[kChunk];
    UpwardBetaTerms beta{run.ia, run.ib, run.ga, run.gb};
    Real r = run.r, f = run.f;
    for (std::int64_t start = first; start < last;) {
        const std::int64_t n = std::min((start + kChunk - 1) / kChunk * kChunk + 1, last) - start;
        for (std::int64_t k = 0; k < n; ++k) {
            beta.Up(static_cast<Real>(start + k), y, h);
            ahead[k] = AfterPass{beta.ia, beta.ib, beta.ga};
        }
        for (std::int64_t k = 0; k < n; ++k) {
            const AfterPass& pass = ahead[k];
            weights.Up(static_cast<Real>(start + k));
            r = r - weights.P();
            f = f + s * weights.P() * pass.ia + weights.Q() * pass.ib;
            if (UpwardPassEnds(weights.P(), weights.Q(), r, pass.ia, pass.ga, f)) {
                run.f = f;
                return true;
            }
        }
        start += n;
        if (UpwardPlateauReached(start - 1, lambda, weights.P(), weights.Q(), ahead[n - 1].ia,
                                 ahead[n - 1].ib, f)) {
            run.f = f;
            return true;
        }
    }
    run = CdfRun{r, beta.ia, beta.ib, beta.ga, beta.gb, f};
    return false;
}

// The upward run of the Cdf series over the passes j = first .. last - 1: true once it has ended
// (with the sum in run.f); otherwise `run` holds the values after the pass last - 1. Long series
// go in chunks (CdfUpwardRunInChunks); a short one, a few dozen passes, pass by pass.
template <typename Weights>
bool CdfUpwardRun(CdfRun& run, Weights& weights, std::int64_t first, std::int64_t last,
                  Real lambda, Real y, Real h, Real s, bool longSeries)
{
    if (longSeries) {
        return CdfUpwardRunInChunks(run, weights, first, last, lambda, y, h, s);
    }
    UpwardBetaTerms beta{run.ia, run.ib, run.ga, run.gb};
    Real r = run.r, f = run.f;
    for (std::int64_t j = first; j < last; ++j) {
        const Real jr = static_cast<Real>(j);
        weights.Up(jr);
        r = r - weights.P();
        beta.Up(jr, y, h);
        f = f + s * weights.P() * beta.ia + weights.Q() * beta.ib;
        if (UpwardPassEnds(weights.P(), weights.Q(), r, beta.ia, beta.ga, f)
            || UpwardPlateauReached(j, lambda, weights.P(), weights.Q(), beta.ia, beta.ib, f)) {
            run.f = f;
            return true;
        }
    }
    run = CdfRun{r, beta.ia, beta.ib, beta.ga, beta.gb, f};
    return false;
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

// After the checks: the fields, the central t, then the constants of the series at the central
// index k0 (see SeriesConstants), so that a point evaluation costs two incomplete beta fractions,
// a few powers and the two runs.
bool tNon_central_t_distribution::SetParameters(Real p1, Real p2, Real p3)
{
    const bool result = tContinuous_distribution::SetParameters(p1, p2, p3);
    const bool sameDegreesOfFreedom = DegreesOfFreedom == p1;
    DegreesOfFreedom = p1;
    NonCentrality = p2;
    if (!sameDegreesOfFreedom) {
        // The mean's factors that depend on nu alone (MeanAt); LnGamma of a positive argument
        // raises nothing.
        meanFactorsReady_ = p1 > 1.0L;
        if (meanFactorsReady_) {
            meanRoot_ = std::sqrt(p1 / 2.0L);
            meanRatio_ = std::exp(LnGamma((p1 - 1.0L) / 2.0L) - LnGamma(p1 / 2.0L));
        }
    }
    if (!(sameDegreesOfFreedom && CentralT->DegreesOfFreedom == p1)) {
        // (with the same nu, the central t would be left exactly as it is)
        CentralT->SetParameters(p1, 0.0L, 0.0L);
    }

    SeriesConstants c;
    if (!NearlyEqual(p2, 0.0L)) {
        c.d = p2 < 0.0L ? -p2 : p2;
        c.lambda = c.d * c.d / 2.0L;
        // Beyond kRangeLimit the 32-bit term indices cannot hold lambda: Cdf and Density raise
        // 1361 there (IncompleteGamma's message for the argument d^2/2 of Phi(-d)).
        c.ready = c.lambda <= kRangeLimit;
    }
    if (c.ready) {
        const Real lambda = c.lambda;
        c.lowerTail = 0.5L * (1.0L - IncompleteGamma(c.d * c.d / 2.0L, 0.5L));
        // k_low = floor(lambda - 8 sqrt(lambda)) but at least 0; k0 = lambda rounded half to
        // even, the maximum of the Poisson weights, but at least k_low.
        c.low = FloorInt(lambda - 8.0L * std::sqrt(lambda));
        if (c.low < 0) {
            c.low = 0;
        }
        c.central = static_cast<std::int32_t>(std::nearbyint(lambda));
        if (c.central < c.low) {
            c.central = c.low;
        }
        const Real k0 = c.central;
        c.h = p1 / 2.0L;
        c.lnLambda = std::log(lambda);
        if (series_.ready && series_.central == c.central && series_.h == c.h) {
            // The same k0 and nu as the last parameters (the usual case as an interval search
            // narrows delta): the log-gamma values, coefficients and exponents are theirs.
            c.lnGammaH = series_.lnGammaH;
            c.lnGammaHalf = series_.lnGammaHalf;
            c.lnGammaOne = series_.lnGammaOne;
            c.lnGammaHalfPlusH = series_.lnGammaHalfPlusH;
            c.lnGammaOnePlusH = series_.lnGammaOnePlusH;
            c.lnGammaThreeHalves = series_.lnGammaThreeHalves;
            c.gaLogCoefficient = series_.gaLogCoefficient;
            c.gbLogCoefficient = series_.gbLogCoefficient;
            c.aLogCoefficient = series_.aLogCoefficient;
            c.bLogCoefficient = series_.bLogCoefficient;
            c.gaCoefficient = series_.gaCoefficient;
            c.gbCoefficient = series_.gbCoefficient;
            c.aCoefficient = series_.aCoefficient;
            c.bCoefficient = series_.bCoefficient;
            c.exponentH = series_.exponentH;
            c.exponentHalfAbove = series_.exponentHalfAbove;
            c.exponentOneAbove = series_.exponentOneAbove;
            c.exponentHMinusOne = series_.exponentHMinusOne;
            c.exponentHalfBelow = series_.exponentHalfBelow;
            c.exponentCentral = series_.exponentCentral;
        } else {
            c.lnGammaH = LnGamma(c.h);
            c.lnGammaHalf = LnGamma(k0 + 0.5L);
            c.lnGammaOne = LnGamma(k0 + 1.0L);
            c.lnGammaHalfPlusH = LnGamma(k0 + 0.5L + c.h);
            c.lnGammaOnePlusH = LnGamma(k0 + 1.0L + c.h);
            c.lnGammaThreeHalves = LnGamma(k0 + 1.5L);
            c.gaLogCoefficient = c.lnGammaHalfPlusH - c.lnGammaThreeHalves - c.lnGammaH;
            c.gbLogCoefficient = c.lnGammaOnePlusH - LnGamma(k0 + 2.0L) - c.lnGammaH;
            c.aLogCoefficient = c.lnGammaHalfPlusH - c.lnGammaHalf - c.lnGammaH;
            c.bLogCoefficient = c.lnGammaOnePlusH - c.lnGammaOne - c.lnGammaH;
            // may overflow for large nu and delta: BetaTermPrefactor then takes the logarithms
            c.gaCoefficient = std::exp(c.gaLogCoefficient);
            c.gbCoefficient = std::exp(c.gbLogCoefficient);
            c.aCoefficient = std::exp(c.aLogCoefficient);
            c.bCoefficient = std::exp(c.bLogCoefficient);
            c.exponentH = detail::FixedExponent(c.h);
            c.exponentHalfAbove = detail::FixedExponent(k0 + 0.5L);
            c.exponentOneAbove = detail::FixedExponent(k0 + 1.0L);
            c.exponentHMinusOne = detail::FixedExponent(c.h - 1.0L);
            c.exponentHalfBelow = detail::FixedExponent(k0 - 0.5L);
            c.exponentCentral = detail::FixedExponent(k0);
        }
        c.poissonWeight = std::exp(k0 * c.lnLambda - lambda - c.lnGammaOne);
        c.halfNormalWeight =
            std::exp(k0 * c.lnLambda - lambda - 0.5L * kLn2 - c.lnGammaThreeHalves);
    }
    series_ = c;
    return result;
}

// The table of the Cdf's weights (CdfSeries): P, Q of every index of the downward run with R
// after it, and P, Q of the upward run's first indices, each made by the very recurrences of the
// runs. Short series are cheap enough as they are. The upward part covers as many indices as the
// downward one and 1024 more, beyond the end of an ordinary upward run, and stops before a weight
// falls below 2^-16000 (so no tabulated weight is 0); later passes go on by the recurrences.
const tNon_central_t_distribution::SeriesMemo::WeightTable*
tNon_central_t_distribution::TabulatedWeights(SeriesMemo& memo) const
{
    constexpr Real kSmallestTabulated = 0x1p-16000L;
    SeriesMemo::WeightTable& table = memo.weights_;
    if (!(table.nu == DegreesOfFreedom && table.delta == NonCentrality)) {
        table.nu = DegreesOfFreedom;
        table.delta = NonCentrality;
        table.evaluations = 0;
        table.built = false;
    }
    if (table.built) {
        return &table;
    }
    if (++table.evaluations < 2 || !HasLongSeries()) {
        return nullptr;
    }
    const SeriesConstants& c = series_;
    const std::int64_t downward = std::int64_t{c.central} - c.low;
    const PoissonWeights central{0.5L * c.poissonWeight, 0.5L * c.d * c.halfNormalWeight};
    table.down.clear();
    table.down.reserve(static_cast<std::size_t>(2 * downward));
    RecurredWeights weights{central, 0.5L - central.p, c.lambda};
    for (std::int64_t j = std::int64_t{c.central} - 1; j >= c.low; --j) {
        weights.Down(static_cast<Real>(j));
        table.down.push_back(weights.P());
        table.down.push_back(weights.Q());
    }
    table.massAfterDown = weights.r;
    const std::int64_t upward = downward + 1024;
    table.up.clear();
    table.up.reserve(static_cast<std::size_t>(2 * upward));
    weights.w = central;
    for (std::int64_t j = std::int64_t{c.central} + 1; j <= c.central + upward; ++j) {
        weights.Up(static_cast<Real>(j));
        if (!(weights.P() >= kSmallestTabulated && weights.Q() >= kSmallestTabulated)) {
            break;
        }
        table.up.push_back(weights.P());
        table.up.push_back(weights.Q());
    }
    table.built = true;
    return &table;
}

bool tNon_central_t_distribution::HasLongSeries() const
{
    return series_.ready && std::int64_t{series_.central} - series_.low >= kLongSeries;
}

tNon_central_t_distribution::CentralBetaTerms tNon_central_t_distribution::CentralTerms(Real y) const
{
    const SeriesConstants& c = series_;
    CentralBetaTerms terms;
    const Real h = c.h;
    const Real k0 = c.central;
    const Real oneMinusY = 1.0L - y;
    const Real lnY = std::log(y);
    const Real lnOneMinusY = std::log(oneMinusY);
    if (!(y > 0.0L)) {  // IncompleteBeta's own ends
        terms.ia = 0.0L;
        terms.ib = 0.0L;
    } else if (y >= 1.0L) {
        terms.ia = 1.0L;
        terms.ib = 1.0L;
    } else {
        terms.ia = detail::IncompleteBetaFromLogs(y, k0 + 0.5L, h, lnY, lnOneMinusY,
                                                  c.lnGammaHalfPlusH, c.lnGammaHalf, c.lnGammaH);
        terms.ib = detail::IncompleteBetaFromLogs(y, k0 + 1.0L, h, lnY, lnOneMinusY,
                                                  c.lnGammaOnePlusH, c.lnGammaOne, c.lnGammaH);
    }
    const Real powerOfOneMinusY =
        detail::UncheckedRealPowerFromLog(oneMinusY, c.exponentH, lnOneMinusY);
    terms.ga = BetaTermPrefactor(c.gaCoefficient, c.gaLogCoefficient,
                                 detail::UncheckedRealPowerFromLog(y, c.exponentHalfAbove, lnY),
                                 powerOfOneMinusY, k0 + 0.5L, h, lnY, lnOneMinusY);
    terms.gb = BetaTermPrefactor(c.gbCoefficient, c.gbLogCoefficient,
                                 detail::UncheckedRealPowerFromLog(y, c.exponentOneAbove, lnY),
                                 powerOfOneMinusY, k0 + 1.0L, h, lnY, lnOneMinusY);
    return terms;
}

// F at the reflected point t for d = |delta|. P and Q carry the factor 1/2 of the series; Ia, Ib
// are the incomplete beta values of the current index, Ga, Gb the differences to the next index;
// R is half the Poisson mass not yet summed.
//
// The upward run starts from the central terms again; R continues from what the downward run
// subtracted. At least one pass; stop when (Ia - Ga) R < 2.5e-12. The test holds once R, the
// Poisson mass not yet summed, is spent, or once Ia has fallen to 0. As a guard, the run also
// ends when both Poisson weights have underflowed to 0: from then on no pass can change F, so
// the result is the one the tolerance test would give, while a mass that rounds to slightly
// less than 1/2 with Ia held at 1 (y rounding to 1) could otherwise keep the test from holding.
//
// That plateau is common for small nu and large delta: the log-gamma error (about 1e-10) of
// the weights leaves their computed sum short of 1 by more than 5e-12, so R settles above
// 2.5e-12, and with y close to 1 Ia stays near 1 until j is many times lambda (near the
// quantiles for nu = 19, delta = 6000: tens of millions of passes; the weights, stuck at the
// smallest subnormal by rounding, reach 0 only at j = 2 lambda). The run therefore also ends
// as soon as no later pass can change F, which gives the very F of the unbounded run:
//  - once j > lambda, every later pass multiplies P by lambda / j' and Q by
//    lambda / (j' + 1/2) with j' >= lambda + 1, a factor below 1 - 1/(lambda + 1), far from 1
//    compared with the rounding of the two operations (also in the subnormal range), so the
//    computed weights never grow again;
//  - Ga, Gb >= 0 (products and quotients of non-negative numbers), so Ia and Ib only fall; they
//    fall towards 0, the limit of the incomplete beta values they follow, and the differences
//    are accurate to far better than their own sum, so rounding carries them below 0 by a tiny
//    amount at most, never below -1: every later term s P Ia or Q Ib is at most P (|Ia| + 1),
//    resp. Q (|Ib| + 1), in size (whatever the sign s);
//  - with |F| in [2^(e-1), 2^e), the spacing of the extended reals just below |F| is at least
//    2^(e-65) (half the spacing above when |F| is a power of two), and |F| 2^-68 < 2^(e-68)
//    is an eighth of that. A later term below it, after its own rounding, is still less than
//    half the spacing on either side of F, so each of the two additions of a pass rounds back
//    to F, and F never moves again.
// |F| >= 2^-16300 keeps |F| 2^-68 and the bounds clear of the subnormal range, where the
// relative rounding bounds above would not hold. Any pass at which the test holds is a valid
// place to stop, so it is made only every 1024th pass: the ordinary run, a few dozen passes,
// never pays for it, and a plateaued one runs at most 1023 passes too many.
// With the weights tabulated, the first passes read them and the recurrences go on from the last
// tabulated pair.
Real tNon_central_t_distribution::CdfSeries(Real t, SeriesMemo& memo) const
{
    const SeriesConstants& c = series_;
    const Real lambda = c.lambda;
    const Real h = c.h;
    const Real t2 = t * t;
    const Real y = t2 / (t2 + DegreesOfFreedom);
    const Real s = t >= 0.0L ? 1.0L : -1.0L;  // a negative zero counts as >= 0
    const CentralBetaTerms central = CentralTerms(y);
    const SeriesMemo::WeightTable* table = TabulatedWeights(memo);

    // Central terms at j = k0.
    const PoissonWeights centralWeights{0.5L * c.poissonWeight, 0.5L * c.d * c.halfNormalWeight};
    Real f = c.lowerTail + s * centralWeights.p * central.ia + centralWeights.q * central.ib;

    // Downward run, k0 - 1 down to k_low (at y = 0 the differences stay as they are; the test is
    // made once, outside the run).
    Real r;
    if (table != nullptr) {
        TableWeights weights{table->down.data()};
        f = y > 0.0L ? CdfDownwardRun<true>(weights, c.central, c.low, y, h, s, central.ia,
                                             central.ib, central.ga, central.gb, f)
                     : CdfDownwardRun<false>(weights, c.central, c.low, y, h, s, central.ia,
                                             central.ib, central.ga, central.gb, f);
        r = table->massAfterDown;
    } else {
        RecurredWeights weights{centralWeights, 0.5L - centralWeights.p, lambda};
        f = y > 0.0L ? CdfDownwardRun<true>(weights, c.central, c.low, y, h, s, central.ia,
                                             central.ib, central.ga, central.gb, f)
                     : CdfDownwardRun<false>(weights, c.central, c.low, y, h, s, central.ia,
                                             central.ib, central.ga, central.gb, f);
        r = weights.r;
    }
    if (!std::isfinite(f)) {
        RaiseArithmeticFailure(f);
    }

    // Upward run.
    const bool longSeries = HasLongSeries();
    CdfRun run{r, central.ia, central.ib, central.ga, central.gb, f};
    RecurredWeights weights{centralWeights, 0, lambda};
    std::int64_t first = std::int64_t{c.central} + 1;
    bool ended = false;
    if (table != nullptr) {
        const std::int64_t n = static_cast<std::int64_t>(table->up.size() / 2);
        TableWeights tabulated{table->up.data()};
        ended = CdfUpwardRun(run, tabulated, first, first + n, lambda, y, h, s, longSeries);
        if (n > 0) {
            weights.w = PoissonWeights{tabulated.P(), tabulated.Q()};
        }
        first += n;
    }
    if (!ended) {
        CdfUpwardRun(run, weights, first, std::numeric_limits<std::int64_t>::max(), lambda, y, h,
                     s, longSeries);
    }
    if (!std::isfinite(run.f)) {
        RaiseArithmeticFailure(run.f);
    }
    return run.f;
}

Real tNon_central_t_distribution::Cdf(Real x) const
{
    SeriesMemo memo;
    return Cdf(x, memo);
}

Real tNon_central_t_distribution::Cdf(Real x, SeriesMemo& memo) const
{
    if (NearlyEqual(NonCentrality, 0.0L)) {
        return CentralT->Cdf(x);
    }
    if (!InSupport(x)) {
        return tContinuous_distribution::Cdf(x);
    }
    const bool reflected = NonCentrality < 0.0L;
    const Real t = reflected ? -x : x;
    RaiseIf(!series_.ready, 1361);
    const Real f = CdfSeries(t, memo);
    return reflected ? 1.0L - f : f;
}

// The derivative of the Cdf series at t != 0: half the derivatives A, B of I_y(j + 1/2, h) and
// I_y(j + 1, h) with respect to t, weighted by the Poisson terms without the factor 1/2.
tNon_central_t_distribution::DensityStart tNon_central_t_distribution::DensityStartAt(Real t) const
{
    const SeriesConstants& c = series_;
    const Real h = c.h;
    const Real nu = DegreesOfFreedom;
    DensityStart start;
    start.t2 = t * t;
    const Real t2 = start.t2;
    const Real y = t2 / (t2 + nu);
    start.s = t >= 0.0L ? 1.0L : -1.0L;
    const Real oneMinusY = 1.0L - y;
    const Real lnY = std::log(y);
    const Real lnOneMinusY = std::log(oneMinusY);

    const Real k0 = c.central;
    const Real sq = (t2 + nu) * (t2 + nu);
    const Real powerOfOneMinusY =
        detail::UncheckedRealPowerFromLog(oneMinusY, c.exponentHMinusOne, lnOneMinusY);
    start.p = c.poissonWeight;
    start.q = c.d * c.halfNormalWeight;
    start.a = BetaTermPrefactor(c.aCoefficient, c.aLogCoefficient,
                                detail::UncheckedRealPowerFromLog(y, c.exponentHalfBelow, lnY),
                                powerOfOneMinusY, k0 - 0.5L, h - 1.0L, lnY, lnOneMinusY)
        * nu / sq * t;
    start.b = BetaTermPrefactor(c.bCoefficient, c.bLogCoefficient,
                                detail::UncheckedRealPowerFromLog(y, c.exponentCentral, lnY),
                                powerOfOneMinusY, k0, h - 1.0L, lnY, lnOneMinusY)
        * nu / sq * t;
    return start;
}

Real tNon_central_t_distribution::DensitySeries(Real t) const
{
    const SeriesConstants& c = series_;
    const Real lambda = c.lambda;
    const Real h = c.h;
    const Real nu = DegreesOfFreedom;
    const DensityStart start = DensityStartAt(t);
    const Real t2 = start.t2;
    const Real s = start.s;
    const DensityTerms central{{start.p, start.q}, start.a, start.b};
    DensityTerms terms = central;
    Real f = terms.Term(s);

    // Downward run, k0 - 1 down to k_low.
    for (std::int64_t j = std::int64_t{c.central} - 1; j >= c.low; --j) {
        terms.Down(static_cast<Real>(j), lambda, t2, nu, h);
        f = terms.AddedTo(f, s);
    }
    if (!std::isfinite(f)) {
        RaiseArithmeticFailure(f);
    }
    return DensityUpwardRun(f, central, std::int64_t{c.central} + 1, lambda, h, nu, t2, s);
}

// A bound on the Density as computed at t != 0 from the first passes of its two runs, made by the
// very recurrences of DensitySeries and DensityUpwardRun (so the same weights and terms), and a
// geometric bound on all later terms. Down from index j, the ratio of the next term P A to this
// one is (j/lambda) ((t^2 + nu)/t^2) (j - 1/2)/(j - 1/2 + h), of Q B (j + 1/2)/lambda times
// ((t^2 + nu)/t^2) j/(j + h); up from index j, (lambda/(j + 1)) (t^2/(t^2 + nu)) (j + 1/2 + h)/
// (j + 1/2) and (lambda/(j + 3/2)) (t^2/(t^2 + nu)) (j + 1 + h)/(j + 1). Each factor falls as the
// run goes on, so once both ratios of a side are below 1 the rest of that side is at most its last
// terms times rho / (1 - rho), rho enlarged by 64 units of roundoff for the roundings of the
// recurrences (at most seven per term) and of rho itself. The computed Density sums, with
// rounding, some of these terms (the downward run to k_low, the upward one to its stop): at most
// the sum of all their sizes times 1 + m u for m passes, and the window's own sum errs likewise;
// 2^-18 covers both for any number of passes a run could make. The windows grow by a 64th of
// the downward run on each side until the bound is shown or both ratios stay at 1 or more far
// beyond the centre; series of fewer than 256 downward indices are left to the Density.
bool tNon_central_t_distribution::DensityCertainlyAtMost(Real x, Real bound) const
{
    constexpr Real kRatioSlack = 1.0L + 64.0L * 0x1p-64L;
    if (NearlyEqual(NonCentrality, 0.0L) || !InSupport(x) || !series_.ready
        || !(bound >= 0.0L)) {
        return false;
    }
    const Real t = NonCentrality < 0.0L ? -x : x;
    if (t == 0.0L) {
        return false;
    }
    const SeriesConstants& c = series_;
    const std::int64_t downward = std::int64_t{c.central} - c.low;
    if (downward < kLongSeries) {
        return false;  // a short series: the Density itself costs little more than the bound
    }
    const std::int64_t chunk = std::max<std::int64_t>(64, downward / 64);
    const Real lambda = c.lambda;
    const Real h = c.h;
    const Real nu = DegreesOfFreedom;
    const DensityStart start = DensityStartAt(t);
    const Real t2 = start.t2;
    DensityTerms down{{start.p, start.q}, start.a, start.b};
    DensityTerms up = down;
    std::int64_t jd = c.central;  // the last index of each window
    std::int64_t ju = c.central;
    Real sum = std::fabs(start.p * start.a) + std::fabs(start.q * start.b);
    const std::int64_t farthest = c.central + 4 * downward + 4 * chunk;
    while (ju < farthest) {
        for (std::int64_t k = 0; k < chunk && jd > c.low; ++k) {
            --jd;
            down.Down(static_cast<Real>(jd), lambda, t2, nu, h);
            sum = sum + std::fabs(down.w.p * down.a) + std::fabs(down.w.q * down.b);
        }
        for (std::int64_t k = 0; k < chunk; ++k) {
            ++ju;
            up.Up(static_cast<Real>(ju), lambda, t2, nu, h);
            sum = sum + std::fabs(up.w.p * up.a) + std::fabs(up.w.q * up.b);
        }
        if (!std::isfinite(sum)) {
            return false;
        }
        Real rest = 0.0L;
        if (jd > c.low) {
            const Real j = static_cast<Real>(jd);
            const Real rhoA = j / lambda * ((t2 + nu) / t2) * ((j - 0.5L) / (j - 0.5L + h))
                * kRatioSlack;
            const Real rhoB =
                (j + 0.5L) / lambda * ((t2 + nu) / t2) * (j / (j + h)) * kRatioSlack;
            if (!(rhoA < 1.0L && rhoB < 1.0L)) {
                continue;
            }
            rest = rest + std::fabs(down.w.p * down.a) * rhoA / (1.0L - rhoA)
                + std::fabs(down.w.q * down.b) * rhoB / (1.0L - rhoB);
        }
        const Real j = static_cast<Real>(ju);
        const Real rhoA = lambda / (j + 1.0L) * (t2 / (t2 + nu)) * ((j + 0.5L + h) / (j + 0.5L))
            * kRatioSlack;
        const Real rhoB = lambda / (j + 1.5L) * (t2 / (t2 + nu)) * ((j + 1.0L + h) / (j + 1.0L))
            * kRatioSlack;
        if (!(rhoA < 1.0L && rhoB < 1.0L)) {
            continue;
        }
        rest = rest + std::fabs(up.w.p * up.a) * rhoA / (1.0L - rhoA)
            + std::fabs(up.w.q * up.b) * rhoB / (1.0L - rhoB);
        const Real total = (sum + rest) * (1.0L + 0x1p-18L);
        if (std::isfinite(total) && total <= bound) {
            return true;
        }
        if (start.s > 0.0L && sum > bound) {
            return false;  // the window's own terms already exceed it
        }
    }
    return false;
}

// At t = 0 only the term j = 0 counts (A vanishes for every other index, B for all): the series
// is summed from k0 = 0 there, with its own weights.
Real tNon_central_t_distribution::Density(Real x) const
{
    if (NearlyEqual(NonCentrality, 0.0L)) {
        return CentralT->Density(x);
    }
    if (!InSupport(x)) {
        return 0.0L;
    }
    const Real t = NonCentrality < 0.0L ? -x : x;
    const SeriesConstants& c = series_;
    RaiseIf(!c.ready, 1361);
    if (t != 0.0L) {
        return DensitySeries(t);
    }
    const Real lambda = c.lambda;
    const Real h = c.h;
    const Real nu = DegreesOfFreedom;
    const Real t2 = t * t;
    const Real s = 1.0L;  // t is 0 or -0, which counts as >= 0
    Real p = std::exp(0.0L * c.lnLambda - lambda - LnGamma(1.0L));
    Real q = c.d * std::exp(0.0L * c.lnLambda - lambda - 0.5L * kLn2 - LnGamma(1.5L));
    // the central t density at 0
    Real a = std::exp(LnGamma(h + 0.5L) - LnGamma(0.5L) - c.lnGammaH - 0.5L * std::log(nu));
    Real b = 0.0L;
    const DensityTerms first{{p, q}, a, b};
    const Real f = first.Term(s);
    // No downward run (k0 = 0); the upward run ends after its first pass, where B = 0.
    return DensityUpwardRun(f, first, 1, lambda, h, nu, t2, s);
}

bool tNon_central_t_distribution::HasMean() const
{
    return DegreesOfFreedom > 1.0L;
}

bool tNon_central_t_distribution::HasVariance() const
{
    return DegreesOfFreedom > 2.0L;
}

// delta sqrt(nu/2) exp(LnGamma((nu - 1)/2) - LnGamma(nu/2)), left to right; the two factors that
// depend on nu alone are SetParameters' where the mean exists.
Real tNon_central_t_distribution::MeanAt(Real delta) const
{
    const Real nu = DegreesOfFreedom;
    const Real root = meanFactorsReady_ ? meanRoot_ : std::sqrt(nu / 2.0L);
    const Real ratio = meanFactorsReady_
        ? meanRatio_
        : std::exp(LnGamma((nu - 1.0L) / 2.0L) - LnGamma(nu / 2.0L));
    const Real result = delta * root * ratio;
    if (!std::isfinite(result)) {
        RaiseArithmeticFailure(result);
    }
    return result;
}

Real tNon_central_t_distribution::Mean() const
{
    return MeanAt(NonCentrality);
}

Real tNon_central_t_distribution::VarianceAt(Real delta) const
{
    const Real nu = DegreesOfFreedom;
    const Real m = MeanAt(delta);
    return nu * (1.0L + delta * delta) / (nu - 2.0L) - m * m;
}

Real tNon_central_t_distribution::Variance() const
{
    return VarianceAt(NonCentrality);
}

}  // namespace distrib
