// Non-central t distribution: reference values, identities, the search across the degrees of
// freedom and non-centralities of the analysis, and parameter handling.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stats/distrib.h"
#include "stats_test_support.h"

namespace {

using distrib::Real;
using distrib::tNon_central_t_distribution;
using stats_test::ArgumentErrorText;
using stats_test::HalfUnit;
using stats_test::Message;

// Values quoted to nine places by the series' documentation: half a unit in the ninth place.
const Real kNinePlaces = HalfUnit(9);
// Independent values (published, or numerical integration over the chi-square mixing density
// with mpmath at 40 digits): the six-term log-gamma limits the series to about 1e-10.
constexpr Real kIndependent = 2e-9L;

TEST(NonCentralT, ReferenceValuesToNinePlaces)
{
    struct Row {
        Real nu;
        Real delta;
        Real x;
        Real cdf;
        Real density;
    };
    const Row rows[] = {
        {19.0L, 2.5L, 0.0L, 0.006209665L, 0.017299280L},  // Phi(-delta); e^(-delta^2/2) t_19(0)
        {19.0L, 1.0L, 2.0L, 0.822988945L, 0.232890805L},
        {19.0L, -1.0L, -2.0L, 0.177011055L, 0.232890805L},  // reflection of the row above
        {4.0L, 0.5L, -1.5L, 0.043373563L, 0.058478956L},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "nu " << static_cast<double>(row.nu) << " delta "
                                        << static_cast<double>(row.delta));
        tNon_central_t_distribution d(row.nu, row.delta);
        EXPECT_NEAR(d.Cdf(row.x), row.cdf, kNinePlaces);
        EXPECT_NEAR(d.Density(row.x), row.density, kNinePlaces);
    }
    tNon_central_t_distribution d(19.0L, 1.0L);
    EXPECT_NEAR(d.Mean(), 1.041763949L, kNinePlaces);
    EXPECT_NEAR(d.Variance(), 1.150021992L, kNinePlaces);
}

TEST(NonCentralT, IndependentReferenceValues)
{
    struct Row {
        Real nu;
        Real delta;
        Real x;
        Real cdf;
        Real density;  // < 0: not checked
        const char* source;
        Real densityTolerance = kIndependent;
    };
    const Row rows[] = {
        {3.0L, 1.0L, 2.34L, 0.801888999613917L, -1.0L, "Benton & Krishnamoorthy 2003"},
        {5.0L, 1.0L, 1.0L, 0.48092614124210523L, 0.36232483923371862L, "mpmath"},
        {49.0L, 3.0L, 3.0L, 0.49400565017710326L, 0.37989920044811952L, "mpmath"},
        // large degrees of freedom and non-centralities: the series prefactors overflow in their
        // written form and are taken through logarithms
        // The density's upward run stops on one term |Q B| < 5e-12; with lambda = 4.5e6 the
        // terms left out, each below that, add up to some 1e-9 (relative 2e-6 at most here).
        {999998.0L, 3000.0L, 3004.6L, 0.97493863076633702L, 0.024918291739759310L, "mpmath",
         1e-8L},
        {10000.0L, -3000.0L, -2959.0L, 0.97485807936075170L, 0.0028292389282937083L, "mpmath",
         1e-8L},
        {999998.0L, 40.0L, 42.0L, 0.97720167028739085L, 0.054061222277617225L, "mpmath"},
        {100000.0L, 500.0L, 503.0L, 0.97686790589341218L, 0.036282310603187203L, "mpmath"},
        {999998.0L, -6.0L, -4.0L, 0.97724949011369868L, 0.053991708888767803L, "mpmath"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.source << ": nu " << static_cast<double>(row.nu)
                                        << " delta " << static_cast<double>(row.delta));
        tNon_central_t_distribution d(row.nu, row.delta);
        EXPECT_NEAR(d.Cdf(row.x), row.cdf, kIndependent);
        if (row.density >= 0.0L) {
            EXPECT_NEAR(d.Density(row.x), row.density, row.densityTolerance);
        }
    }
}

TEST(NonCentralT, ZeroNonCentralityIsTheCentralT)
{
    for (const Real nu : {3.0L, 19.0L, 2000.0L}) {  // 2000: the central t's normal approximation
        SCOPED_TRACE(static_cast<double>(nu));
        distrib::tT_distribution central(nu);
        for (const Real delta : {0.0L, 4e-12L, -4e-12L}) {
            tNon_central_t_distribution d(nu, delta);
            for (const Real x : {-2.5L, 0.0L, 0.7L, 3.0L}) {
                EXPECT_EQ(d.Cdf(x), central.Cdf(x));
                EXPECT_EQ(d.Density(x), central.Density(x));
            }
        }
    }
}

TEST(NonCentralT, ReflectionIdentity)
{
    for (const Real nu : {2.0L, 19.0L, 300.0L}) {
        for (const Real delta : {0.3L, 2.5L, 12.0L}) {
            tNon_central_t_distribution plus(nu, delta);
            tNon_central_t_distribution minus(nu, -delta);
            for (const Real x : {-4.0L, -0.5L, 0.0L, 1.0L, 14.0L}) {
                EXPECT_NEAR(minus.Cdf(-x), 1.0L - plus.Cdf(x), 1e-18L);
                EXPECT_EQ(minus.Density(-x), plus.Density(x));
            }
        }
    }
}

TEST(NonCentralT, DensityIsTheDerivativeOfTheDistributionFunction)
{
    const Real h = 1e-4L;
    for (const Real nu : {1.5L, 4.0L, 19.0L, 49.0L, 300.0L, 5000.0L}) {
        for (const Real delta : {-6.0L, -1.0L, 0.5L, 2.5L, 10.0L}) {
            tNon_central_t_distribution d(nu, delta);
            for (const Real x : {-3.0L, -0.5L, 0.0L, 0.7L, 2.0L, 5.0L, 12.0L}) {
                const Real slope = (d.Cdf(x + h) - d.Cdf(x - h)) / (2.0L * h);
                const Real density = d.Density(x);
                EXPECT_NEAR(slope, density, 1e-6L * std::fmax(density, 1e-3L))
                    << "nu " << static_cast<double>(nu) << " delta "
                    << static_cast<double>(delta) << " x " << static_cast<double>(x);
            }
        }
    }
}

// DensityCertainlyAtMost bounds the Density as computed: never true below it, and, for the long
// series it serves (lambda of a thousand and more), true a tenth above it within two standard
// deviations on the side of 0 of delta (where the series' terms do not cancel).
TEST(NonCentralT, DensityBoundHoldsAndIsTight)
{
    struct Row {
        Real nu;
        Real delta;
    };
    const Row rows[] = {{3.0L, 2.0L},       {19.0L, -6.0L},      {300.0L, -40.0L},
                        {19.0L, 600.0L},    {49.0L, -1000.0L},   {5298.0L, 21838.0L},
                        {5298.0L, -3000.0L}, {999998.0L, 500.0L}};
    int shown = 0;
    int asked = 0;
    for (const Row& row : rows) {
        const tNon_central_t_distribution d(row.nu, row.delta);
        const bool longSeries = row.delta * row.delta / 2.0L >= 1100.0L;
        const Real mean = d.Mean();
        const Real spread = row.nu > 2.0L ? d.StdDev() : 1.0L;
        for (int k = -6; k <= 6; ++k) {
            const Real x = mean + spread * static_cast<Real>(k) / 2.0L;
            const Real density = d.Density(x);
            SCOPED_TRACE(testing::Message() << "nu " << static_cast<double>(row.nu) << " delta "
                                            << static_cast<double>(row.delta) << " x "
                                            << static_cast<double>(x));
            EXPECT_FALSE(d.DensityCertainlyAtMost(x, density * (1.0L - 0x1p-50L)));
            EXPECT_FALSE(d.DensityCertainlyAtMost(x, -1.0L));
            if (!longSeries || x * row.delta <= 0.0L) {
                continue;
            }
            ++asked;
            if (d.DensityCertainlyAtMost(x, density * 1.1L)) {
                ++shown;
            } else if (std::abs(k) <= 4) {
                ADD_FAILURE() << "not shown a tenth above the Density within 2 standard deviations";
            }
        }
        EXPECT_FALSE(d.DensityCertainlyAtMost(0.0L, 1.0L));  // t = 0 is the Density's own case
    }
    EXPECT_GT(shown, asked * 3 / 4);
}

TEST(NonCentralT, MomentsExistence)
{
    EXPECT_FALSE(tNon_central_t_distribution(1.0L, 1.0L).HasMean());
    EXPECT_TRUE(tNon_central_t_distribution(1.5L, 1.0L).HasMean());
    EXPECT_FALSE(tNon_central_t_distribution(2.0L, 1.0L).HasVariance());
    EXPECT_TRUE(tNon_central_t_distribution(2.5L, 1.0L).HasVariance());
}

TEST(NonCentralT, MomentsForLargeDegreesOfFreedom)
{
    // mean delta (1 + 3/(4 nu) + ...), variance 1 + delta^2 / (2 nu) + ...
    tNon_central_t_distribution d(999998.0L, 3000.0L);
    EXPECT_NEAR(d.Mean(), 3000.0L * (1.0L + 3.0L / (4.0L * 999998.0L)), 1e-6L);
    EXPECT_NEAR(d.Variance(), 1.0L + 3000.0L * 3000.0L / (2.0L * 999998.0L), 1e-3L);
}

TEST(NonCentralT, ParameterChecks)
{
    EXPECT_EQ(ArgumentErrorText([] { tNon_central_t_distribution(0.0L, 1.0L); }),
              Message(1301, "0"));
    EXPECT_EQ(ArgumentErrorText([] { tNon_central_t_distribution(2147483647.0L, 1.0L); }),
              Message(1303, "2147483647"));
    EXPECT_EQ(ArgumentErrorText([] { tNon_central_t_distribution(5.0L, -2147483647.0L); }),
              Message(1305, "-2147483647"));
    EXPECT_EQ(ArgumentErrorText([] { tNon_central_t_distribution(5.0L, 2147483647.0L); }),
              Message(1303, "2147483647"));
}

TEST(NonCentralT, RejectedSetParametersLeavesThePreviousParametersInForce)
{
    tNon_central_t_distribution d(19.0L, 1.0L);
    const Real q = d.Quantile(0.975L);
    EXPECT_EQ(ArgumentErrorText([&] { d.SetParameters(0.0L, 3.0L, 0.0L); }), Message(1301, "0"));
    EXPECT_EQ(ArgumentErrorText([&] { d.SetParameters(10.0L, 2147483647.0L, 0.0L); }),
              Message(1303, "2147483647"));
    EXPECT_EQ(d.DegreesOfFreedom, 19.0L);
    EXPECT_EQ(d.NonCentrality, 1.0L);
    EXPECT_EQ(d.CentralT->DegreesOfFreedom, 19.0L);
    EXPECT_NEAR(d.Cdf(2.0L), 0.822988945L, kNinePlaces);
    EXPECT_NEAR(d.Density(2.0L), 0.232890805L, kNinePlaces);
    EXPECT_NEAR(d.Mean(), 1.041763949L, kNinePlaces);
    EXPECT_EQ(d.Quantile(0.975L), q);
    // and an accepted call takes effect
    d.SetParameters(19.0L, -1.0L, 0.0L);
    EXPECT_NEAR(d.Cdf(-2.0L), 0.177011055L, kNinePlaces);
}

TEST(NonCentralT, NonCentralityBeyondTheTermIndicesRaises1361)
{
    // delta^2/2 above 2147483647: the parameters are accepted, the functions raise
    tNon_central_t_distribution d(10.0L, 70000.0L);
    EXPECT_EQ(ArgumentErrorText([&] { d.Cdf(70000.0L); }), Message(1361));
    EXPECT_EQ(ArgumentErrorText([&] { d.Density(70000.0L); }), Message(1361));
    EXPECT_EQ(d.Cdf(3e9L), 1.0L);  // outside the support, as for every non-centrality
    EXPECT_EQ(d.Density(3e9L), 0.0L);
    EXPECT_THROW(d.Quantile(0.975L), distrib::EArgumentError);
}

TEST(NonCentralT, FarPointsStayFiniteAndEnd)
{
    // y rounds to 1 (or near it) far out in both tails
    for (const Real nu : {0.3L, 2.0L, 19.0L}) {
        for (const Real delta : {-6.0L, 0.5L, 6.0L, 40.0L}) {
            tNon_central_t_distribution d(nu, delta);
            for (const Real x : {-2.1e9L, -1e6L, 1e6L, 2.1e9L}) {
                // within the series' accuracy (log-gamma error about 1e-10) of [0, 1]
                const Real p = d.Cdf(x);
                EXPECT_GE(p, -1e-9L);
                EXPECT_LE(p, 1.0L + 1e-9L);
                EXPECT_TRUE(std::isfinite(d.Density(x)));
            }
        }
    }
}

// The inverse search across the range the analysis needs (nu = N - 1 up to 999998) ends and
// inverts the distribution function; for large nu it approaches the normal limit
// N(Mean, Variance) (x close to delta +- 1.96 for small delta^2 / nu).
TEST(NonCentralT, QuantileAcrossDegreesOfFreedomAndNonCentralities)
{
    std::vector<Real> nus = {2.0L, 3.0L, 5.0L, 19.0L, 49.0L, 200.0L, 1000.0L, 1001.0L,
                             10000.0L, 999998.0L};
    tNon_central_t_distribution d(nus.front(), 1.0L);
    for (const Real nu : nus) {
        std::vector<Real> deltas = {-40.0L, -6.0L, -1.0L, 0.0L, 0.5L, 3.0L, 40.0L};
        if (nu >= 10000.0L) {
            deltas.insert(deltas.end(), {-3000.0L, 500.0L, 3000.0L});
        }
        for (const Real delta : deltas) {
            d.SetParameters(nu, delta, 0.0L);
            for (const Real p : {0.025L, 0.975L}) {
                SCOPED_TRACE(testing::Message() << "nu " << static_cast<double>(nu) << " delta "
                                                << static_cast<double>(delta) << " p "
                                                << static_cast<double>(p));
                const Real q = d.Quantile(p);
                ASSERT_TRUE(std::isfinite(q));
                EXPECT_NEAR(d.Cdf(q), p, 1e-12L);
                if (nu >= 10000.0L) {
                    const Real z = p < 0.5L ? -1.959963984540054L : 1.959963984540054L;
                    const Real sd = d.StdDev();
                    EXPECT_NEAR(q, d.Mean() + z * sd, 0.02L * sd);
                    if (nu >= 999998.0L && std::fabs(delta) <= 40.0L) {
                        EXPECT_NEAR(q, delta + z, 0.01L);
                    }
                }
            }
        }
    }
}

TEST(NonCentralT, QuantileThroughTheInterfaceOfTheIntervalSearch)
{
    // Create(nu, 1), then SetParameters(nu, delta, 0) and Quantile for each trial delta
    tNon_central_t_distribution d(19.0L, 1.0L);
    d.SetParameters(19.0L, 1.0L, 0.0L);
    const Real upper = d.Quantile(0.975L);
    EXPECT_NEAR(d.Cdf(upper), 0.975L, 1e-12L);
    d.SetParameters(19.0L, -1.0L, 0.0L);
    EXPECT_NEAR(d.Quantile(0.025L), -upper, 1e-10L);  // reflection
}

TEST(NonCentralT, RandomValueIsTheQuantileOfAUniform)
{
    distrib::Generator() = distrib::kInitialGeneratorState;
    tNon_central_t_distribution d(19.0L, 1.0L);
    const Real x = d.RandomValue();
    distrib::Generator() = distrib::kInitialGeneratorState;
    EXPECT_EQ(x, d.Quantile(distrib::UniformRandom()));
}

}  // namespace
