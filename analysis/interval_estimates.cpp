#include "analysis/interval_estimates.h"

#include <cmath>

#include "analysis/elementary_probability.h"
#include "stats/distrib.h"

namespace peltaro {

Real SearchNoncentrality(Real df, QuantileComparison& compare)
{
    distrib::tNon_central_t_distribution distribution(df, 1);
    Real hi = 1;
    Real lo = -1;

    // Bracket upwards: c above the quantile means the non-centrality is larger.
    while (compare(distribution, hi) == QuantileOrder::Above) {
        lo = hi;
        hi = 2 * hi;
    }
    // Bracket downwards, only when the upward run did not move the bracket.
    if (lo < 0) {
        while (compare(distribution, lo) == QuantileOrder::Below) {
            hi = lo;
            lo = 2 * lo;
        }
    }
    // Bisection. The bracket starts at least 1 wide, so at least 20 halvings run; a tie moves
    // hi down. The result is the last midpoint evaluated, not the centre of the final bracket.
    Real mid = 0;
    do {
        mid = (lo + hi) / 2;
        if (compare(distribution, mid) == QuantileOrder::Above) {
            lo = mid;
        } else {
            hi = mid;
        }
    } while (!(hi - lo < 1e-6L));
    return mid;
}

Real FindNoncentrality(Real df, Real c, Real p)
{
    static const std::atomic<bool> kNever{false};
    return FindNoncentralityUnless(df, c, p, kNever);
}

namespace {

// The fast comparison, given up once abandon is set.
class AbandonableComparison final : public QuantileComparison {
public:
    AbandonableComparison(Real df, Real c, Real p, const std::atomic<bool>& abandon)
        : compare_(df, c, p), abandon_(abandon)
    {
    }
    QuantileOrder operator()(distrib::tNon_central_t_distribution& distribution,
                             Real delta) override
    {
        if (abandon_.load(std::memory_order_relaxed)) {
            throw SearchAbandoned{};
        }
        return compare_(distribution, delta);
    }

private:
    SettlingComparison compare_;
    const std::atomic<bool>& abandon_;
};

}  // namespace

Real FindNoncentralityUnless(Real df, Real c, Real p, const std::atomic<bool>& abandon)
{
    AbandonableComparison compare(df, c, p, abandon);
    return SearchNoncentrality(df, compare);
}

double PercentFromNoncentrality(double delta, std::int32_t sampleSize, UserFeedback& feedback)
{
    const double argument = StoreDouble(Real(delta) / std::sqrt(Real(sampleSize)));
    return StoreDouble(Real(NormalCdf(argument, feedback)) * 100);
}

PercentLimits IntervalFromPair(const NoncentralityPair& pair, std::int32_t sampleSize,
                               UserFeedback& feedback)
{
    const double deltaLower = StoreDouble(pair.Lower);
    if (pair.UpperError) {
        std::rethrow_exception(pair.UpperError);
    }
    const double deltaUpper = StoreDouble(pair.Upper);
    PercentLimits limits;
    limits.Upper = PercentFromNoncentrality(deltaUpper, sampleSize, feedback);
    limits.Lower = PercentFromNoncentrality(deltaLower, sampleSize, feedback);
    limits.NoncentralityLower = deltaLower;
    limits.NoncentralityUpper = deltaUpper;
    return limits;
}

}  // namespace peltaro
