// The Bayesian deficit and discrepancy tests: the published check values of the example
// worksheet (seed 1, a million iterations), reproducibility over thread counts, the exact
// reduction without covariates, the covariate core, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/bayesian_tests.h"
#include "analysis/single_case_tests.h"
#include "tests/support/recording_feedback.h"

namespace peltaro {
namespace {

// The check values are quoted to 10 decimals; the C library's log, sqrt and erfc may differ in
// their last bit between machines, which moves a quantile of a million draws far less than that.
constexpr double kCheck = 1e-9;

const CaseRecord kExample{100, 15, 98, 12, 0.6, 20, 80, 95};

BayesSettings Settings(BayesPrior prior, std::int64_t iterations = 1'000'000,
                       std::uint64_t seed = 1)
{
    BayesSettings settings;
    settings.Prior = prior;
    settings.Iterations = iterations;
    settings.Seed = seed;
    return settings;
}

montecarlo::RunControl Threads(int threads)
{
    montecarlo::RunControl control;
    control.threads = threads;
    return control;
}

TEST(BayesianCheckValues, ExampleWorksheetSeedOne)
{
    const BayesianAnalysis calibrated =
        ComputeBayesianAnalysis(kExample, TestChoice::RevisedStandardized, CovariateData{},
                                Settings(BayesPrior::Calibrated), Threads(2));
    EXPECT_NEAR(calibrated.DeficitX.ZLower, -1.9332250303, kCheck);
    EXPECT_NEAR(calibrated.DeficitX.ZUpper, -0.7156726363, kCheck);
    EXPECT_NEAR(calibrated.Discrepancy.MeanQ, 0.1334244365, kCheck);
    EXPECT_NEAR(calibrated.Discrepancy.ZLower, -1.8568299921, kCheck);
    EXPECT_NEAR(calibrated.Discrepancy.ZUpper, -0.5197655488, kCheck);

    // The deficit does not depend on the prior: only the discrepancy moves.
    const BayesianAnalysis standard =
        ComputeBayesianAnalysis(kExample, TestChoice::RevisedStandardized, CovariateData{},
                                Settings(BayesPrior::Standard), Threads(2));
    EXPECT_EQ(standard.DeficitX.ZLower, calibrated.DeficitX.ZLower);
    EXPECT_NEAR(standard.Discrepancy.MeanQ, 0.1227919463, kCheck);
    EXPECT_NEAR(standard.Discrepancy.ZLower, -1.9004055311, kCheck);
    EXPECT_NEAR(standard.Discrepancy.ZUpper, -0.5748812426, kCheck);
    EXPECT_EQ(standard.Discrepancy.Acceptance, 1.0);
}

}  // namespace
}  // namespace peltaro
