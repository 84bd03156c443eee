// A plain transcription of the non-central t series and of the generic inverse search, kept as
// the oracle for the library's tNon_central_t_distribution: every value the library returns must
// equal the one computed here bit for bit. Nothing is cached or reordered; the only departures
// from the bare series are those the library documents as result-preserving (see the .cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "stats/distrib.h"

namespace stats_test {

using distrib::Real;

// Raised by the reference Cdf when its upward run exceeds the pass limit, so that a test case
// whose plain series would take too long fails instead of hanging.
class PassLimitExceeded : public std::runtime_error {
public:
    PassLimitExceeded() : std::runtime_error("reference series: pass limit exceeded") {}
};

class ReferenceNonCentralT {
public:
    ReferenceNonCentralT(Real nu, Real delta);

    Real Cdf(Real x) const;
    Real Density(Real x) const;
    Real Mean() const;
    Real Variance() const;
    Real StdDev() const;
    // The safeguarded Newton search of tContinuous_distribution on this Cdf and Density.
    Real Quantile(Real p) const;

    // Upward passes of the last Cdf call, and the limit (the run raises PassLimitExceeded).
    mutable std::int64_t lastUpwardPasses = 0;
    std::int64_t passLimit = 20000000;

private:
    Real nu_;
    Real delta_;
    std::unique_ptr<distrib::tT_distribution> central_;
};

}  // namespace stats_test
