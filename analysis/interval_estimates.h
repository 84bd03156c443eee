// Interval estimates of abnormality: the non-centrality at which an observed statistic is a
// given percentile of a non-central t distribution, and its conversion to a percentage of the
// control population.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

#include "analysis/extended.h"
#include "analysis/quantile_comparison.h"
#include "analysis/user_feedback.h"

namespace peltaro {

// The non-centrality delta at which the p-quantile of the non-central t distribution with df
// degrees of freedom equals c. Brackets by doubling (upwards from [-1, 1] while c lies above the
// quantile, otherwise downwards while it lies below), then bisects until the bracket is narrower
// than 1e-6, and gives the last midpoint evaluated. It relies on the quantile growing with delta
// without bound; the doubling has no cap, so an observed value beyond what the distribution can
// evaluate (|c| of the order of tens of thousands) ends in distrib::EArgumentError.
// Each comparison is made by `compare` (see QuantileComparison); the search with the reference
// comparison is the written one, and the fast comparison gives its result and errors.
Real SearchNoncentrality(Real df, QuantileComparison& compare);

// The search with the fast comparison (SettlingComparison).
Real FindNoncentrality(Real df, Real c, Real p);

// Thrown by FindNoncentralityUnless once its search is no longer wanted.
struct SearchAbandoned {};

// FindNoncentrality, given up (SearchAbandoned) at the next step of its search once abandon is
// set; the steps before are exactly those of FindNoncentrality.
Real FindNoncentralityUnless(Real df, Real c, Real p, const std::atomic<bool>& abandon);

// NormalCdf(delta / sqrt(N)) * 100, the argument passed as a double.
double PercentFromNoncentrality(double delta, std::int32_t sampleSize, UserFeedback& feedback);

// The non-centralities of the two 95% limits for c: Lower = FindNoncentrality(df, c, 0.975) and
// Upper = FindNoncentrality(df, c, 0.025). An error of the first search is raised as it would be
// raised alone; an error of the second is kept in UpperError (nothing else of the pair is then
// meaningful but Lower), so that the caller raises it where the second search would have run.
struct NoncentralityPair {
    Real Lower = 0;
    Real Upper = 0;
    std::exception_ptr UpperError;
};

// Lower and upper 95% limits, in percent, for the observed value c with N - 1 degrees of
// freedom: delta_L at 0.975, delta_U at 0.025, then the upper and the lower percentage.
struct PercentLimits {
    double Lower = 0;
    double Upper = 0;
    double NoncentralityLower = 0;  // delta_L
    double NoncentralityUpper = 0;  // delta_U
};

// The limits from the two non-centralities found (an error of the upper search is raised here,
// after the lower limit is stored).
PercentLimits IntervalFromPair(const NoncentralityPair& pair, std::int32_t sampleSize,
                               UserFeedback& feedback);

}  // namespace peltaro
