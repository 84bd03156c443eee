// The non-central t distribution against the plain transcription of its series
// (non_central_t_reference.h): Cdf, Density, Mean, StdDev and Quantile must agree bit for bit,
// since every printed digit of the interval estimates rests on their last bits. Also the
// quantiles for small degrees of freedom and non-centralities in the thousands, where the plain
// upward run of Cdf can take tens of millions of passes.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "non_central_t_reference.h"
#include "stats/distrib.h"

namespace {

using distrib::Real;
using distrib::tNon_central_t_distribution;
using stats_test::ReferenceNonCentralT;

// Points where Cdf and Density are compared: around the centre of the distribution in steps of
// half a standard deviation out to 8, the quantiles the interval search asks for, and 0.
std::vector<Real> ProbePoints(const ReferenceNonCentralT& reference, Real nu, Real delta)
{
    const Real centre = nu > 1.0L ? reference.Mean() : delta;
    const Real spread = nu > 2.0L ? reference.StdDev() : 1.0L + std::fabs(delta);
    std::vector<Real> points = {0.0L, -0.0L};
    for (int k = -16; k <= 16; ++k) {
        points.push_back(centre + spread * static_cast<Real>(k) / 2.0L);
    }
    return points;
}

void ExpectSameBits(Real nu, Real delta)
{
    SCOPED_TRACE(testing::Message() << "nu " << static_cast<double>(nu) << " delta "
                                    << static_cast<double>(delta));
    const ReferenceNonCentralT reference(nu, delta);
    // A re-parameterized object, as in the interval search, must give what a fresh one gives.
    tNon_central_t_distribution d(nu, 1.0L);
    d.SetParameters(nu, delta, 0.0L);
    if (nu > 1.0L) {
        EXPECT_EQ(d.Mean(), reference.Mean());
    }
    if (nu > 2.0L) {
        EXPECT_EQ(d.StdDev(), reference.StdDev());
    }
    // One memo over all points, as a quantile search keeps it: the weight table from the second
    // point on for long series.
    tNon_central_t_distribution::SeriesMemo memo;
    for (const Real x : ProbePoints(reference, nu, delta)) {
        const Real cdf = reference.Cdf(x);
        EXPECT_EQ(d.Cdf(x), cdf) << "Cdf at " << static_cast<double>(x);
        EXPECT_EQ(d.Cdf(x, memo), cdf) << "Cdf with the memo at " << static_cast<double>(x);
        EXPECT_EQ(d.Density(x), reference.Density(x)) << "Density at " << static_cast<double>(x);
    }
    for (const Real p : {0.025L, 0.975L}) {
        EXPECT_EQ(d.Quantile(p), reference.Quantile(p)) << "Quantile(" << static_cast<double>(p)
                                                        << ")";
    }
}

TEST(NonCentralTBits, AgreesWithThePlainSeriesAcrossTheAnalysisRange)
{
    const std::vector<Real> nus = {0.7L,   2.0L,    2.5L,    3.0L,     5.0L,
                                   19.0L,  49.0L,   200.0L,  1000.0L,  1001.0L,
                                   10000.0L, 999998.0L};
    const std::vector<Real> deltas = {-40.0L, -6.0L, -1.0L, -0.3L, 0.0L,
                                      1e-13L, 0.5L,  1.0L,  3.0L,  12.0L, 40.0L};
    for (const Real nu : nus) {
        for (const Real delta : deltas) {
            ExpectSameBits(nu, delta);
        }
    }
}

TEST(NonCentralTBits, AgreesWithThePlainSeriesForLargeNonCentralities)
{
    struct Row {
        Real nu;
        Real delta;
    };
    const Row rows[] = {
        {19.0L, 600.0L},      {19.0L, -2000.0L},     {49.0L, 1000.0L},
        {10000.0L, -3000.0L}, {100000.0L, 500.0L},   {999998.0L, 3000.0L},
        {999998.0L, -500.0L},
    };
    for (const Row& row : rows) {
        ExpectSameBits(row.nu, row.delta);
    }
}

// For nu = 19 and delta = 6000 the computed Poisson weights sum to slightly less than 1, so the
// plain upward run goes on until I_y(j + 1/2, nu/2) decays, millions of passes beyond lambda
// (some 3e7 near the 97.5th percentile). The library's Cdf stops as soon as no later term can
// change the sum; the value must be the same, also when a second evaluation at the same
// parameters reads the tabulated Poisson weights and goes on by the recurrences past their end.
TEST(NonCentralTBits, TailCutOffGivesTheValueOfTheLongPlainRun)
{
    struct Row {
        Real delta;
        Real x;
    };
    const Row rows[] = {
        {6000.0L, 6000.0L},
        {6000.0L, 8763.43L},   // near the 97.5th percentile
        {-6000.0L, -7000.0L},  // reflected
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "delta " << static_cast<double>(row.delta) << " x "
                                        << static_cast<double>(row.x));
        ReferenceNonCentralT reference(19.0L, row.delta);
        reference.passLimit = 100000000;
        const Real expected = reference.Cdf(row.x);
        EXPECT_GT(reference.lastUpwardPasses, 1000000);  // the case the cut-off is about
        const tNon_central_t_distribution d(19.0L, row.delta);
        tNon_central_t_distribution::SeriesMemo memo;
        EXPECT_EQ(d.Cdf(row.x, memo), expected);
        EXPECT_EQ(d.Cdf(row.x, memo), expected) << "with the tabulated weights";
    }
}

// Quantiles that took the search from tens of seconds to minutes (each Cdf near the percentile
// ran the upward series to j = 2 lambda). References: numerical integration of
// F(t) = Phi(-delta) + integral over z > -delta of phi(z) Q(nu/2, nu (z + delta)^2 / (2 t^2)) dz
// with mpmath at 40 digits; the six-term log-gamma limits the series to a relative 1e-9 or so.
TEST(NonCentralT, QuantileForSmallDegreesOfFreedomAndLargeNonCentralities)
{
    struct Row {
        Real delta;
        Real p;
        Real quantile;
    };
    const Row rows[] = {
        {2000.0L, 0.975L, 2921.146592650926661L},
        {6000.0L, 0.975L, 8763.430923522006606L},
        {16384.0L, 0.975L, 23930.00609150210194L},
        {-16384.0L, 0.025L, -23930.00609150210194L},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "delta " << static_cast<double>(row.delta));
        tNon_central_t_distribution d(19.0L, row.delta);
        EXPECT_NEAR(d.Quantile(row.p), row.quantile, 1e-9L * std::fabs(row.quantile));
    }
}

}  // namespace
