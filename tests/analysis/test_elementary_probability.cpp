// StudentTCdf and NormalCdf. "exact" values: mpmath at 40 digits (regularized incomplete beta,
// ncdf). "replica" values: tests/analysis/reference_values.py, which re-implements the two
// algorithms independently with 64-bit-mantissa arithmetic and double stores; they agree with
// the program to a few units in the last place, so they pin the constants and the stopping rule.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/elementary_probability.h"
#include "fakes.h"

namespace peltaro {
namespace {

using testing::RecordingFeedback;

constexpr double kReplica = 1e-15;  // replica against program: a few ulps of values near 1

TEST(StudentTCdf, ClosedFormCases)
{
    // 2/pi truncated to 0.636619772 makes df = 1 fall short of 0.75 by about 1.4e-10.
    EXPECT_NEAR(StudentTCdf(1, 1), 0.75, 2e-10);
    EXPECT_NE(StudentTCdf(1, 1), 0.75);
    EXPECT_EQ(StudentTCdf(2, 0), 0.5);
    EXPECT_NEAR(StudentTCdf(2, 1), 0.5 + 1 / (2 * std::sqrt(3.0)), 4e-16);
}

TEST(StudentTCdf, MatchesExactAndReplicaValues)
{
    struct Row {
        int df;
        double t;
        double exact;    // mpmath betainc
        double replica;  // reference_values.py student_t_cdf
    };
    const Row rows[] = {
        {10, 2.228, 0.97499411409144432, 0.9749941140914443},
        {29, 2.045, 0.97498796203879416, 0.9749879617645383},
        {19, 1.3012000972647109, 0.89562563077143981, 0.8956256305430073},
        {4, 0.5, 0.67833501840906836, 0.6783350184090684},
        {999998, 1.0, 0.84134462508296896, 0.8413446250816135},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.df);
        const double value = StudentTCdf(row.df, row.t);
        EXPECT_NEAR(value, row.replica, row.df > 1000 ? 1e-14 : kReplica);
        // Odd df carry the truncated constant: about 3e-10 off the exact value.
        EXPECT_NEAR(value, row.exact, 5e-10);
    }
}

TEST(NormalCdf, MatchesReplicaAndExactValues)
{
    struct Row {
        double x;
        double replica;  // reference_values.py normal_cdf
        double exact;    // mpmath ncdf
        double tolerance;
    };
    const Row rows[] = {
        {1.96, 0.9750020968015468, 0.97500210485177952, 1e-8},
        {-1.96, 0.024997903198453186, 0.024997895148220435, 1e-8},
        {0.5, 0.6914624636475186, 0.69146246127401312, 1e-8},
        {-0.7, 0.24196364130566617, 0.24196365222307303, 2e-8},
        {3, 0.9986500993274836, 0.9986501019683699, 1e-8},
        // Stops as soon as two Simpson estimates agree to 1e-6: 2.3e-7 off the integral.
        {1.686, 0.9541023275465614, 0.95410210032031348, 3e-7},
        // Two estimates agree by chance at the third refinement: 1.4e-5 off.
        {1.51954, 0.9357006619988, 0.9356866862365858, 1.5e-5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        RecordingFeedback feedback;
        const double value = NormalCdf(row.x, feedback);
        EXPECT_NEAR(value, row.replica, kReplica);
        EXPECT_NEAR(value, row.exact, row.tolerance);
        EXPECT_TRUE(feedback.warnings.empty());
    }
}

TEST(NormalCdf, SymmetricAroundOneHalf)
{
    RecordingFeedback feedback;
    for (const double x : {0.3, 1.0, 1.52, 1.96, 2.5, 4.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(NormalCdf(x, feedback) + NormalCdf(-x, feedback), 1.0, 1e-9);
    }
}

TEST(NormalCdf, StopsAtTheFirstRefinementThatMeetsTheTolerance)
{
    // Simpson estimates from the trapezoid refinements, by hand; the integration must give the
    // first one within 1e-6 (relative) of its predecessor, not a refined value. Near 1.52 that
    // happens by chance at the third refinement, 1.4e-5 away from the true integral
    // 0.4356866862365858 (mpmath).
    TrapezoidState state;
    long double previousT = -1e30L;
    long double previousS = -1e30L;
    double firstAgreeing = 0;
    int refinement = 0;
    for (int j = 1; j <= 20 && refinement == 0; ++j) {
        const double t = TrapezoidRefine(j, 0, 1.51954, state);
        const double s = static_cast<double>((4 * static_cast<long double>(t) - previousT) / 3);
        if (std::fabs(s - previousS) < 1e-6L * std::fabs(previousS)) {
            firstAgreeing = s;
            refinement = j;
        }
        previousT = t;
        previousS = s;
    }
    EXPECT_EQ(refinement, 3);
    RecordingFeedback feedback;
    const double integral = SimpsonIntegrate(0, 1.51954, feedback);
    EXPECT_EQ(integral, firstAgreeing);
    EXPECT_GT(std::fabs(integral - 0.4356866862365858), 1e-5);
}

TEST(NormalCdf, ZeroRunsAllRefinementsAndWarns)
{
    RecordingFeedback feedback;
    EXPECT_EQ(NormalCdf(0, feedback), 0.5);
    ASSERT_EQ(feedback.warnings.size(), 1U);
    EXPECT_EQ(feedback.warnings[0], "Too many steps");
}

TEST(NormalCdf, LargeArgumentTendsToTheTruncatedConstantNotOne)
{
    RecordingFeedback feedback;
    const double value = NormalCdf(10, feedback);
    EXPECT_TRUE(feedback.warnings.empty());
    EXPECT_NEAR(value, 0.9999999994968787, kReplica);  // replica
    // 0.5 + 0.39894228 * sqrt(pi / 2)
    EXPECT_NEAR(value, 0.5 + 0.39894228 * std::sqrt(std::acos(-1.0) / 2), 1e-12);
    EXPECT_LT(value, 1.0);
}

TEST(TrapezoidRefine, IntegratesBackwardsWithNegativeSign)
{
    RecordingFeedback feedback;
    EXPECT_NEAR(SimpsonIntegrate(1, 0, feedback), -SimpsonIntegrate(0, 1, feedback), 1e-15);
    EXPECT_NEAR(NormalDensity(0), 0.39894228, 1e-17);
}

}  // namespace
}  // namespace peltaro
