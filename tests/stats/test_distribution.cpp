// The base classes: parameter checks, support, Cdf and IntervalProbability, StdDev and the
// generic inverse distribution function.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stats/distrib.h"
#include "stats_test_support.h"

namespace {

using distrib::Real;
using stats_test::ArgumentErrorText;
using stats_test::Message;

// Standard logistic distribution with switchable HasMean/HasVariance; records where Cdf is
// evaluated, so that the starting bracket of the search can be seen.
class ProbeDistribution : public distrib::tContinuous_distribution {
public:
    ProbeDistribution(Real location, bool hasMean, bool hasVariance)
        : hasMean_(hasMean), hasVariance_(hasVariance)
    {
        // The count and the table entry come before SetParameters, which checks the location
        // against the exclusive bounds -100 and 100. Called from this constructor, it runs the
        // override of this class.
        ParameterCount = 1;
        Parameters[1] = distrib::ParameterRecord{location, false, -100.0L, 100.0L};
        SetParameters(location, 0.0L, 0.0L);
    }
    bool SetParameters(Real p1, Real p2, Real p3) override
    {
        // The base call comes first: if it raises, location_ keeps its previous value.
        const bool result = tContinuous_distribution::SetParameters(p1, p2, p3);
        location_ = p1;
        return result;
    }
    Real Density(Real x) const override
    {
        const Real e = std::exp(-(x - location_));
        return e / ((1.0L + e) * (1.0L + e));
    }
    Real Cdf(Real x) const override
    {
        // Points are stored in the order of evaluation, so the front one is the first the search
        // asked for. Cdf is const, hence the mutable vector.
        probes.push_back(x);
        return 1.0L / (1.0L + std::exp(-(x - location_)));
    }
    bool HasMean() const override { return hasMean_; }
    bool HasVariance() const override { return hasVariance_; }
    // Mean and Variance answer even when the switches say they do not exist. A caller that skips
    // HasMean or HasVariance thus gets a plausible number, and the tests can notice it.
    Real Mean() const override { return location_; }
    Real Variance() const override { return 3.289868133696453L; }  // pi^2 / 3

    mutable std::vector<Real> probes;

private:
    Real location_ = 0;
    bool hasMean_;
    bool hasVariance_;
};

// Uniform distribution on [0, 10] that answers IntervalProbability only: Cdf is the base one.
class IntervalOnlyUniform : public distrib::tContinuous_distribution {
public:
    IntervalOnlyUniform()
    {
        ParameterCount = 0;
        SetParameters(0.0L, 0.0L, 0.0L);
    }
    bool SetParameters(Real p1, Real p2, Real p3) override
    {
        const bool result = tContinuous_distribution::SetParameters(p1, p2, p3);
        // The limits are set after the base call, so nothing the base does to the support can
        // replace them.
        SupportLower = 0.0L;
        SupportUpper = 10.0L;
        return result;
    }
    Real Density(Real x) const override { return InSupport(x) ? 0.1L : 0.0L; }
    Real IntervalProbability(Real a, Real b) const override
    {
        // The interval is cut to the support first: from far below up to 2.5 becomes [0, 2.5] and
        // gives 0.25. An interval that is reversed or wholly outside ends with b <= a and gives 0.
        a = std::fmax(a, SupportLower);
        b = std::fmin(b, SupportUpper);
        return b > a ? (b - a) / 10.0L : 0.0L;
    }
    Real Mean() const override { return 5.0L; }
    Real Variance() const override { return 100.0L / 12.0L; }
};

// A distribution function that never reaches 0.6: no point of the support has Cdf(x) = 0.9.
class DefectiveDistribution : public distrib::tContinuous_distribution {
public:
    DefectiveDistribution()
    {
        ParameterCount = 0;
        SetParameters(0.0L, 0.0L, 0.0L);
    }
    Real Density(Real x) const override { return 0.6L * std::exp(-x) / std::pow(1.0L + std::exp(-x), 2.0L); }
    // The logistic function scaled by 0.6, so it still increases everywhere but levels off at 0.6
    // instead of 1.
    Real Cdf(Real x) const override { return 0.6L / (1.0L + std::exp(-x)); }
    Real Mean() const override { return 0.0L; }
    Real Variance() const override { return 1.0L; }
};

TEST(DistributionBase, QuantileAtTheEndsNeedsNoSearch)
{
    distrib::tNormal_distribution normal(0.0L, 1.0L);
    EXPECT_EQ(normal.Quantile(0.0L), -2147483647.0L);
    EXPECT_EQ(normal.Quantile(1.0L), 2147483647.0L);
    // A probability this close to 0 or 1 is treated as the end itself: the true quantile is only
    // about -7.03. Since 1e-10 is still searched for in the tests below, the cut lies between the
    // two.
    EXPECT_EQ(normal.Quantile(1e-12L), -2147483647.0L);
    EXPECT_EQ(normal.Quantile(1.0L - 1e-12L), 2147483647.0L);
    distrib::tGamma_distribution gamma(2.0L, 1.0L);
    EXPECT_EQ(gamma.Quantile(0.0L), 0.0L);
}

TEST(DistributionBase, QuantileRejectsProbabilitiesOutsideTheUnitInterval)
{
    distrib::tNormal_distribution normal(0.0L, 1.0L);
    // The message carries the bound that was crossed, 0 or 1, and not the probability passed in.
    EXPECT_EQ(ArgumentErrorText([&] { normal.Quantile(-0.01L); }), Message(1302, "0"));
    EXPECT_EQ(ArgumentErrorText([&] { normal.Quantile(1.5L); }), Message(1315, "1"));
}

TEST(DistributionBase, QuantileInvertsTheDistributionFunction)
{
    distrib::tNormal_distribution normal(0.0L, 1.0L);
    EXPECT_EQ(normal.Quantile(0.5L), 0.0L);  // the first probe is 0, where Cdf is exactly 1/2
    for (const Real p : {1e-10L, 0.001L, 0.025L, 0.3L, 0.7L, 0.975L, 0.999999L}) {
        const Real x = normal.Quantile(p);
        // An error dx in the quantile changes Cdf by about Density(x) * dx, so this asks for x to
        // within 1e-11. At p = 0.975 the density is 0.058 and the allowance 5.8e-13. The added
        // 1e-18 leaves room for rounding where the density is tiny.
        EXPECT_LE(std::fabs(normal.Cdf(x) - p), 1e-11L * normal.Density(x) + 1e-18L)
            << static_cast<double>(p);
    }
}

TEST(DistributionBase, SearchStartsAtTheCentrePlusOrMinusTwoStandardDeviationsOrEight)
{
    // Twice the logistic standard deviation, about 3.63, so the first row expects its first probe
    // near 6.63.
    const Real sd2 = 2.0L * std::sqrt(3.289868133696453L);
    struct Row {
        Real location;
        bool hasMean;
        bool hasVariance;
        Real firstProbe;  // the upper end of the starting bracket, c + w
    };
    const Row rows[] = {
        {3.0L, true, true, 3.0L + sd2},
        {3.0L, true, false, 11.0L},  // no variance: half-width 8
        {3.0L, false, true, sd2},    // no mean: the middle of the support, 0
        {3.0L, false, false, 8.0L},
    };
    for (const Row& row : rows) {
        // A new object for each row starts with an empty record, so front() belongs to this search
        // alone.
        ProbeDistribution probe(row.location, row.hasMean, row.hasVariance);
        const Real x = probe.Quantile(0.8L);
        ASSERT_FALSE(probe.probes.empty());
        EXPECT_NEAR(probe.probes.front(), row.firstProbe, 1e-15L);
        // The logistic quantile is location + ln(p / (1 - p)), and 0.8 / 0.2 = 4. It must come out
        // the same wherever the search began.
        EXPECT_NEAR(x, row.location + std::log(4.0L), 1e-10L);
    }
}

TEST(DistributionBase, SearchWidensDownwardAndUpward)
{
    distrib::tNormal_distribution normal(0.0L, 1.0L);
    // The bracket starts at -2 to 2, so both of these quantiles lie outside it and are reached
    // only by widening, once in each direction.
    EXPECT_NEAR(normal.Quantile(1e-10L), -6.361340902404056L, 1e-9L);
    EXPECT_NEAR(normal.Quantile(1.0L - 1e-10L), 6.361340902404056L, 1e-9L);
    // Without mean and variance the bracket is -8 to 8, while the quantile sought is about -20.7.
    ProbeDistribution far(0.0L, false, false);
    EXPECT_NEAR(far.Quantile(1e-9L), std::log(1e-9L / (1.0L - 1e-9L)), 1e-8L);
}

TEST(DistributionBase, QuantileEndsWhenTheSupportEndsBeforeTheQuantile)
{
    // Regression: the upward and downward widenings stop at the end of the support. Before, a
    // quantile beyond the support (a heavy tail cut at 2147483647, or a defective Cdf) kept the
    // bracket there for ever.
    DefectiveDistribution defective;
    // No x gives 0.9 here, so the search has to return a point within 1 of the upper end of the
    // support instead of raising or running on.
    EXPECT_GE(defective.Quantile(0.9L), 2147483646.0L);
    distrib::tT_distribution t(0.5L);  // Cdf(2147483647) = 1 - 6.9e-6
    // The probability sought leaves 1e-6 above it, less than the 6.9e-6 still missing at the end
    // of the support, so the true quantile lies beyond that end. The next line is its mirror
    // image.
    EXPECT_GE(t.Quantile(0.999999L), 2147483646.0L);
    EXPECT_LE(t.Quantile(0.000001L), -2147483646.0L);
    // also reachable through RandomValue, which is Quantile(UniformRandom())
    distrib::tNon_central_t_distribution nct(0.5L, 0.3L);
    EXPECT_GE(nct.Quantile(0.999999L), 2147483646.0L);
}

TEST(DistributionBase, CdfOfTheBaseGoesThroughIntervalProbability)
{
    IntervalOnlyUniform uniform;
    EXPECT_EQ(uniform.Cdf(-1.0L), 0.0L);
    EXPECT_EQ(uniform.Cdf(10.0L), 1.0L);
    EXPECT_EQ(uniform.Cdf(11.0L), 1.0L);
    EXPECT_NEAR(uniform.Cdf(2.5L), 0.25L, 1e-18L);
    // Quantile works for a class that supplies only IntervalProbability, because the base Cdf it
    // calls is built on that.
    EXPECT_NEAR(uniform.Quantile(0.3L), 3.0L, 1e-11L);
}

TEST(DistributionBase, IntervalProbability)
{
    distrib::tNormal_distribution normal(0.0L, 1.0L);
    EXPECT_EQ(normal.IntervalProbability(1.0L, -1.0L), 0.0L);  // a > b
    // An end beyond the support contributes exactly 0 or 1, so the result must equal the remaining
    // Cdf term to the last bit. The upper end 2147483647 itself already counts as 1.
    EXPECT_EQ(normal.IntervalProbability(-3e9L, 0.0L), normal.Cdf(0.0L));
    EXPECT_EQ(normal.IntervalProbability(1.0L, 3e9L), 1.0L - normal.Cdf(1.0L));
    EXPECT_EQ(normal.IntervalProbability(1.0L, 2147483647.0L), 1.0L - normal.Cdf(1.0L));
    EXPECT_NEAR(normal.IntervalProbability(-1.96L, 1.96L), 0.9500042097L, 1e-10L);
}

TEST(DistributionBase, SupportAndCdfOutsideIt)
{
    distrib::tNormal_distribution normal(0.0L, 1.0L);
    // The ends of the support belong to it, unlike the parameter bounds, where the same number is
    // refused.
    EXPECT_TRUE(normal.InSupport(-2147483647.0L));
    EXPECT_TRUE(normal.InSupport(2147483647.0L));
    EXPECT_FALSE(normal.InSupport(3e9L));
    EXPECT_EQ(normal.Cdf(-3e9L), 0.0L);
    EXPECT_EQ(normal.Cdf(3e9L), 1.0L);
    EXPECT_EQ(normal.PointProbability(0.0L), 0.0L);
}

TEST(DistributionBase, BoundsAreExclusive)
{
    EXPECT_EQ(ArgumentErrorText([] { distrib::tNormal_distribution(-2147483647.0L, 1.0L); }),
              Message(1301, "-2147483647"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::tNormal_distribution(2147483647.0L, 1.0L); }),
              Message(1303, "2147483647"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::tNormal_distribution(0.0L, 0.0L); }),
              Message(1305, "0"));
    EXPECT_EQ(ArgumentErrorText([] { distrib::tNormal_distribution(0.0L, 2147483647.0L); }),
              Message(1303, "2147483647"));
    // One step inside the limits is accepted for both parameters; the empty text means that no
    // error was raised.
    EXPECT_EQ(ArgumentErrorText([] { distrib::tNormal_distribution(-2147483646.0L, 2147483646.0L); }),
              "");
}

TEST(DistributionBase, FailedSetParametersStoresTheValuesButSkipsTheRest)
{
    distrib::tNormal_distribution normal(1.0L, 4.0L);
    // The variance -1 is what raises, yet all three values have been stored by then, even the
    // third, which this distribution does not use. Code that reads Parameters after a failure sees
    // the rejected values.
    EXPECT_THROW(normal.SetParameters(5.0L, -1.0L, 7.0L), distrib::EArgumentError);
    // the table holds the new values ...
    EXPECT_EQ(normal.Parameters[1].Value, 5.0L);
    EXPECT_EQ(normal.Parameters[2].Value, -1.0L);
    EXPECT_EQ(normal.Parameters[3].Value, 7.0L);
    // ... while the class's own fields keep the last accepted ones
    EXPECT_EQ(normal.Mean(), 1.0L);
    EXPECT_EQ(normal.Variance(), 4.0L);
    // The point is 1.96 standard deviations above the old mean, using the old deviation 2, so Cdf
    // must still work with the accepted pair 1 and 4.
    EXPECT_NEAR(normal.Cdf(1.0L + 2.0L * 1.96L), 0.9750021049L, 1e-10L);
}

TEST(DistributionBase, StdDevNeedsAVariance)
{
    distrib::tT_distribution t2(2.0L);
    EXPECT_EQ(ArgumentErrorText([&] { t2.StdDev(); }), Message(1363));
    distrib::tT_distribution t4(4.0L);
    EXPECT_EQ(t4.StdDev(), std::sqrt(t4.Variance()));
    ProbeDistribution probe(0.0L, true, false);
    // The probe's Variance would return 3.29, so this error can only come from StdDev consulting
    // HasVariance first.
    EXPECT_EQ(ArgumentErrorText([&] { probe.StdDev(); }), Message(1363));
}

TEST(DistributionBase, DestroyingThroughTheRootReleasesOwnedDistributions)
{
    // run under AddressSanitizer: a leak of the owned generators or central t would be reported
    std::unique_ptr<distrib::tDistribution> d =
        std::make_unique<distrib::tNon_central_t_distribution>(19.0L, 1.0L);
    EXPECT_NEAR(d->Cdf(2.0L), 0.822988945L, 5e-10L);
    // The deletion goes through a pointer to the root class, so it reaches the derived destructor,
    // and with it the owned objects, only if the root's destructor is virtual.
    d.reset();
}

}  // namespace
