// Student's t distribution with nu > 0 degrees of freedom (any real nu).
#pragma once

#include <memory>

#include "stats/distribution.h"
#include "stats/gamma_distribution.h"
#include "stats/normal_distribution.h"

namespace distrib {

// Parameter 1: degrees of freedom nu (0, kRangeLimit). Owns a standard normal and a gamma
// (shape nu/2, rate 1) distribution for the variates with nu < 1.
class tT_distribution : public tContinuous_distribution {
public:
    explicit tT_distribution(Real nu);
    ~tT_distribution() override;

    bool SetParameters(Real p1, Real p2, Real p3) override;
    Real Density(Real x) const override;
    Real Cdf(Real x) const override;
    bool HasMean() const override;      // nu > 1
    bool HasVariance() const override;  // nu > 2
    Real Mean() const override;         // raises 1362 without a mean, else 0
    Real Variance() const override;     // raises 1363 without a variance, else nu / (nu - 2)
    Real RandomValue() const override;

    Real DegreesOfFreedom = 0;
    Real LogNormConstant = 0;  // LnGamma((nu+1)/2) - LnGamma(nu/2) - ln(nu pi)/2
    Real RatioBound = 0;       // nu >= 1: max |x| sqrt(density shape); nu < 1: sqrt(nu/2)
    std::unique_ptr<tNormal_distribution> NormalGenerator;
    std::unique_ptr<tGamma_distribution> GammaGenerator;
};

}  // namespace distrib
