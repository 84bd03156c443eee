#include "analysis/interval_estimates.h"

#include <cmath>

#include "analysis/elementary_probability.h"
#include "stats/distrib.h"

namespace peltaro {

Real FindNoncentrality(Real df, Real c, Real p)
{
    Real hi = 1;
    Real lo = -1;
    distrib::tNon_central_t_distribution distribution(df, hi);

    // Bracket upwards: c above the quantile means the non-centrality is larger.
    while (c > distribution.Quantile(p)) {
        lo = hi;
        hi = 2 * hi;
        distribution.SetParameters(df, hi, 0);
    }
    // Bracket downwards, only when the upward run did not move the bracket.
    if (lo < 0) {
        distribution.SetParameters(df, lo, 0);
        while (c < distribution.Quantile(p)) {
            hi = lo;
            lo = 2 * lo;
            distribution.SetParameters(df, lo, 0);
        }
    }
    // Bisection. The bracket starts at least 1 wide, so at least 20 halvings run; a tie moves
    // hi down. The result is the last midpoint evaluated, not the centre of the final bracket.
    Real mid = 0;
    do {
        mid = (lo + hi) / 2;
        distribution.SetParameters(df, mid, 0);
        if (c > distribution.Quantile(p)) {
            lo = mid;
        } else {
            hi = mid;
        }
    } while (!(hi - lo < 1e-6L));
    return mid;
}

double PercentFromNoncentrality(double delta, std::int32_t sampleSize, UserFeedback& feedback)
{
    const double argument = StoreDouble(Real(delta) / std::sqrt(Real(sampleSize)));
    return StoreDouble(Real(NormalCdf(argument, feedback)) * 100);
}

PercentLimits IntervalFromObserved(Real c, std::int32_t sampleSize, UserFeedback& feedback)
{
    const Real df = Real(sampleSize) - 1;
    const double deltaLower = StoreDouble(FindNoncentrality(df, c, 0.975L));
    const double deltaUpper = StoreDouble(FindNoncentrality(df, c, 0.025L));
    PercentLimits limits;
    limits.Upper = PercentFromNoncentrality(deltaUpper, sampleSize, feedback);
    limits.Lower = PercentFromNoncentrality(deltaLower, sampleSize, feedback);
    limits.NoncentralityLower = deltaLower;
    limits.NoncentralityUpper = deltaUpper;
    return limits;
}

}  // namespace peltaro
