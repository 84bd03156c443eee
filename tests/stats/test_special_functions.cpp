// Log-gamma, incomplete gamma and beta functions, and the uniform generator.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "stats/distrib.h"
#include "stats_test_support.h"

namespace {

using distrib::Real;
using stats_test::ArgumentErrorText;
using stats_test::Message;

constexpr Real kPi = 3.141592653589793238462643383279503L;

TEST(LnGamma, LanczosErrorAtSmallArguments)
{
    // The six-term approximation is off by a few 1e-12 here; the exact values are 0 and ln(sqrt(pi)).
    EXPECT_NEAR(distrib::LnGamma(1.0L), 0.0L, 2e-11L);
    EXPECT_NEAR(distrib::LnGamma(1.0L), -4.6e-12L, 0.1e-12L);
    EXPECT_NEAR(distrib::LnGamma(2.0L), 0.0L, 2e-11L);
    EXPECT_NEAR(distrib::LnGamma(2.0L), -1.2e-11L, 0.1e-11L);
    EXPECT_NEAR(distrib::LnGamma(0.5L), 0.5L * std::log(kPi), 1e-11L);
}

TEST(LnGamma, AgreesWithTheLibraryLogGammaOverTheRangeInUse)
{
    for (const Real x : {0.01L, 0.3L, 3.5L, 10.0L, 24.5L, 1000.0L, 499999.0L, 1e9L}) {
        // about 1e-10 near 20 to 30, falling off for large arguments
        EXPECT_NEAR(distrib::LnGamma(x), std::lgamma(x), 2.0L * stats_test::kLanczos)
            << static_cast<double>(x);
    }
}

// The interval search's decision margin rests on LnGamma erring by at most
// 2e-10 + 2^-61 x ln x (the Lanczos sum and the rounding of its terms) at every argument the
// non-central t series uses, up to beyond 2^31; the C library's log-gamma is the reference.
TEST(LnGamma, ErrorWithinTheBoundOfTheDecisionMargin)
{
    Real worst = 0;
    for (Real x = 0.5L; x < 4.3e9L; x *= 1.0005L) {
        for (const Real at : {std::floor(x), std::floor(x) + 0.5L, x}) {
            if (at < 0.5L) {
                continue;
            }
            const Real bound = 2e-10L + 0x1p-61L * at * std::log(at);
            const Real ratio = std::fabs(distrib::LnGamma(at) - lgammal(at)) / bound;
            worst = std::max(worst, ratio);
            ASSERT_LT(ratio, 1.0L) << static_cast<double>(at);
        }
    }
    EXPECT_GT(worst, 0.1L);  // the bound is not vacuous either
}

TEST(IncompleteGamma, ZeroAndBelowTheTolerance)
{
    for (const Real a : {0.5L, 1.0L, 7.0L, 1e6L}) {
        EXPECT_EQ(distrib::IncompleteGamma(0.0L, a), 0.0L);
    }
    EXPECT_EQ(distrib::IncompleteGamma(1e-13L, 0.5L), 0.0L);
}

TEST(IncompleteGamma, ExponentialOnBothSidesOfTheSwitch)
{
    // a = 1: P(1, x) = 1 - e^-x; the series serves x < 2, the continued fraction x >= 2.
    for (const Real x : {0.001L, 0.5L, 1.0L, 1.999L, 2.0L, 2.001L, 5.0L, 30.0L}) {
        EXPECT_NEAR(distrib::IncompleteGamma(x, 1.0L), 1.0L - std::exp(-x), 1e-11L)
            << static_cast<double>(x);
    }
}

TEST(IncompleteGamma, HalfShapeGivesTheErrorFunction)
{
    // P(1/2, z^2/2) = erf(z / sqrt 2)
    for (const Real z : {0.1L, 1.0L, 1.96L, 3.0L, 8.0L}) {
        EXPECT_NEAR(distrib::IncompleteGamma(z * z / 2.0L, 0.5L), std::erf(z / std::sqrt(2.0L)),
                    1e-11L)
            << static_cast<double>(z);
    }
}

TEST(IncompleteGamma, ArgumentChecksInTheirOrder)
{
    EXPECT_EQ(ArgumentErrorText([] { distrib::IncompleteGamma(-1.0L, 2.0L); }),
              Message(1302, "0"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::IncompleteGamma(1.0L, 0.0L); }),
              Message(1301, "0"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::IncompleteGamma(3e9L, 1.0L); }), Message(1361));
    EXPECT_EQ(ArgumentErrorText([] { distrib::IncompleteGamma(1.0L, 3e9L); }), Message(1361));
    // only the first failure is reported
    EXPECT_EQ(ArgumentErrorText([] { distrib::IncompleteGamma(-1.0L, 0.0L); }),
              Message(1302, "0"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::IncompleteGamma(3e9L, -1.0L); }), Message(1361));
}

TEST(GammaSeries, HundredTermsAfterTheFirstAtMost)
{
    // Far beyond x = a + 1 the series is cut after 100 terms: a partial sum, not an error.
    const Real partial = distrib::GammaSeries(150.0L, 1.0L);
    EXPECT_TRUE(std::isfinite(partial));
    EXPECT_LT(partial, 0.01L);
    EXPECT_NEAR(distrib::IncompleteGamma(150.0L, 1.0L), 1.0L, 1e-15L);
}

TEST(GammaContinuedFraction, ComplementOfTheSeries)
{
    for (const Real a : {0.5L, 3.0L, 20.0L}) {
        const Real x = a + 1.5L;
        // both carry exp(-LnGamma(a)): the log-gamma error (1e-10 at a = 20) shows in the sum
        EXPECT_NEAR(distrib::GammaContinuedFraction(x, a) + distrib::GammaSeries(x, a), 1.0L,
                    3.0L * stats_test::kLanczos)
            << static_cast<double>(a);
    }
}

TEST(GammaContinuedFraction, ZeroPointEndsWithAnArithmeticError)
{
    // At x = 0 the fraction stays 0 and its relative change divides by zero: it must end, not loop.
    EXPECT_THROW(distrib::GammaContinuedFraction(0.0L, 1.0L), distrib::EArithmeticError);
}

TEST(IncompleteBeta, EndsOfTheUnitInterval)
{
    for (const Real a : {0.5L, 2.0L}) {
        for (const Real b : {0.5L, 9.5L}) {
            EXPECT_EQ(distrib::IncompleteBeta(0.0L, a, b), 0.0L);
            EXPECT_EQ(distrib::IncompleteBeta(-1.0L, a, b), 0.0L);
            EXPECT_EQ(distrib::IncompleteBeta(1.0L, a, b), 1.0L);
            EXPECT_EQ(distrib::IncompleteBeta(2.0L, a, b), 1.0L);
        }
    }
}

TEST(IncompleteBeta, Identities)
{
    for (const Real a : {0.05L, 0.5L, 1.0L, 3.7L, 40.0L, 5e5L}) {
        EXPECT_NEAR(distrib::IncompleteBeta(0.5L, a, a), 0.5L, 1e-10L) << static_cast<double>(a);
    }
    for (const Real x : {1e-6L, 0.2L, 0.5L, 0.77L, 0.999L}) {
        EXPECT_NEAR(distrib::IncompleteBeta(x, 1.0L, 1.0L), x, 1e-11L) << static_cast<double>(x);
        // I_x(a, b) = 1 - I_{1-x}(b, a), on both sides of the switch
        EXPECT_NEAR(distrib::IncompleteBeta(x, 2.5L, 9.5L),
                    1.0L - distrib::IncompleteBeta(1.0L - x, 9.5L, 2.5L), 1e-11L)
            << static_cast<double>(x);
        // I_x(a, 1) = x^a
        EXPECT_NEAR(distrib::IncompleteBeta(x, 3.0L, 1.0L), x * x * x, 1e-11L);
    }
}

TEST(IncompleteBeta, ArithmeticFailureGivesOne)
{
    // ln Gamma(0) is infinite (division by zero in the Lanczos sum): the front factor fails.
    EXPECT_EQ(distrib::IncompleteBeta(0.5L, 0.0L, 1.0L), 1.0L);
    EXPECT_EQ(distrib::IncompleteBeta(0.3L, 1.0L, 0.0L), 1.0L);  // front factor finite, exp(-inf)
    // a = -2 makes a denominator of the continued fraction 0.
    EXPECT_EQ(distrib::IncompleteBeta(0.1L, -2.0L, 1.0L), 1.0L);
}

TEST(BetaContinuedFraction, DivisionByZeroRaisesInsteadOfLooping)
{
    EXPECT_THROW(distrib::BetaContinuedFraction(0.1L, -2.0L, 1.0L), distrib::EArithmeticError);
}

TEST(UniformRandom, FirstThreeValuesFromTheStartSeeds)
{
    distrib::Generator() = distrib::kInitialGeneratorState;
    EXPECT_EQ(distrib::UniformRandom(), 1120735397 * 4.656613e-10L);
    EXPECT_EQ(distrib::UniformRandom(), 376398899 * 4.656613e-10L);
    EXPECT_EQ(distrib::UniformRandom(), 248445365 * 4.656613e-10L);

    distrib::Generator() = distrib::kInitialGeneratorState;
    EXPECT_NEAR(distrib::UniformRandom(), 0.5218831019L, 5e-11L);
    EXPECT_NEAR(distrib::UniformRandom(), 0.1752744006L, 5e-11L);
    EXPECT_NEAR(distrib::UniformRandom(), 0.1156913916L, 5e-11L);
}

TEST(UniformRandom, StrictlyInsideTheUnitIntervalAndUniform)
{
    distrib::Generator() = distrib::kInitialGeneratorState;
    Real sum = 0.0L;
    const int count = 200000;
    for (int i = 0; i < count; ++i) {
        const Real u = distrib::UniformRandom();
        ASSERT_GT(u, 0.0L);
        ASSERT_LT(u, 1.0L);
        sum += u;
    }
    EXPECT_NEAR(sum / count, 0.5L, 0.005L);
}

}  // namespace
