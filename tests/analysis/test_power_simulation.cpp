// Simulated power: the unstandardized test's simulation agrees with its exact power within
// 4 standard errors; the same seed gives the same count with any number of threads; the
// revised standardized test rejects at its nominal rate without a true discrepancy and tends to
// its limit with many controls; the Bayesian discrepancy test's power lies near the revised
// test's.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/power.h"
#include "analysis/power_simulation.h"

namespace peltaro {
namespace {

PowerRequest Difference(PowerTest test, double dx, double dy, double r, double sx, double sy,
                        std::int32_t n, double alpha = 0.05, int tails = 0)
{
    PowerRequest q;
    q.test = test;
    q.delta = dx;
    q.deltaY = dy;
    q.r = r;
    q.sdX = sx;
    q.sdY = sy;
    q.controls = n;
    q.alpha = alpha;
    q.tails = tails;
    return q;
}

TEST(SimulatedPower, UnstandardizedTestWithinFourStandardErrorsOfExact)
{
    const std::vector<PowerRequest> cases = {
        Difference(PowerTest::Unstandardized, -2.0, 0.0, 0.5, 15.0, 12.0, 20),
        Difference(PowerTest::Unstandardized, -1.0, 1.0, 0.6, 10.0, 10.0, 8),
        Difference(PowerTest::Unstandardized, 0.5, -2.5, -0.3, 3.0, 20.0, 4, 0.01),
        Difference(PowerTest::Unstandardized, -3.0, -0.5, 0.8, 1.0, 1.0, 60, 0.05, 1),
        Difference(PowerTest::Unstandardized, 0.0, 0.0, 0.3, 1.0, 2.0, 12),
    };
    for (const PowerRequest& q : cases) {
        ASSERT_FALSE(ValidatePowerRequest(q).has_value());
        const double exact = ComputeExactPower(q).power.value();
        const SimulatedPower simulated = SimulateDifferencePower(q, 100000, 7, {});
        SCOPED_TRACE(::testing::Message() << "exact " << exact << " simulated " << simulated.power
                                        << " se " << simulated.standardError);
        EXPECT_LE(std::fabs(simulated.power - exact), 4.0 * std::sqrt(exact * (1 - exact) / 1e5));
        EXPECT_NEAR(simulated.standardError,
                    std::sqrt(simulated.power * (1 - simulated.power) / 1e5), 1e-15);
    }
}

TEST(SimulatedPower, SameSeedSameCountOnAnyNumberOfThreads)
{
    const PowerRequest q = Difference(PowerTest::RevisedStandardized, -2.0, 0.0, 0.6, 1, 1, 20);
    const SimulatedPower one = SimulateDifferencePower(q, 20000, 11, {1});
    for (int threads : {2, 8}) {
        montecarlo::RunControl control;
        control.threads = threads;
        EXPECT_EQ(SimulateDifferencePower(q, 20000, 11, control).rejections, one.rejections);
    }
    EXPECT_NE(SimulateDifferencePower(q, 20000, 12, {}).rejections, one.rejections);
}

TEST(SimulatedPower, RevisedTestNearItsLimitWithManyControls)
{
    const PowerRequest q = Difference(PowerTest::RevisedStandardized, -2.0, 0.5, 0.5, 1, 1, 5000);
    const double limit = RevisedStandardizedLimit(q);
    const SimulatedPower simulated = SimulateDifferencePower(q, 100000, 3, {2});
    EXPECT_LE(std::fabs(simulated.power - limit),
              4.0 * std::sqrt(limit * (1 - limit) / 1e5) + 1e-3);
    // Without a true discrepancy the revised test rejects at about its nominal rate.
    const PowerRequest none = Difference(PowerTest::RevisedStandardized, -1.0, -1.0, 0.5, 1, 1, 20);
    const SimulatedPower null = SimulateDifferencePower(none, 100000, 5, {2});
    EXPECT_NEAR(null.power, 0.05, 0.006);
}

// The calibrated Bayesian discrepancy test has the frequentist error rates and a p close to the
// revised standardized test's, so its power lies near that test's; the same seed gives the same
// count on one thread or two.
TEST(SimulatedPower, BayesianDiscrepancyTestNearTheRevisedTest)
{
    PowerRequest q = Difference(PowerTest::BayesDifference, -2.5, 0.0, 0.5, 1, 1, 12);
    montecarlo::RunControl two;
    two.threads = 2;
    const SimulatedPower bayes = SimulateBayesDifferencePower(q, 400, 9, 10000, two);
    EXPECT_EQ(SimulateBayesDifferencePower(q, 48, 9, 10000, {}).rejections,
              SimulateBayesDifferencePower(q, 48, 9, 10000, two).rejections);
    q.test = PowerTest::RevisedStandardized;
    const SimulatedPower revised = SimulateDifferencePower(q, 100000, 9, two);
    const double se = std::hypot(bayes.standardError, revised.standardError);
    EXPECT_LE(std::fabs(bayes.power - revised.power), 4.0 * se + 0.03)
        << bayes.power << " " << revised.power;
    EXPECT_GT(bayes.power, 0.1);
}

}  // namespace
}  // namespace peltaro
