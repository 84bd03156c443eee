// Non-central t distribution: (Z + delta) / sqrt(V / nu), Z standard normal, V chi-square(nu).
#pragma once

#include <memory>

#include "stats/distribution.h"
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
};

}  // namespace distrib
