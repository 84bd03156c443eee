// Non-central t distribution: (Z + delta) / sqrt(V / nu), Z standard normal, V chi-square(nu).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stats/distribution.h"
#include "stats/numeric_detail.h"
#include "stats/t_distribution.h"

namespace distrib {

// Parameters: 1 degrees of freedom nu (0, kRangeLimit), 2 non-centrality delta
// (-kRangeLimit, kRangeLimit). Default support. Quantile is the generic search; Density is the
// exact derivative of the series that Cdf sums. Owns the central t with the same nu.
class tNon_central_t_distribution : public tContinuous_distribution {
public:
    tNon_central_t_distribution(Real nu, Real delta);
    ~tNon_central_t_distribution() override;

    // What evaluations of the Cdf may keep from one call to the next, owned by a caller that
    // evaluates it many times (a quantile search): from the second evaluation at one parameter
    // set on, the Poisson weights of both runs as their recurrences make them (series of
    // kLongSeries or more downward indices only). Every value read from it is the one the
    // evaluation would compute, so the Cdf keeps its bits with or without it. The distribution
    // itself keeps nothing between calls: one object can be read by several threads, each with
    // its own memo.
    class SeriesMemo {
    private:
        friend class tNon_central_t_distribution;
        // The weights P, Q (factor 1/2 included) of the indices the two runs visit, for the
        // parameters (nu, delta) they were made at.
        struct WeightTable {
            Real nu = 0;
            Real delta = 0;
            int evaluations = 0;     // Cdf evaluations at (nu, delta)
            bool built = false;
            std::vector<Real> down;  // P, Q for j = k0 - 1 down to k_low
            Real massAfterDown = 0;  // R after the downward run
            std::vector<Real> up;    // P, Q for j = k0 + 1 upwards, as far as tabulated
        };
        WeightTable weights_;
    };

    bool SetParameters(Real p1, Real p2, Real p3) override;
    Real Density(Real x) const override;
    Real Cdf(Real x) const override;  // Cdf(x, memo) with a memo of its own
    Real Cdf(Real x, SeriesMemo& memo) const;
    bool HasMean() const override;      // nu > 1
    bool HasVariance() const override;  // nu > 2
    Real Mean() const override;         // delta sqrt(nu/2) Gamma((nu-1)/2) / Gamma(nu/2)
    Real Variance() const override;     // nu (1 + delta^2) / (nu - 2) - Mean()^2
    // Mean() and Variance() for the non-centrality delta in place of the current one, by the very
    // same operations (the two above are these at NonCentrality).
    Real MeanAt(Real delta) const;
    Real VarianceAt(Real delta) const;

    // A series is long from this many downward indices (k0 - k_low) on, at lambda of about 1024:
    // there a Cdf costs far more than the bookkeeping that saves evaluations (the weight table,
    // the Density bound below, the interval search's anchors); shorter series are left as they
    // are.
    static constexpr std::int64_t kLongSeries = 256;
    bool HasLongSeries() const;

    // True only when Density(x), as computed, is certainly at most bound, shown from the first
    // passes of the Density's series and a geometric bound on the rest (see the .cpp); false
    // wherever that does not show it, for short series and at t = 0.
    bool DensityCertainlyAtMost(Real x, Real bound) const;

    Real DegreesOfFreedom = 0;
    Real NonCentrality = 0;
    std::unique_ptr<tT_distribution> CentralT;

private:
    // Values of the series that depend only on nu and delta, computed once by SetParameters with
    // the very operations that Cdf and Density would repeat at every point (so the results keep
    // their bits).
    struct SeriesConstants {
        bool ready = false;  // false for delta nearly 0 and for delta^2/2 above kRangeLimit
        Real d = 0;          // |delta|
        Real lambda = 0;     // d^2 / 2
        Real lnLambda = 0;
        std::int32_t low = 0;      // k_low
        std::int32_t central = 0;  // k0
        Real h = 0;                // nu / 2
        Real lowerTail = 0;        // Phi(-d)
        Real poissonWeight = 0;    // exp(k0 ln lambda - lambda - LnGamma(k0 + 1))
        Real halfNormalWeight = 0; // exp(k0 ln lambda - lambda - ln(2)/2 - LnGamma(k0 + 3/2))
        Real lnGammaH = 0;             // LnGamma(h)
        Real lnGammaHalf = 0;          // LnGamma(k0 + 1/2)
        Real lnGammaOne = 0;           // LnGamma(k0 + 1)
        Real lnGammaHalfPlusH = 0;     // LnGamma(k0 + 1/2 + h)
        Real lnGammaOnePlusH = 0;      // LnGamma(k0 + 1 + h)
        Real lnGammaThreeHalves = 0;   // LnGamma(k0 + 3/2)
        Real gaLogCoefficient = 0;     // LnGamma(k0 + 1/2 + h) - LnGamma(k0 + 3/2) - LnGamma(h)
        Real gbLogCoefficient = 0;     // LnGamma(k0 + 1 + h) - LnGamma(k0 + 2) - LnGamma(h)
        Real aLogCoefficient = 0;      // LnGamma(k0 + 1/2 + h) - LnGamma(k0 + 1/2) - LnGamma(h)
        Real bLogCoefficient = 0;      // LnGamma(k0 + 1 + h) - LnGamma(k0 + 1) - LnGamma(h)
        Real gaCoefficient = 0;        // exp of the four log coefficients above
        Real gbCoefficient = 0;
        Real aCoefficient = 0;
        Real bCoefficient = 0;
        // exponents of the powers of y and 1 - y: h, k0 + 1/2, k0 + 1 (Cdf);
        // h - 1, k0 - 1/2, k0 (Density)
        detail::FixedExponent exponentH;
        detail::FixedExponent exponentHalfAbove;
        detail::FixedExponent exponentOneAbove;
        detail::FixedExponent exponentHMinusOne;
        detail::FixedExponent exponentHalfBelow;
        detail::FixedExponent exponentCentral;
    };

    SeriesConstants series_;

    // sqrt(nu / 2) and exp(LnGamma((nu - 1)/2) - LnGamma(nu/2)), the factors of the mean that
    // depend on nu alone, made by SetParameters where the mean exists.
    bool meanFactorsReady_ = false;
    Real meanRoot_ = 0;
    Real meanRatio_ = 0;

    // Ia, Ib and Ga, Gb of the Cdf series at k0 for the point with y = t^2 / (t^2 + nu), read
    // from the memo where it holds them.
    // The incomplete beta values Ia = I_y(k0 + 1/2, h), Ib = I_y(k0 + 1, h) of the Cdf series at
    // the point with y = t^2 / (t^2 + nu), and the differences Ga, Gb to the next index.
    struct CentralBetaTerms {
        Real ia = 0;
        Real ib = 0;
        Real ga = 0;
        Real gb = 0;
    };
    CentralBetaTerms CentralTerms(Real y) const;
    Real CdfSeries(Real t, SeriesMemo& memo) const;
    // The terms of the Density series at k0 for t != 0: weights P, Q without the factor 1/2 and
    // A, B, with t^2 and the sign s of t.
    struct DensityStart {
        Real t2 = 0;
        Real s = 0;
        Real p = 0;
        Real q = 0;
        Real a = 0;
        Real b = 0;
    };
    DensityStart DensityStartAt(Real t) const;
    Real DensitySeries(Real t) const;
    // Counts a Cdf evaluation in the memo; the weight table from the second one at the current
    // parameters on (built then) for long series; nothing otherwise.
    const SeriesMemo::WeightTable* TabulatedWeights(SeriesMemo& memo) const;
};

}  // namespace distrib
