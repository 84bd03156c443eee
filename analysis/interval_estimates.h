// Interval estimates of abnormality: the non-centrality at which an observed statistic is a
// given percentile of a non-central t distribution, and its conversion to a percentage of the
// control population.
#pragma once

#include <cstdint>

#include "analysis/extended.h"
#include "analysis/user_feedback.h"

namespace peltaro {

// The non-centrality delta at which the p-quantile of the non-central t distribution with df
// degrees of freedom equals c. Brackets by doubling (upwards from [-1, 1] while c lies above the
// quantile, otherwise downwards while it lies below), then bisects until the bracket is narrower
// than 1e-6, and gives the last midpoint evaluated. It relies on the quantile growing with delta
// without bound; the doubling has no cap, so an observed value beyond what the distribution can
// evaluate (|c| of the order of tens of thousands) ends in distrib::EArgumentError.
Real FindNoncentrality(Real df, Real c, Real p);

// NormalCdf(delta / sqrt(N)) * 100, the argument passed as a double.
double PercentFromNoncentrality(double delta, std::int32_t sampleSize, UserFeedback& feedback);

// Lower and upper 95% limits, in percent, for the observed value c with N - 1 degrees of
// freedom: delta_L at 0.975, delta_U at 0.025, then the upper and the lower percentage.
struct PercentLimits {
    double Lower = 0;
    double Upper = 0;
    double NoncentralityLower = 0;  // delta_L
    double NoncentralityUpper = 0;  // delta_U
};
PercentLimits IntervalFromObserved(Real c, std::int32_t sampleSize, UserFeedback& feedback);

}  // namespace peltaro
