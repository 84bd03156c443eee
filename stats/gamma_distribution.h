// Gamma distribution with shape a and rate b: density b^a x^(a-1) e^(-b x) / Gamma(a), x > 0.
#pragma once

#include "stats/distribution.h"

namespace distrib {

// Parameters: 1 shape a (0, kRangeLimit), 2 rate b (0, kRangeLimit). Support 0 .. kRangeLimit,
// with 0 itself excluded for a < 1.
class tGamma_distribution : public tContinuous_distribution {
public:
    tGamma_distribution(Real a, Real b);

    bool SetParameters(Real p1, Real p2, Real p3) override;
    bool InSupport(Real x) const override;
    Real Density(Real x) const override;
    Real Cdf(Real x) const override;
    Real Mean() const override;
    Real Variance() const override;
    Real RandomValue() const override;

    Real Shape = 0;
    Real Rate = 0;
    Real LogNormConstant = 0;   // a ln b - LnGamma(a)
    Real VariateConstant1 = 0;  // a > 1: least v of the ratio-of-uniforms region; a < 1: 1 + a/e
    Real VariateConstant2 = 0;  // a > 1: greatest v of that region; a < 1: 1/a
};

}  // namespace distrib
