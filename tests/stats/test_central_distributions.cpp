// Normal, gamma and Student t distributions.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stats/distrib.h"
#include "stats_test_support.h"

namespace {

using distrib::Real;
using stats_test::ArgumentErrorText;
using stats_test::HalfUnit;
using stats_test::Message;

// ---- normal ------------------------------------------------------------------------------------

TEST(NormalDistribution, ReferenceValues)
{
    // The tolerance is half a unit of the last decimal quoted, so each expected value is checked
    // to all its printed digits. Cdf(0) and Quantile(0.5) are compared exactly instead, because
    // the centre must come out without rounding.
    distrib::tNormal_distribution normal(0.0L, 1.0L);
    EXPECT_NEAR(normal.Density(0.0L), 0.398942280401433L, HalfUnit(15));
    EXPECT_EQ(normal.Cdf(0.0L), 0.5L);
    EXPECT_NEAR(normal.Cdf(1.96L), 0.9750021049L, HalfUnit(10));
    EXPECT_NEAR(normal.Cdf(-1.96L), 0.0249978951L, HalfUnit(10));
    // The two tails must add up to 1 almost to the last bit of a long double, far tighter than the
    // ten decimals checked above.
    EXPECT_NEAR(normal.Cdf(1.96L) + normal.Cdf(-1.96L), 1.0L, 1e-18L);
    EXPECT_NEAR(normal.Quantile(0.975L), 1.9599639845L, HalfUnit(10));
    EXPECT_NEAR(normal.Quantile(0.025L), -1.9599639845L, HalfUnit(10));
    EXPECT_EQ(normal.Quantile(0.5L), 0.0L);
}

// Passing 4 must give a standard deviation of 2, so the 0.975 quantile is 10 + 2 * 1.9599639845 =
// 13.919927969. Reading the 4 as a standard deviation would give about 17.84.
TEST(NormalDistribution, SecondParameterIsTheVariance)
{
    distrib::tNormal_distribution normal(10.0L, 4.0L);
    EXPECT_EQ(normal.StdDev(), 2.0L);
    EXPECT_EQ(normal.Mean(), 10.0L);
    EXPECT_NEAR(normal.Quantile(0.975L), 13.919927969L, HalfUnit(9));
}

TEST(NormalDistribution, CdfIsExactlyOneHalfNearTheMean)
{
    // z^2/2 below the tolerance: the incomplete gamma function gives 0
    distrib::tNormal_distribution normal(0.0L, 1.0L);
    // Here z^2/2 is 4.805e-12, while 3.2e-6 below gives 5.12e-12. The tolerance lies between the
    // two, so these points pin the width of the flat stretch around the mean.
    EXPECT_EQ(normal.Cdf(3.1e-6L), 0.5L);
    EXPECT_EQ(normal.Cdf(-3.1e-6L), 0.5L);
    EXPECT_GT(normal.Cdf(3.2e-6L), 0.5L);
}

TEST(NormalDistribution, FarPointsAndErrors)
{
    distrib::tNormal_distribution normal(0.0L, 1.0L);
    // The point is inside the support, but z^2/2 = 2.45e9 is above 2147483647 and the call raises.
    // At 3e9, beyond the support, Cdf returns exactly 1 or 0 and no error comes up, so the support
    // test has to come before the gamma function.
    EXPECT_EQ(ArgumentErrorText([&] { normal.Cdf(70000.0L); }), Message(1361));
    EXPECT_EQ(normal.Cdf(3e9L), 1.0L);
    EXPECT_EQ(normal.Cdf(-3e9L), 0.0L);
    EXPECT_EQ(normal.Density(3e9L), 0.0L);
    EXPECT_EQ(normal.Density(1e6L), 0.0L);  // underflows without failure
    // The appended text is the bound that was violated. The bounds are exclusive, which is why a
    // variance equal to 0 is refused.
    EXPECT_EQ(ArgumentErrorText([] { distrib::tNormal_distribution(0.0L, 0.0L); }),
              Message(1305, "0"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::tNormal_distribution(2147483647.0L, 1.0L); }),
              Message(1303, "2147483647"));
}

TEST(NormalDistribution, FirstRandomValueFromTheStartSeeds)
{
    // The generator state is global and shared by the tests, so it is reset here to make the
    // expected value independent of which tests ran before.
    distrib::Generator() = distrib::kInitialGeneratorState;
    distrib::tNormal_distribution normal(0.0L, 1.0L);
    EXPECT_NEAR(normal.RandomValue(), -1.067434031254L, HalfUnit(12));
    // it used two uniform values: the next one is the third of the stream
    EXPECT_EQ(distrib::UniformRandom(), 248445365 * 4.656613e-10L);
}

TEST(NormalDistribution, RandomValuesFollowTheDistribution)
{
    distrib::Generator() = distrib::kInitialGeneratorState;
    distrib::tNormal_distribution normal(10.0L, 4.0L);
    const int count = 20000;
    Real sum = 0.0L;
    int below = 0;
    for (int i = 0; i < count; ++i) {
        const Real x = normal.RandomValue();
        sum += x;
        // The limit is 13.92, 1.96 standard deviations above the mean, where the distribution
        // function is 0.975.
        below += x <= 10.0L + 2.0L * 1.96L ? 1 : 0;
    }
    // Four standard errors of the mean: 4 * 2 / sqrt(20000), about 0.057. The share below the
    // limit has a standard error near 0.0011, so its 0.005 is also more than four of them.
    EXPECT_NEAR(sum / count, 10.0L, 4.0L * 2.0L / std::sqrt(static_cast<Real>(count)));
    EXPECT_NEAR(static_cast<Real>(below) / count, 0.975L, 0.005L);
}

// ---- gamma -------------------------------------------------------------------------------------

TEST(GammaDistribution, ReferenceValues)
{
    // With shape 1 this is the exponential distribution of rate 2: the density at 0 is the rate
    // itself, and Cdf(0.5) = 1 - e^-1. The second parameter is therefore a rate, not a scale.
    distrib::tGamma_distribution exponential(1.0L, 2.0L);
    EXPECT_EQ(exponential.Density(0.0L), 2.0L);
    EXPECT_NEAR(exponential.Cdf(0.5L), 0.6321205588L, HalfUnit(10));

    // Closed forms for shape 2 and rate 1: Cdf(1) = 1 - 2/e and Density(1) = 1/e.
    distrib::tGamma_distribution g2(2.0L, 1.0L);
    EXPECT_NEAR(g2.Cdf(1.0L), 0.2642411177L, HalfUnit(10));
    EXPECT_NEAR(g2.Density(1.0L), 0.3678794412L, HalfUnit(10));
    EXPECT_EQ(g2.Density(0.0L), 0.0L);

    distrib::tGamma_distribution g3(3.0L, 2.0L);
    EXPECT_NEAR(g3.Cdf(1.0L), 0.3233235838L, HalfUnit(10));
    // the exact 0.5413411329...; the six-term log-gamma gives 0.54134113295744
    EXPECT_NEAR(g3.Density(1.0L), 0.5413411329L, 1e-10L);
    // Mean is shape / rate = 3/2 and variance is shape / rate^2 = 3/4; both are exact in binary,
    // so equality can be asked for.
    EXPECT_EQ(g3.Mean(), 1.5L);
    EXPECT_EQ(g3.Variance(), 0.75L);

    // Below shape 1 the density grows without bound towards 0, so the point 0 is left out of the
    // support and the density reported there is 0. For shape 1 above, 0 belongs to the support and
    // gives a positive density.
    distrib::tGamma_distribution half(0.5L, 1.0L);
    EXPECT_FALSE(half.InSupport(0.0L));
    EXPECT_TRUE(half.InSupport(1e-300L));
    EXPECT_EQ(half.Density(0.0L), 0.0L);
    EXPECT_EQ(half.Cdf(0.0L), 0.0L);
    // erf(1) = 0.8427007929497...; the six-term log-gamma gives 0.84270079295281
    EXPECT_NEAR(half.Cdf(1.0L), 0.8427007929L, 1e-10L);
}

TEST(GammaDistribution, WilsonHilfertyAboveShapeFiveHundred)
{
    distrib::tGamma_distribution g500(500.0L, 1.0L);
    // Exact equality shows that shape 500 still goes through the incomplete gamma function; the
    // approximation takes over only above it.
    EXPECT_EQ(g500.Cdf(500.0L), distrib::IncompleteGamma(500.0L, 500.0L));
    distrib::tGamma_distribution g501(501.0L, 1.0L);
    // At x = shape the Wilson-Hilferty deviate is 1 / (3 sqrt(501)), about 0.01489, and the normal
    // distribution function there is 0.5059409. The value differs from the series' 0.5059347 in
    // the sixth decimal, so seven decimals tell the two methods apart.
    EXPECT_NEAR(g501.Cdf(501.0L), 0.5059409L, HalfUnit(7));
    // (the exact P(501, 501) is 0.5059412; the series, cut after 100 terms, is not converged
    // there for such shapes and gives 0.5059347)
    EXPECT_NEAR(distrib::IncompleteGamma(501.0L, 501.0L), 0.5059347L, HalfUnit(7));

    distrib::tGamma_distribution g600(600.0L, 1.0L);
    EXPECT_NEAR(g600.Cdf(550.0L), 0.0184389L, HalfUnit(7));  // below 1/2: the deviate's sign kept
    EXPECT_NEAR(g600.Cdf(600.0L), 0.5054287L, HalfUnit(7));
    EXPECT_NEAR(g600.Cdf(650.0L), 0.9772842L, HalfUnit(7));
    Real previous = 0.0L;
    // The deviate changes sign near x = 599.67, inside this range, so a slip in the handling of
    // its sign would show as a fall in p. Steps of 0.25 are exact in binary, so the loop does
    // reach 610.
    for (Real x = 590.0L; x <= 610.0L; x += 0.25L) {
        const Real p = g600.Cdf(x);
        EXPECT_GE(p, previous) << static_cast<double>(x);
        previous = p;
    }
}

TEST(GammaDistribution, ParameterChecks)
{
    EXPECT_EQ(ArgumentErrorText([] { distrib::tGamma_distribution(0.0L, 1.0L); }),
              Message(1301, "0"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::tGamma_distribution(2147483647.0L, 1.0L); }),
              Message(1303, "2147483647"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::tGamma_distribution(1.0L, 0.0L); }),
              Message(1305, "0"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::tGamma_distribution(1.0L, 2147483647.0L); }),
              Message(1303, "2147483647"));
    distrib::tGamma_distribution g(2.0L, 10.0L);
    // x itself lies within the support; it is the product 10 * 3e8 = 3e9 that exceeds 2147483647.
    EXPECT_EQ(ArgumentErrorText([&] { g.Cdf(3e8L); }), Message(1361));  // b x above the limit
    // an overflowing density is an arithmetic failure, not an infinite result
    distrib::tGamma_distribution steep(0.001L, 1.0L);
    // Near 0 the density behaves like 0.001 * x^-0.999, here about 1e4940, above the largest long
    // double of some 1.2e4932. At 1e-300 it is only about 1e297 and stays finite.
    EXPECT_THROW(steep.Density(1e-4948L), distrib::EArithmeticError);
    EXPECT_TRUE(std::isfinite(steep.Density(1e-300L)));
}

TEST(GammaDistribution, FailedSetParametersKeepsTheFields)
{
    distrib::tGamma_distribution g(3.0L, 2.0L);
    // Taken before the failing call, so that the comparison below can demand the identical value.
    const Real cdf = g.Cdf(1.0L);
    EXPECT_THROW(g.SetParameters(3.0L, 0.0L, 0.0L), distrib::EArgumentError);
    EXPECT_EQ(g.Shape, 3.0L);
    EXPECT_EQ(g.Rate, 2.0L);
    EXPECT_EQ(g.Cdf(1.0L), cdf);
    // The parameter table, indexed from 1, does take the rejected rate 0, while Rate keeps 2.
    // After a failed call the two disagree, and the distribution goes on computing with the
    // fields.
    EXPECT_EQ(g.Parameters[2].Value, 0.0L);
}

TEST(GammaDistribution, RandomValuesOfTheThreeMethods)
{
    distrib::Generator() = distrib::kInitialGeneratorState;
    const int count = 20000;
    // The generator is not reset between shapes, so each sample depends on the ones drawn before
    // it. Adding or reordering shapes changes the later samples.
    for (const Real a : {1.0L, 0.5L, 2.5L, 40.0L}) {
        distrib::tGamma_distribution g(a, 2.0L);
        Real sum = 0.0L;
        int belowMedian = 0;
        // The median comes from inverting the distribution function, so the count below checks the
        // random generator against Cdf and not against itself.
        const Real median = g.Quantile(0.5L);
        for (int i = 0; i < count; ++i) {
            const Real x = g.RandomValue();
            ASSERT_GT(x, 0.0L);
            sum += x;
            belowMedian += x <= median ? 1 : 0;
        }
        // The standard deviation is sqrt(a) / rate, divided by sqrt(count) for the mean. For a =
        // 40 that is about 0.022, which allows 0.089 around the mean of 20.
        const Real sdOfMean = std::sqrt(a) / 2.0L / std::sqrt(static_cast<Real>(count));
        EXPECT_NEAR(sum / count, a / 2.0L, 4.0L * sdOfMean) << static_cast<double>(a);
        EXPECT_NEAR(static_cast<Real>(belowMedian) / count, 0.5L, 0.015L) << static_cast<double>(a);
    }
}

// ---- Student t ---------------------------------------------------------------------------------

TEST(TDistribution, ReferenceValues)
{
    struct Row {
        Real nu;
        Real x;
        Real cdf;
        Real density;
        int decimals;
    };
    // The row with nu = 1 is the Cauchy distribution: Cdf(1) = 1/2 + atan(1)/pi = 0.75 and
    // Density(1) = 1/(2 pi).
    const Row rows[] = {
        {10.0L, 2.0L, 0.9633059826L, 0.0611457663L, 10},
        {4.0L, -1.5L, 0.104L, 0.12288L, 10},  // exact: 0.104 and 0.12288
        {1.0L, 1.0L, 0.75L, 0.1591549431L, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<double>(row.nu));
        distrib::tT_distribution t(row.nu);
        EXPECT_NEAR(t.Cdf(row.x), row.cdf, HalfUnit(row.decimals));
        EXPECT_NEAR(t.Density(row.x), row.density, HalfUnit(row.decimals));
    }
    distrib::tT_distribution half(0.5L);
    EXPECT_NEAR(half.Cdf(-2.0L), 0.2227574451L, HalfUnit(10));
}

TEST(TDistribution, NormalApproximationStrictlyAboveOneThousand)
{
    // The values lie on both sides of the switch at 1000, and the centre must be exactly one half
    // by either method.
    for (const Real nu : {0.5L, 1.0L, 10.0L, 1000.0L, 2000.0L}) {
        EXPECT_EQ(distrib::tT_distribution(nu).Cdf(0.0L), 0.5L) << static_cast<double>(nu);
    }
    distrib::tNormal_distribution normal(0.0L, 1.0L);
    EXPECT_NEAR(distrib::tT_distribution(2000.0L).Cdf(1.96L), 0.9750021049L, HalfUnit(10));
    // Just above 1000 the result must be the normal one to the last bit. The distribution function
    // therefore jumps at the switch, by about 1.4e-4 at x = 1.96, as the value for exactly 1000
    // below shows.
    EXPECT_EQ(distrib::tT_distribution(1000.0001L).Cdf(1.96L), normal.Cdf(1.96L));
    // 1000 still uses the incomplete beta function: the exact t value 0.9748634075
    EXPECT_NEAR(distrib::tT_distribution(1000.0L).Cdf(1.96L), 0.9748634075L, 1e-9L);
}

TEST(TDistribution, MomentsAndTheirExistence)
{
    // The mean exists only for nu above 1 and the variance only for nu above 2, so the limits
    // themselves must raise. For nu = 4 the variance is 4 / (4 - 2) = 2.
    EXPECT_FALSE(distrib::tT_distribution(1.0L).HasMean());
    EXPECT_EQ(ArgumentErrorText([] { distrib::tT_distribution(1.0L).Mean(); }), Message(1362));
    EXPECT_EQ(distrib::tT_distribution(1.5L).Mean(), 0.0L);
    EXPECT_FALSE(distrib::tT_distribution(2.0L).HasVariance());
    EXPECT_EQ(ArgumentErrorText([] { distrib::tT_distribution(2.0L).Variance(); }),
              Message(1363));
    EXPECT_EQ(distrib::tT_distribution(4.0L).Variance(), 2.0L);
}

TEST(TDistribution, ParameterChecksAndFailedConstruction)
{
    // for nu <= 0 the owned gamma generator's check of nu/2 raises first; the normal generator
    // already made is released (AddressSanitizer reports a leak otherwise)
    EXPECT_EQ(ArgumentErrorText([] { distrib::tT_distribution(0.0L); }), Message(1301, "0"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::tT_distribution(-3.0L); }), Message(1301, "0"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::tT_distribution(2147483647.0L); }),
              Message(1303, "2147483647"));
    distrib::tT_distribution t(10.0L);
    // A rejected call must leave both the field and the results of Cdf at the previous 10 degrees
    // of freedom.
    EXPECT_THROW(t.SetParameters(0.0L, 0.0L, 0.0L), distrib::EArgumentError);
    EXPECT_EQ(t.DegreesOfFreedom, 10.0L);
    EXPECT_NEAR(t.Cdf(2.0L), 0.9633059826L, HalfUnit(10));
}

TEST(TDistribution, RatioBoundStaysFiniteForLargeDegreesOfFreedom)
{
    // Written form sqrt(2 nu) (nu-1)^((nu-1)/4) / (nu+1)^((nu+1)/4) where it is finite ...
    distrib::tT_distribution t10(10.0L);
    EXPECT_NEAR(t10.RatioBound,
                std::sqrt(20.0L) * std::pow(9.0L, 2.25L) / std::pow(11.0L, 2.75L), 1e-17L);
    // For nu = 1 the written form is sqrt(2) * 0^0 / 2^(1/2), with 0^0 taken as 1, which gives
    // exactly 1.
    EXPECT_EQ(distrib::tT_distribution(1.0L).RatioBound, 1.0L);
    // ... and the same quantity through logarithms where its powers overflow (nu >= 5298); it
    // tends to sqrt(2/e).
    for (const Real nu : {4000.0L, 5298.0L, 999998.0L, 2147483646.0L}) {
        distrib::tT_distribution t(nu);
        // The allowance shrinks with nu, from 1.25e-4 at 4000 to about 2.3e-10 at the largest
        // value, so the approach to the limit is checked and not just finiteness.
        EXPECT_NEAR(t.RatioBound, 0.857763884960707L, 0.5L / nu) << static_cast<double>(nu);
    }
    distrib::tT_distribution below(5297.0L);
    distrib::tT_distribution above(5298.0L);
    // Neighbouring degrees of freedom must give nearly the same bound, so a jump between two ways
    // of computing it would show here.
    EXPECT_NEAR(below.RatioBound, above.RatioBound, 1e-7L);
}

TEST(TDistribution, RandomValuesOfTheFourMethods)
{
    distrib::Generator() = distrib::kInitialGeneratorState;
    const int count = 20000;
    for (const Real nu : {1.0L, 3.0L, 2.5L, 0.5L}) {
        distrib::tT_distribution t(nu);
        // By symmetry |x| stays within this quantile half of the time. Shares are counted instead
        // of averaging because for nu = 1 and nu = 0.5 no mean exists for an average to settle on.
        const Real q75 = t.Quantile(0.75L);  // the median of |x|
        int inside = 0;
        int negative = 0;
        for (int i = 0; i < count; ++i) {
            const Real x = t.RandomValue();
            inside += std::fabs(x) <= q75 ? 1 : 0;
            negative += x < 0.0L ? 1 : 0;
        }
        EXPECT_NEAR(static_cast<Real>(inside) / count, 0.5L, 0.015L) << static_cast<double>(nu);
        EXPECT_NEAR(static_cast<Real>(negative) / count, 0.5L, 0.015L) << static_cast<double>(nu);
    }
    // The loop relies on Quantile for its limit, so the quantile of the heaviest tail is also
    // checked against a fixed number.
    EXPECT_NEAR(distrib::tT_distribution(0.5L).Quantile(0.75L), 1.554L, 0.0005L);
}

}  // namespace
