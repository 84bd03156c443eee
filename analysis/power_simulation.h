// Simulated power of the discrepancy tests whose power has no closed form (the revised
// standardized difference test), and of the unstandardized test as a check on the exact one.
// Each replicate draws a control sample's summary and a patient from the population the
// scenario describes and runs the test; the power is the share of replicates with p < alpha.
// Replicates run in the 16 fixed blocks of the reproducible Monte Carlo engine: the same seed
// gives the same result with any number of threads.
#pragma once

#include <cstdint>

#include "analysis/power.h"
#include "montecarlo/blocks.h"

namespace peltaro {

inline constexpr std::int64_t kDefaultPowerReplicates = 100'000;
// The Bayesian discrepancy test: replicates, and Monte Carlo iterations of each replicate's test.
inline constexpr std::int64_t kDefaultBayesPowerReplicates = 2'000;
inline constexpr std::int64_t kDefaultBayesPowerIterations = 10'000;
inline constexpr std::int64_t kMinPowerReplicates = 1'000;
inline constexpr std::int64_t kMaxPowerReplicates = 10'000'000;

struct SimulatedPower {
    double power = 0;
    double standardError = 0;  // sqrt(P (1 - P) / R)
    std::int64_t replicates = 0;
    std::int64_t rejections = 0;
};

// For a request that ValidatePowerRequest accepts, with controls given, for the revised
// standardized or the unstandardized difference test. Replicate j, in its block's generator:
// the control means ~ Normal(mu, Sigma / N) (two normals), the cross-product matrix ~
// Wishart(Sigma, N - 1) by the Bartlett decomposition (sqrt(chi^2_{N-1}), sqrt(chi^2_{N-2}),
// one normal), the patient ~ Normal(mu + (dX sX, dY sY), Sigma) (two normals), in that order;
// then the test on those summaries, two-tailed or one-tailed in the direction of the expected
// difference. Throws montecarlo::Cancelled when the control's flag is set.
SimulatedPower SimulateDifferencePower(const PowerRequest& request, std::int64_t replicates,
                                       std::uint64_t seed, const montecarlo::RunControl& control);

// The Bayesian discrepancy test (calibrated prior, standardized discrepancy) on replicates drawn
// as above, on unit SDs; each replicate's test runs `iterations` Monte Carlo iterations with
// generators made from a block state of the seed that no outer block uses (block 16 + j for
// replicate j), on one thread. Two-tailed: its p < alpha; one-tailed: the discrepancy on the
// expected side with its one-sided posterior probability below alpha.
SimulatedPower SimulateBayesDifferencePower(const PowerRequest& request, std::int64_t replicates,
                                            std::uint64_t seed, std::int64_t iterations,
                                            const montecarlo::RunControl& control);

// The replicates a simulated test runs by default.
std::int64_t DefaultReplicates(PowerTest test);

// Answers a request that ValidatePowerRequest accepts: exactly (ComputeExactPower) where the
// test has exact power, else by simulation with the request's replicates and seed.
PowerAnswer ComputePower(const PowerRequest& request, const montecarlo::RunControl& control);

// The power of the revised standardized test with unlimited controls: its statistic tends to
// the standard normal shifted by (dX - dY) / sqrt(2 - 2 r).
double RevisedStandardizedLimit(const PowerRequest& request);

}  // namespace peltaro
