// StudentTCdf and NormalCdf. "exact" values: mpmath at 40 digits (regularized incomplete beta,
// ncdf). "replica" values: tests/analysis/reference_values.py, which re-implements the two
// algorithms independently with 64-bit-mantissa arithmetic and double stores; they agree with
// the program to a few units in the last place, so they pin the constants and the stopping rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/elementary_probability.h"
#include "tests/support/recording_feedback.h"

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
        // Two Simpson estimates agree by chance at the third refinement (1.4e-5 off, and 0.054
        // off near 6.5986 and its doublings); the next refinement does not confirm them.
        {1.51954, 0.935686689523938, 0.9356866862365858, 1e-8},
        {6.5986135, 0.9999999994758121, 0.99999999997923697, 1e-9},
        {-6.5986135, 5.241879152961815e-10, 2.0763029e-11, 1e-9},
        {13.197227, 0.9999999994968787, 1.0, 1e-9},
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

// The Simpson estimates from the trapezoid refinements, by hand, and whether each agrees with
// its predecessor within 1e-6 (relative); refinements 1..20, or up to the second of two
// consecutive agreements.
struct SimpsonStep {
    double estimate;
    bool agrees;
};
std::vector<SimpsonStep> SimpsonSteps(double a, double b)
{
    std::vector<SimpsonStep> steps;
    TrapezoidState state;
    long double previousT = -1e30L;
    long double previousS = -1e30L;
    for (int j = 1; j <= 20; ++j) {
        const double t = TrapezoidRefine(j, a, b, state);
        const double s = static_cast<double>((4 * static_cast<long double>(t) - previousT) / 3);
        steps.push_back({s, std::fabs(s - previousS) < 1e-6L * std::fabs(previousS)});
        if (j > 1 && steps[j - 1].agrees && steps[j - 2].agrees) {
            break;
        }
        previousT = t;
        previousS = s;
    }
    return steps;
}

// The estimate at the first refinement (before the 20th) that agrees with its predecessor: the
// value of an integration that stops at the first agreement.
double FirstAgreeing(const std::vector<SimpsonStep>& steps)
{
    for (std::size_t j = 0; j + 1 < steps.size(); ++j) {
        if (steps[j].agrees) {
            return steps[j].estimate;
        }
    }
    return steps.back().estimate;
}

// The integral of the 0.39894228 density from 0 to x (mpmath-free: erf in extended precision).
long double ExactIntegral(double x)
{
    const long double pi = 3.14159265358979323846264338327950288L;
    return 0.39894228L * std::sqrt(2 * pi) * 0.5L * std::erf(x / std::sqrt(2.0L));
}

TEST(SimpsonIntegrate, AnAgreementStopsOnlyWhenTheNextRefinementConfirmsIt)
{
    struct Row {
        double b;
        int firstAgreement;  // refinement, 1-based
        bool confirmed;      // does refinement firstAgreement + 1 agree too?
    };
    const Row rows[] = {
        {1.51954, 3, false},    // accidental agreement, 1.4e-5 off
        {6.5986135, 3, false},  // accidental agreement, 0.054 off
        {-13.197227, 4, false},
        {1.686, 4, true},  // genuine stops: the first agreeing estimate is given
        {1.96, 6, true},
        {-0.7, 5, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.b);
        const std::vector<SimpsonStep> steps = SimpsonSteps(0, row.b);
        std::size_t first = 0;
        while (!steps[first].agrees) {
            ++first;
        }
        EXPECT_EQ(static_cast<int>(first) + 1, row.firstAgreement);
        EXPECT_EQ(steps[first + 1].agrees, row.confirmed);
        std::size_t confirmed = first;
        while (!(steps[confirmed].agrees && steps[confirmed + 1].agrees)) {
            ++confirmed;
        }
        RecordingFeedback feedback;
        const double integral = SimpsonIntegrate(0, row.b, feedback);
        EXPECT_EQ(integral, steps[confirmed].estimate);
        EXPECT_EQ(integral == steps[first].estimate, row.confirmed);
        EXPECT_NEAR(integral, ExactIntegral(row.b), 5e-7);
        EXPECT_TRUE(feedback.warnings.empty());
    }
}

TEST(SimpsonIntegrate, DiffersFromTheFirstAgreementOnlyWhereThatOneIsWrong)
{
    // Over a fine grid, the integral is the first agreeing estimate wherever that one is within
    // 1e-6 of the true integral; elsewhere (the accidental agreements) it is the true integral.
    int accidental = 0;
    for (int k = -80000; k <= 80000; ++k) {
        const double b = k * 1e-4;
        RecordingFeedback feedback;
        const double integral = SimpsonIntegrate(0, b, feedback);
        const long double exact = ExactIntegral(b);
        const double first = FirstAgreeing(SimpsonSteps(0, b));
        if (integral != first) {
            ++accidental;
            ASSERT_GT(std::fabs(first - exact), 1e-6L * std::fabs(exact)) << b;
        }
        if (b != 0) {
            ASSERT_LT(std::fabs(integral - exact), 1e-6L * std::fabs(exact)) << b;
        }
    }
    EXPECT_GT(accidental, 0);
}

TEST(StudentTCdf, StaysWithinZeroAndOne)
{
    // Even df at large t: the series overshoots 1 by 2^-52 here (a deficit t of a patient ten
    // standard deviations below 101 controls).
    EXPECT_EQ(StudentTCdf(100, 9.9800156722587072), 1.0);
    for (const int df : {2, 10, 100, 1000}) {
        for (double t = 5; t < 200; t *= 1.01) {
            ASSERT_LE(StudentTCdf(df, t), 1.0) << df << " " << t;
        }
    }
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
