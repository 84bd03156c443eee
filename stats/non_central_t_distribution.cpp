#include "stats/non_central_t_distribution.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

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
// Everything of an index j that does not depend on the point (the Poisson weights, the mass R
// not yet summed, the sums of j, 1/2 and h) is tabulated once per SetParameters by the very
// operations the runs would repeat, so that a run carries only the recurrences of the point
// (Ga, Gb, Ia, Ib or A, B) and the sum: on the x87, whose eight registers hold no more than one
// run's values, these chains of dependent divisions set the pace.

namespace distrib {

namespace {

constexpr Real kLn2 = 0.693147180559945309417232121458176568L;

// Index terms kept per run (256 bytes each, at most 512 KiB, which stays in the cache): enough
// for the 8 sqrt(lambda) downward terms up to delta of about 360. For larger non-centralities
// the runs form the weights themselves, by the same recurrences; reading them from tables of
// many megabytes would cost more than the divisions it saves. An upward run longer than the
// table continues from its last entry.
constexpr std::size_t kMaxTabulatedWeights = 2048;
constexpr std::size_t kReservedWeights = 256;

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

// The upward run of the Density series by its recurrences, from index `first` on, with the
// weights p, q and the terms a, b of index first - 1: at least one pass, ending once
// |Q B| < kTolerance. The sum f must stay finite.
Real DensityUpwardRun(Real f, Real p, Real q, Real a, Real b, std::int64_t first, Real lambda,
                      Real h, Real nu, Real t2, Real s)
{
    for (std::int64_t j = first;; ++j) {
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

}  // namespace

tNon_central_t_distribution::tNon_central_t_distribution(Real nu, Real delta)
{
    ParameterCount = 2;
    Parameters[1] = ParameterRecord{nu, false, 0.0L, kRangeLimit};
    Parameters[2] = ParameterRecord{delta, false, -kRangeLimit, kRangeLimit};
    CentralT = std::make_unique<tT_distribution>(nu);
    // room for the weights of the usual non-centralities, so that evaluations do not allocate
    downwardWeights_.reserve(kReservedWeights);
    upwardWeights_.reserve(kReservedWeights);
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
    weightsReady_ = false;
    meanReady_ = false;
    if (!sameDegreesOfFreedom) {
        meanFactorsReady_ = false;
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

// The terms of index j from those of index j + 1 (downward run) or j - 1 (upward run): the
// weights by the operations of the runs, in their order, and the sums the runs form. next may
// be previous itself.
void tNon_central_t_distribution::StepDown(const IndexTerms& previous, IndexTerms& next, Real j,
                                           Real lambda, Real h)
{
    const Real cdfP = previous.cdfP * (j + 1.0L) / lambda;
    const Real cdfQ = previous.cdfQ * (j + 1.5L) / lambda;
    const Real cdfR = previous.cdfR - cdfP;
    const Real densityP = previous.densityP * (j + 1.0L) / lambda;
    const Real densityQ = previous.densityQ * (j + 1.5L) / lambda;
    next.cdfP = cdfP;
    next.cdfQ = cdfQ;
    next.cdfR = cdfR;
    next.densityP = densityP;
    next.densityQ = densityQ;
    next.j = j;
    next.jPlusHalf = j + 0.5L;
    next.jPlusOne = j + 1.0L;
    next.jPlusThreeHalves = j + 1.5L;
    next.jPlusTwo = j + 2.0L;
    next.jPlusHalfPlusH = j + 0.5L + h;
    next.jPlusOnePlusH = j + 1.0L + h;
}

void tNon_central_t_distribution::StepUp(const IndexTerms& previous, IndexTerms& next, Real j,
                                         Real lambda, Real h)
{
    const Real cdfP = previous.cdfP * lambda / j;
    const Real cdfQ = previous.cdfQ * lambda / (j + 0.5L);
    const Real cdfR = previous.cdfR - cdfP;
    const Real densityP = previous.densityP * lambda / j;
    const Real densityQ = previous.densityQ * lambda / (j + 0.5L);
    next.cdfP = cdfP;
    next.cdfQ = cdfQ;
    next.cdfR = cdfR;
    next.densityP = densityP;
    next.densityQ = densityQ;
    next.j = j;
    next.jMinusHalf = j - 0.5L;
    next.jPlusHalf = j + 0.5L;
    next.jPlusOne = j + 1.0L;
    next.jMinusHalfPlusH = j - 0.5L + h;
    next.jPlusH = j + h;
    next.weightsVanish = cdfP == 0.0L && cdfQ == 0.0L;
}

// Central weights, then, when the downward run fits in the table, its terms and R after it,
// where the upward run of Cdf continues. The upward table starts empty and grows as the runs
// need it.
void tNon_central_t_distribution::PrepareWeights() const
{
    const SeriesConstants& c = series_;
    IndexTerms central;
    central.cdfP = 0.5L * c.poissonWeight;
    central.cdfQ = 0.5L * c.d * c.halfNormalWeight;
    central.cdfR = 0.5L - central.cdfP;
    central.densityP = c.poissonWeight;
    central.densityQ = c.d * c.halfNormalWeight;
    const std::int64_t count = std::int64_t{c.central} - std::int64_t{c.low};
    upwardWeights_.clear();
    downwardWeights_.clear();
    tabulated_ = count <= static_cast<std::int64_t>(kMaxTabulatedWeights);
    if (tabulated_ && count > 0) {
        const std::size_t size = static_cast<std::size_t>(count);
        downwardWeights_.resize(size);
        IndexTerms* table = downwardWeights_.data();
        std::int64_t j = std::int64_t{c.central} - 1;
        for (std::size_t i = 0; i < size; ++i, --j) {
            StepDown(i == 0 ? central : table[i - 1], table[i], static_cast<Real>(j), c.lambda,
                     c.h);
        }
        central.cdfR = table[size - 1].cdfR;
    }
    centralWeights_ = central;
    weightsReady_ = true;
}

// Terms of upward pass i (j = k0 + 1 + i) when i is past the end of the table: the table is
// extended by a few passes at a time while below its limit; past the limit the terms are kept
// in beyondTable_, which then holds those of the previous pass.
const tNon_central_t_distribution::IndexTerms& tNon_central_t_distribution::UpwardBeyondTable(
    std::size_t i, std::int64_t j) const
{
    constexpr std::size_t kChunk = 16;
    std::vector<IndexTerms>& table = upwardWeights_;
    const std::size_t size = table.size();
    if (i == size && size < kMaxTabulatedWeights) {
        const std::size_t target = std::min(size + kChunk, kMaxTabulatedWeights);
        table.resize(target);
        for (std::size_t k = size; k < target; ++k) {
            const Real jk = static_cast<Real>(j + static_cast<std::int64_t>(k - size));
            StepUp(k == 0 ? centralWeights_ : table[k - 1], table[k], jk, series_.lambda,
                   series_.h);
        }
        return table[i];
    }
    StepUp(i == size ? table.back() : beyondTable_, beyondTable_, static_cast<Real>(j),
           series_.lambda, series_.h);
    return beyondTable_;
}

// The point t = x (or -x after the reflection) and what both series derive from it.
struct tNon_central_t_distribution::SeriesPoint {
    SeriesPoint(Real reflectedX, Real nu)
        : t(reflectedX), t2(t * t), y(t2 / (t2 + nu)), s(t >= 0.0L ? 1.0L : -1.0L),
          oneMinusY(1.0L - y), lnY(std::log(y)), lnOneMinusY(std::log(oneMinusY))
    {
    }
    Real t;
    Real t2;
    Real y;
    Real s;  // a negative zero counts as >= 0
    Real oneMinusY;
    Real lnY;
    Real lnOneMinusY;
};

// F at the reflected point t for d = |delta|. P and Q carry the factor 1/2 of the series; Ia, Ib
// are the incomplete beta values of the current index, Ga, Gb the differences to the next
// index; R is half the Poisson mass not yet summed. P, Q and R are read from the weight tables;
// only the recurrences that depend on t run here.
Real tNon_central_t_distribution::CdfSeries(const SeriesPoint& point) const
{
    if (!weightsReady_) {
        PrepareWeights();
    }
    const SeriesConstants& c = series_;
    const Real h = c.h;
    const Real y = point.y;
    const Real s = point.s;
    const Real lnY = point.lnY;
    const Real lnOneMinusY = point.lnOneMinusY;

    // Central terms at j = k0.
    const Real k0 = c.central;
    Real p = centralWeights_.cdfP;
    Real q = centralWeights_.cdfQ;
    Real ia;
    Real ib;
    if (!(y > 0.0L)) {  // IncompleteBeta's own ends
        ia = 0.0L;
        ib = 0.0L;
    } else if (y >= 1.0L) {
        ia = 1.0L;
        ib = 1.0L;
    } else {
        ia = detail::IncompleteBetaFromLogs(y, k0 + 0.5L, h, lnY, lnOneMinusY,
                                            c.lnGammaHalfPlusH, c.lnGammaHalf, c.lnGammaH);
        ib = detail::IncompleteBetaFromLogs(y, k0 + 1.0L, h, lnY, lnOneMinusY,
                                            c.lnGammaOnePlusH, c.lnGammaOne, c.lnGammaH);
    }
    const Real powerOfOneMinusY =
        detail::UncheckedRealPowerFromLog(point.oneMinusY, c.exponentH, lnOneMinusY);
    Real ga = BetaTermPrefactor(c.gaCoefficient, c.gaLogCoefficient,
                                detail::UncheckedRealPowerFromLog(y, c.exponentHalfAbove, lnY),
                                powerOfOneMinusY, k0 + 0.5L, h, lnY, lnOneMinusY);
    Real gb = BetaTermPrefactor(c.gbCoefficient, c.gbLogCoefficient,
                                detail::UncheckedRealPowerFromLog(y, c.exponentOneAbove, lnY),
                                powerOfOneMinusY, k0 + 1.0L, h, lnY, lnOneMinusY);
    const Real f = c.lowerTail + s * p * ia + q * ib;
    if (!tabulated_) {
        return CdfRunsByRecurrence(point, f, ia, ib, ga, gb);
    }
    return s < 0.0L ? CdfRuns<true>(point, f, ia, ib, ga, gb)
                    : CdfRuns<false>(point, f, ia, ib, ga, gb);
}

// The downward and upward runs of Cdf from the central terms, for the point's sign s = -1
// (kNegative) or +1: each pass adds s P Ia + Q Ib, formed as (-P) Ia + Q Ib or P Ia + Q Ib.
template <bool kNegative>
Real tNon_central_t_distribution::CdfRuns(const SeriesPoint& point, Real f, Real ia, Real ib,
                                          Real ga, Real gb) const
{
    const SeriesConstants& c = series_;
    const Real lambda = c.lambda;
    const Real y = point.y;
    const Real ia0 = ia, ib0 = ib, ga0 = ga, gb0 = gb;

    // Downward run, k0 - 1 down to k_low.
    {
        // (tabulated: the table holds every pass, j = k0 - 1 - i)
        const IndexTerms* table = downwardWeights_.data();
        const std::size_t tableSize = downwardWeights_.size();
        for (std::size_t i = 0; i < tableSize; ++i) {
            const IndexTerms* w = table + i;
            const Real p = w->cdfP;
            const Real q = w->cdfQ;
            if (y > 0.0L) {
                ga = ga * w->jPlusThreeHalves / w->jPlusHalfPlusH / y;
                gb = gb * w->jPlusTwo / w->jPlusOnePlusH / y;
            }
            ia = ia + ga;
            ib = ib + gb;
            f = f + (kNegative ? -p : p) * ia + q * ib;
        }
    }
    if (!std::isfinite(f)) {
        RaiseArithmeticFailure(f);
    }

    // Restore the central terms; R continues from what the downward run subtracted.
    ia = ia0;
    ib = ib0;
    ga = ga0;
    gb = gb0;

    // Upward run, at least one pass; stop when (Ia - Ga) R < 2.5e-12. The test holds once R, the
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
    constexpr Real kTailScale = 0x1p-68L;
    constexpr Real kSmallestScaledF = 0x1p-16300L;
    const IndexTerms* table = upwardWeights_.data();
    std::size_t tableSize = upwardWeights_.size();
    std::size_t i = 0;
    for (std::int64_t j = std::int64_t{c.central} + 1;; ++j, ++i) {
        const IndexTerms* w;
        if (i < tableSize) {
            w = table + i;
        } else {
            w = &UpwardBeyondTable(i, j);
            table = upwardWeights_.data();
            tableSize = upwardWeights_.size();
        }
        ia = ia - ga;
        ib = ib - gb;
        f = f + (kNegative ? -w->cdfP : w->cdfP) * ia + w->cdfQ * ib;
        ga = ga * y * w->jMinusHalfPlusH / w->jPlusHalf;
        gb = gb * y * w->jPlusH / w->jPlusOne;
        const Real bound = (ia - ga) * w->cdfR;
        if (bound < 2.5e-12L) {
            break;
        }
        if (!(std::isfinite(bound) && std::isfinite(f))) {
            RaiseArithmeticFailure(std::isfinite(f) ? bound : f);
        }
        if (w->weightsVanish) {  // P = Q = 0
            break;
        }
        if ((j & 1023) == 0 && w->j > lambda) {
            const Real absF = std::fabs(f);
            const Real unseen = absF * kTailScale;
            if (absF >= kSmallestScaledF && w->cdfP * (std::fabs(ia) + 1.0L) < unseen
                && w->cdfQ * (std::fabs(ib) + 1.0L) < unseen) {
                break;
            }
        }
    }
    if (!std::isfinite(f)) {
        RaiseArithmeticFailure(f);
    }
    return f;
}

// The runs of Cdf for non-centralities whose tables would not stay in the cache: the weights P,
// Q and R are formed pass by pass from the central ones, with the sums of j, 1/2 and h, exactly
// as the tables hold them; the stop tests are those of CdfRuns (see there).
Real tNon_central_t_distribution::CdfRunsByRecurrence(const SeriesPoint& point, Real f, Real ia,
                                                      Real ib, Real ga, Real gb) const
{
    constexpr Real kTailScale = 0x1p-68L;
    constexpr Real kSmallestScaledF = 0x1p-16300L;
    const SeriesConstants& c = series_;
    const Real lambda = c.lambda;
    const Real h = c.h;
    const Real y = point.y;
    const Real s = point.s;
    Real p = centralWeights_.cdfP;
    Real q = centralWeights_.cdfQ;
    Real r = 0.5L - p;
    const Real p0 = p, q0 = q, ia0 = ia, ib0 = ib, ga0 = ga, gb0 = gb;

    for (std::int64_t j = std::int64_t{c.central} - 1; j >= c.low; --j) {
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

    p = p0;
    q = q0;
    ia = ia0;
    ib = ib0;
    ga = ga0;
    gb = gb0;
    for (std::int64_t j = std::int64_t{c.central} + 1;; ++j) {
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
        if ((j & 1023) == 0 && jr > lambda) {
            const Real absF = std::fabs(f);
            const Real unseen = absF * kTailScale;
            if (absF >= kSmallestScaledF && p * (std::fabs(ia) + 1.0L) < unseen
                && q * (std::fabs(ib) + 1.0L) < unseen) {
                break;
            }
        }
    }
    if (!std::isfinite(f)) {
        RaiseArithmeticFailure(f);
    }
    return f;
}

// The runs of Density for non-centralities without tables (see CdfRunsByRecurrence).
Real tNon_central_t_distribution::DensityRunsByRecurrence(const SeriesPoint& point, Real f, Real a,
                                                          Real b) const
{
    const SeriesConstants& c = series_;
    const Real lambda = c.lambda;
    const Real h = c.h;
    const Real nu = DegreesOfFreedom;
    const Real t2 = point.t2;
    const Real s = point.s;
    Real p = centralWeights_.densityP;
    Real q = centralWeights_.densityQ;
    const Real p0 = p, q0 = q, a0 = a, b0 = b;

    for (std::int64_t j = std::int64_t{c.central} - 1; j >= c.low; --j) {
        const Real jr = static_cast<Real>(j);
        p = p * (jr + 1.0L) / lambda;
        q = q * (jr + 1.5L) / lambda;
        a = a * (t2 + nu) / t2 * (jr + 0.5L) / (jr + 0.5L + h);
        b = b * (t2 + nu) / t2 * (jr + 1.0L) / (jr + 1.0L + h);
        f = f + s * p * a + q * b;
    }
    if (!std::isfinite(f)) {
        RaiseArithmeticFailure(f);
    }

    p = p0;
    q = q0;
    a = a0;
    b = b0;
    return DensityUpwardRun(f, p, q, a, b, std::int64_t{c.central} + 1, lambda, h, nu, t2, s);
}

Real tNon_central_t_distribution::Cdf(Real x) const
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
    const Real f = CdfSeries(SeriesPoint(t, DegreesOfFreedom));
    return reflected ? 1.0L - f : f;
}

// The derivative of the Cdf series at t != 0: half the derivatives A, B of I_y(j + 1/2, h) and
// I_y(j + 1, h) with respect to t, weighted by the Poisson terms without the factor 1/2 (read
// from the weight tables).
Real tNon_central_t_distribution::DensitySeries(const SeriesPoint& point) const
{
    if (!weightsReady_) {
        PrepareWeights();
    }
    const SeriesConstants& c = series_;
    const Real h = c.h;
    const Real nu = DegreesOfFreedom;
    const Real t = point.t;
    const Real t2 = point.t2;
    const Real s = point.s;
    const Real y = point.y;
    const Real lnY = point.lnY;
    const Real lnOneMinusY = point.lnOneMinusY;

    const Real k0 = c.central;
    const Real sq = (t2 + nu) * (t2 + nu);
    const Real powerOfOneMinusY =
        detail::UncheckedRealPowerFromLog(point.oneMinusY, c.exponentHMinusOne, lnOneMinusY);
    const Real p = centralWeights_.densityP;
    const Real q = centralWeights_.densityQ;
    const Real a = BetaTermPrefactor(c.aCoefficient, c.aLogCoefficient,
                               detail::UncheckedRealPowerFromLog(y, c.exponentHalfBelow, lnY),
                               powerOfOneMinusY, k0 - 0.5L, h - 1.0L, lnY, lnOneMinusY)
        * nu / sq * t;
    const Real b = BetaTermPrefactor(c.bCoefficient, c.bLogCoefficient,
                                     detail::UncheckedRealPowerFromLog(y, c.exponentCentral, lnY),
                                     powerOfOneMinusY, k0, h - 1.0L, lnY, lnOneMinusY)
        * nu / sq * t;
    const Real f = s * p * a + q * b;
    if (!tabulated_) {
        return DensityRunsByRecurrence(point, f, a, b);
    }
    return s < 0.0L ? DensityRuns<true>(point, f, a, b) : DensityRuns<false>(point, f, a, b);
}

// The downward and upward runs of Density from the central terms, for the point's sign s = -1
// (kNegative) or +1: each pass adds s P A + Q B, formed as (-P) A + Q B or P A + Q B.
template <bool kNegative>
Real tNon_central_t_distribution::DensityRuns(const SeriesPoint& point, Real f, Real a,
                                              Real b) const
{
    const SeriesConstants& c = series_;
    const Real t2 = point.t2;
    const Real t2PlusNu = t2 + DegreesOfFreedom;
    const Real a0 = a, b0 = b;

    // Downward run, k0 - 1 down to k_low.
    {
        // (tabulated: the table holds every pass, j = k0 - 1 - i)
        const IndexTerms* table = downwardWeights_.data();
        const std::size_t tableSize = downwardWeights_.size();
        for (std::size_t i = 0; i < tableSize; ++i) {
            const IndexTerms* w = table + i;
            const Real p = w->densityP;
            const Real q = w->densityQ;
            a = a * t2PlusNu / t2 * w->jPlusHalf / w->jPlusHalfPlusH;
            b = b * t2PlusNu / t2 * w->jPlusOne / w->jPlusOnePlusH;
            f = f + (kNegative ? -p : p) * a + q * b;
        }
    }
    if (!std::isfinite(f)) {
        RaiseArithmeticFailure(f);
    }

    a = a0;
    b = b0;

    // Upward run, at least one pass; stop when |Q B| < kTolerance. Q falls faster than any
    // geometric rate once j exceeds lambda, so the test holds for every finite B.
    const IndexTerms* table = upwardWeights_.data();
    std::size_t tableSize = upwardWeights_.size();
    std::size_t i = 0;
    for (std::int64_t j = std::int64_t{c.central} + 1;; ++j, ++i) {
        const IndexTerms* w;
        if (i < tableSize) {
            w = table + i;
        } else {
            w = &UpwardBeyondTable(i, j);
            table = upwardWeights_.data();
            tableSize = upwardWeights_.size();
        }
        const Real p = w->densityP;
        const Real q = w->densityQ;
        a = t2 * a / t2PlusNu * w->jMinusHalfPlusH / w->jMinusHalf;
        b = t2 * b / t2PlusNu * w->jPlusH / w->j;
        f = f + (kNegative ? -p : p) * a + q * b;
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
        return DensitySeries(SeriesPoint(t, DegreesOfFreedom));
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
    Real f = s * p * a + q * b;
    // No downward run (k0 = 0); the upward run ends after its first pass, where B = 0.
    return DensityUpwardRun(f, p, q, a, b, 1, lambda, h, nu, t2, s);
}

// Cdf and Density at one point for the Newton steps: the point's logarithms are taken once and
// both series read the same weight tables; Cdf's series runs first, then Density's, so that
// results and errors are theirs, in their order. The uncommon cases (delta nearly 0, x outside
// the support, lambda beyond the term indices, t = 0) go through Cdf and Density themselves.
void tNon_central_t_distribution::CdfAndDensity(Real x, Real& cdf, Real& density) const
{
    const bool reflected = NonCentrality < 0.0L;
    const Real t = reflected ? -x : x;
    if (NearlyEqual(NonCentrality, 0.0L) || !InSupport(x) || !series_.ready || t == 0.0L) {
        tContinuous_distribution::CdfAndDensity(x, cdf, density);
        return;
    }
    const SeriesPoint point(t, DegreesOfFreedom);
    const Real f = CdfSeries(point);
    cdf = reflected ? 1.0L - f : f;
    density = DensitySeries(point);
}

bool tNon_central_t_distribution::HasMean() const
{
    return DegreesOfFreedom > 1.0L;
}

bool tNon_central_t_distribution::HasVariance() const
{
    return DegreesOfFreedom > 2.0L;
}

// Kept until the next SetParameters (the search asks for it through Mean and Variance); its
// two factors that depend on nu alone are kept while nu stays.
Real tNon_central_t_distribution::Mean() const
{
    if (meanReady_) {
        return mean_;
    }
    if (!meanFactorsReady_) {
        const Real nu = DegreesOfFreedom;
        meanRoot_ = std::sqrt(nu / 2.0L);
        meanRatio_ = std::exp(LnGamma((nu - 1.0L) / 2.0L) - LnGamma(nu / 2.0L));
        meanFactorsReady_ = true;
    }
    // delta sqrt(nu/2) exp(LnGamma((nu - 1)/2) - LnGamma(nu/2)), left to right
    const Real result = NonCentrality * meanRoot_ * meanRatio_;
    if (!std::isfinite(result)) {
        RaiseArithmeticFailure(result);
    }
    mean_ = result;
    meanReady_ = true;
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
