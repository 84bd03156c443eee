// Non-central t distribution: (Z + delta) / sqrt(V / nu), Z standard normal, V chi-square(nu).
#pragma once

#include <cstddef>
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

    bool SetParameters(Real p1, Real p2, Real p3) override;
    Real Density(Real x) const override;
    Real Cdf(Real x) const override;
    bool HasMean() const override;      // nu > 1
    bool HasVariance() const override;  // nu > 2
    Real Mean() const override;         // delta sqrt(nu/2) Gamma((nu-1)/2) / Gamma(nu/2)
    Real Variance() const override;     // nu (1 + delta^2) / (nu - 2) - Mean()^2

    Real DegreesOfFreedom = 0;
    Real NonCentrality = 0;
    std::unique_ptr<tT_distribution> CentralT;

protected:
    // Both series over their shared set-up (one pair of logarithms of the point, the same weight
    // tables), for the Newton steps of Quantile: the values and errors of Cdf, then Density.
    void CdfAndDensity(Real x, Real& cdf, Real& density) const override;

private:
    // Values of the series that depend only on nu and delta, computed once by SetParameters with
    // the very operations that Cdf and Density would repeat at every point (so the results keep
    // their bits). Nothing is allocated.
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

    // The values of one index j that depend on nu and delta only: the Poisson weights P and Q
    // of Cdf (with the factor 1/2), R (half the Poisson mass not yet summed once P is
    // subtracted), P and Q of Density (without it), and the sums of j, 1/2 and h that the
    // recurrences of the two runs divide and multiply by. They are computed once per
    // SetParameters, by the very operations the runs would repeat at every point, and read by
    // every later Cdf and Density; the runs then keep only their own recurrences in the x87
    // registers.
    struct IndexTerms {
        Real cdfP = 0;
        Real cdfQ = 0;
        Real cdfR = 0;
        Real densityP = 0;
        Real densityQ = 0;
        Real j = 0;
        Real jMinusHalf = 0;        // upward run
        Real jPlusHalf = 0;
        Real jPlusOne = 0;
        Real jPlusThreeHalves = 0;  // downward run
        Real jPlusTwo = 0;          // downward run
        Real jMinusHalfPlusH = 0;   // upward run: j - 1/2 + h
        Real jPlusHalfPlusH = 0;    // downward run: j + 1/2 + h
        Real jPlusOnePlusH = 0;     // downward run: j + 1 + h
        Real jPlusH = 0;            // upward run
        bool weightsVanish = false;  // upward run: P and Q of Cdf have underflowed to 0
    };
    static void StepDown(const IndexTerms& previous, IndexTerms& next, Real j, Real lambda,
                         Real h);
    static void StepUp(const IndexTerms& previous, IndexTerms& next, Real j, Real lambda, Real h);
    // Computes the central weights and the downward run (first use after SetParameters).
    void PrepareWeights() const;

    const IndexTerms& UpwardBeyondTable(std::size_t i, std::int64_t j) const;

    struct SeriesPoint;
    Real CdfSeries(const SeriesPoint& point) const;
    Real DensitySeries(const SeriesPoint& point) const;
    // The runs for the sign s of the point (s P is -P or P exactly, so s need not be kept).
    template <bool kNegative>
    Real CdfRuns(const SeriesPoint& point, Real f, Real ia, Real ib, Real ga, Real gb) const;
    template <bool kNegative>
    Real DensityRuns(const SeriesPoint& point, Real f, Real a, Real b) const;
    // The same runs with the weights formed pass by pass (non-centralities too large for the
    // tables).
    Real CdfRunsByRecurrence(const SeriesPoint& point, Real f, Real ia, Real ib, Real ga,
                             Real gb) const;
    Real DensityRunsByRecurrence(const SeriesPoint& point, Real f, Real a, Real b) const;

    // Lazily filled caches (single caller at a time, like every query of the library). The
    // tables keep their capacity across SetParameters, so evaluations allocate nothing once they
    // have reached their size. They are used only while the downward run fits in them (the
    // runs then read every weight); an upward run longer than its table continues from the
    // last stored entry by the same recurrence.
    mutable bool weightsReady_ = false;
    mutable bool tabulated_ = false;  // the downward run fits in the table
    mutable IndexTerms centralWeights_;  // at k0; cdfR after the whole downward run
    mutable std::vector<IndexTerms> downwardWeights_;  // j = k0 - 1, k0 - 2, ..., k_low
    mutable std::vector<IndexTerms> upwardWeights_;    // j = k0 + 1, k0 + 2, ...
    mutable IndexTerms beyondTable_;  // the last upward weights computed past the table
    mutable bool meanReady_ = false;
    mutable Real mean_ = 0;
    mutable bool meanFactorsReady_ = false;
    mutable Real meanRoot_ = 0;   // sqrt(nu / 2)
    mutable Real meanRatio_ = 0;  // exp(LnGamma((nu - 1)/2) - LnGamma(nu/2))
};

}  // namespace distrib
