// Interval estimates of abnormality: the non-centrality at which an observed statistic is a
// given percentile of a non-central t distribution, and its conversion to a percentage of the
// control population.
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/extended.h"
#include "analysis/user_feedback.h"
#include "stats/non_central_t_distribution.h"

namespace peltaro {

// The non-centrality delta at which the p-quantile of the non-central t distribution with df
// degrees of freedom equals c. Brackets by doubling (upwards from [-1, 1] while c lies above the
// quantile, otherwise downwards while it lies below), then bisects until the bracket is narrower
// than 1e-6, and gives the last midpoint evaluated. It relies on the quantile growing with delta
// without bound; the doubling has no cap, so an observed value beyond what the distribution can
// evaluate (|c| of the order of tens of thousands) ends in distrib::EArgumentError.
// Each comparison of c with the quantile is decided by CompareWithQuantile; the result, and every
// error raised, are those of the search that computes each quantile (FindNoncentralityByQuantile).
Real FindNoncentrality(Real df, Real c, Real p);

// The same search, every comparison made by computing Quantile(p): the reference for the above.
Real FindNoncentralityByQuantile(Real df, Real c, Real p);

// Where c lies against Quantile(p) of a distribution.
enum class QuantileOrder { Below, Equal, Above };

// c against Quantile(p) by computing the quantile.
QuantileOrder CompareByQuantile(const distrib::tNon_central_t_distribution& distribution, Real c,
                                Real p);

// c against Quantile(p) from one evaluation of Cdf(c), when |Cdf(c) - p| exceeds a margin that
// covers the quantile's stopping tolerance and the Cdf's own error; nothing when it does not, or
// when the quantile's search could raise an error (see the .cpp). Never Equal.
std::optional<QuantileOrder> DecideByCdf(const distrib::tNon_central_t_distribution& distribution,
                                         Real c, Real p);

// DecideByCdf, or CompareByQuantile where it decides nothing: always the outcome of the latter.
QuantileOrder CompareWithQuantile(const distrib::tNon_central_t_distribution& distribution, Real c,
                                  Real p);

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
