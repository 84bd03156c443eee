// Normal distribution, parameterized by mean and variance.
#pragma once

#include "stats/distribution.h"

namespace distrib {

// Parameters: 1 mean (-kRangeLimit, kRangeLimit), 2 variance (0, kRangeLimit).
class tNormal_distribution : public tContinuous_distribution {
public:
    tNormal_distribution(Real mean, Real variance);

    bool SetParameters(Real p1, Real p2, Real p3) override;
    Real Density(Real x) const override;
    Real Cdf(Real x) const override;
    Real Mean() const override;
    Real Variance() const override;
    Real RandomValue() const override;

    Real MeanValue = 0;
    Real VarianceValue = 0;
    Real SdValue = 0;
    Real LogNormConstant = 0;  // -(ln(2 pi) + ln(variance)) / 2
    Real RatioBound = 0;       // sqrt(2 / e), for the ratio-of-uniforms variate
};

}  // namespace distrib
