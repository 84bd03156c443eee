// Exact power, its limit, the block bound and the controls needed, against values computed
// independently by tests/analysis/power_reference.py (40-digit quadrature of the non-central t
// over its chi mixing density, quantiles from the incomplete beta function by root search).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/power.h"

namespace peltaro {
namespace {

struct DeficitCase {
    double delta;
    std::int32_t controls;
    double alpha;
    int tails;
    long double power;
};

// Both sides of the 1000-degree boundary where the library's central t turns approximate, the
// largest N accepted, both directions of delta, one and two tails, alpha = 0.5 (t = 0).
const std::vector<DeficitCase> kDeficitCases = {
    {-2.0, 20, 0.05, 1, 0.59358304493523815L},   {-2.5, 217, 0.05, 1, 0.79998901531668221L},
    {-2.5, 218, 0.05, 1, 0.80000645014308399L},  {-1.0, 3, 0.05, 1, 0.1512500074283253L},
    {-3.0, 5, 0.01, 1, 0.32474570435052346L},    {1.5, 10, 0.05, 1, 0.37359734110445813L},
    {-0.5, 50, 0.05, 2, 0.077404637747262608L},  {2.0, 30, 0.1, 2, 0.60906380858390715L},
    {-2.0, 1001, 0.05, 1, 0.63787919891792673L}, {-2.0, 1002, 0.05, 1, 0.63788007844893439L},
    {-2.0, 5000, 0.05, 1, 0.63858376205144038L}, {-2.0, 100000, 0.05, 1, 0.63875121872223574L},
    {-4.0, 40, 0.05, 1, 0.98733159715324338L},   {-1.0, 12, 0.5, 1, 0.83166581619498059L},
};

TEST(ExactPower, DeficitTestMatchesIndependentQuadrature)
{
    for (const DeficitCase& c : kDeficitCases) {
        SCOPED_TRACE(::testing::Message() << "delta " << c.delta << " N " << c.controls << " alpha "
                                        << c.alpha << " tails " << c.tails);
        EXPECT_NEAR(ExactPower(c.delta, c.controls, c.alpha, c.tails), static_cast<double>(c.power),
                    1e-10);
    }
}

TEST(ExactPower, NoDeviationGivesAlpha)
{
    for (std::int32_t n : {3, 30, 1001, 1002, 100000}) {
        EXPECT_NEAR(ExactPower(0.0, n, 0.05, 1), 0.05, 1e-12) << n;
        EXPECT_NEAR(ExactPower(0.0, n, 0.05, 2), 0.05, 1e-12) << n;
    }
}

TEST(ExactPower, UnstandardizedDifferenceTestMatchesIndependentQuadrature)
{
    struct Case {
        double deltaX, deltaY, r, sdX, sdY;
        std::int32_t controls;
        double alpha;
        int tails;
        long double power;
    };
    const std::vector<Case> cases = {
        {-2.0, 0.0, 0.5, 15.0, 12.0, 20, 0.05, 2, 0.52454041671185123L},
        {-1.0, 1.0, 0.6, 10.0, 10.0, 8, 0.05, 2, 0.44413436574787017L},
        {0.5, -2.5, -0.3, 3.0, 20.0, 4, 0.01, 2, 0.089815335838258954L},
        {-3.0, -0.5, 0.8, 1.0, 1.0, 60, 0.05, 1, 0.98712451196994568L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N " << c.controls << " r " << c.r);
        const double delta = DifferenceDelta(c.deltaX, c.deltaY, c.r, c.sdX, c.sdY);
        EXPECT_NEAR(ExactPower(delta, c.controls, c.alpha, c.tails), static_cast<double>(c.power),
                    1e-10);
    }
}

TEST(PowerLimit, MatchesTheNormalForm)
{
    struct Case {
        double delta, alpha;
        int tails;
        long double limit;
    };
    const std::vector<Case> cases = {
        {-2.0, 0.05, 1, 0.63876003131233507L},
        {-2.5, 0.05, 1, 0.80376494001549377L},
        {1.0, 0.01, 1, 0.092362248073693937L},
        {-1.5, 0.05, 2, 0.3230411597768049L},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PowerLimit(c.delta, c.alpha, c.tails), static_cast<double>(c.limit), 1e-12)
            << c.delta;
    }
    // The largest sample approaches the limit from below.
    EXPECT_LT(ExactPower(-2.0, kMaximumControls, 0.05, 1), PowerLimit(-2.0, 0.05, 1));
    EXPECT_NEAR(ExactPower(-2.0, kMaximumControls, 0.05, 1), PowerLimit(-2.0, 0.05, 1), 1e-5);
}

// The bound must hold at every N of its block; it is checked here N by N on blocks across the
// region where the curvature term matters (|delta| > 2) and where it does not.
TEST(PowerUpperBound, HoldsAtEveryNOfItsBlock)
{
    struct Block {
        double delta;
        std::int32_t first, last;
        double alpha;
        int tails;
    };
    const std::vector<Block> blocks = {
        {-2.5, 3, 40, 0.05, 1}, {-2.5, 150, 260, 0.05, 1}, {-1.0, 4, 30, 0.05, 2},
        {3.5, 5, 25, 0.01, 1},  {-6.0, 3, 12, 0.05, 2},    {-2.0, 990, 1010, 0.05, 1},
    };
    for (const Block& b : blocks) {
        const double bound = PowerUpperBound(b.delta, b.first, b.last, b.alpha, b.tails);
        for (std::int32_t n = b.first; n <= b.last; ++n) {
            EXPECT_LE(ExactPower(b.delta, n, b.alpha, b.tails), bound)
                << "delta " << b.delta << " N " << n;
        }
    }
    // A block of one is the power itself (plus the slack for rounding).
    EXPECT_NEAR(PowerUpperBound(-2.5, 218, 218, 0.05, 1), ExactPower(-2.5, 218, 0.05, 1), 2e-9);
}

TEST(ControlsNeeded, SmallestNReachingTheTarget)
{
    struct Case {
        double delta, target;
        std::int32_t expected;
        long double powerBelow;  // power at expected - 1
        long double power;       // power at expected
    };
    // Up to N = 218 the expected N is the first of a scan of every N by the reference script;
    // far out the script's powers at the answer and one below it show the crossing.
    const std::vector<Case> cases = {
        {-2.5, 0.80, 218, 0.79998901531668221L, 0.80000645014308399L},
        {2.5, 0.80, 218, 0.79998901531668221L, 0.80000645014308399L},
        {-2.0, 0.50, 7, 0.0L, 0.504680215047L},
        {-4.0, 0.95, 8, 0.0L, 0.958325724845L},
        {-3.0, 0.90, 49, 0.0L, 0.900205276123L},
        {-2.0, 0.6387, 14681, 0.638699998225516L, 0.63870000231483L},
        {-2.5, 0.8037, 12536, 0.80369999721661L, 0.803700002397709L},
        {-2.0, 0.63875, 87851, 0.638749999899183L, 0.63875000001337L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "delta " << c.delta << " target " << c.target);
        const ControlsNeeded needed = FindControlsNeeded(c.delta, c.target, 0.05, 1, 3);
        ASSERT_TRUE(needed.reachable);
        EXPECT_EQ(needed.controls, c.expected);
        EXPECT_GE(needed.power, c.target);
        EXPECT_NEAR(needed.power, static_cast<double>(c.power), 1e-10);
        if (c.powerBelow > 0) {
            EXPECT_NEAR(ExactPower(c.delta, c.expected - 1, 0.05, 1),
                        static_cast<double>(c.powerBelow), 1e-10);
        }
    }
}

TEST(ControlsNeeded, DifferenceTestStartsAtFourControls)
{
    // A deviation so large that the smallest sample already reaches the target.
    const double delta = DifferenceDelta(-6.0, 0.0, 0.5, 1.0, 1.0);
    ASSERT_GE(ExactPower(delta, 3, 0.05, 2), 0.5);
    const ControlsNeeded needed = FindControlsNeeded(delta, 0.5, 0.05, 2, 4);
    ASSERT_TRUE(needed.reachable);
    EXPECT_EQ(needed.controls, 4);
}

TEST(ControlsNeeded, UnreachableTargetReportsTheLimit)
{
    // The target 0.80 and the limit itself: no N of the search reaches either.
    for (double target : {0.80, 0.63876003131233507}) {
        const ControlsNeeded needed = FindControlsNeeded(-2.0, target, 0.05, 1, 3);
        EXPECT_FALSE(needed.reachable) << target;
        EXPECT_FALSE(needed.belowLimit) << target;
        EXPECT_NEAR(needed.limit, 0.63876003131233507, 1e-12);
        EXPECT_NEAR(needed.powerAtMaximum, 0.63875121872223574, 1e-10);
    }
}

TEST(ControlsNeeded, BelowTheLimitButBeyondTheSearch)
{
    // Power at 100 000 controls is 0.6387512; the limit 0.6387600.
    const ControlsNeeded needed = FindControlsNeeded(-2.0, 0.638758, 0.05, 1, 3);
    EXPECT_FALSE(needed.reachable);
    EXPECT_TRUE(needed.belowLimit);
    EXPECT_NEAR(needed.powerAtMaximum, 0.63875121872223574, 1e-10);
}

TEST(ValidatePowerRequest, RefusesEachBadFieldByName)
{
    const auto deficit = [] {
        PowerRequest r;
        r.delta = -2;
        r.controls = 20;
        return r;
    };
    const auto difference = [&] {
        PowerRequest r = deficit();
        r.test = PowerTest::Unstandardized;
        r.sdX = 15;
        r.sdY = 12;
        r.r = 0.5;
        return r;
    };
    EXPECT_FALSE(ValidatePowerRequest(deficit()).has_value());
    EXPECT_FALSE(ValidatePowerRequest(difference()).has_value());

    struct Case {
        PowerRequest request;
        PowerField field;
        const char* word;
    };
    std::vector<Case> cases;
    const auto add = [&](PowerRequest r, PowerField f, const char* w) {
        cases.push_back({r, f, w});
    };
    {
        PowerRequest r = deficit();
        r.alpha = 0;
        add(r, PowerField::Alpha, "alpha");
    }
    {
        PowerRequest r = deficit();
        r.alpha = 0.51;
        add(r, PowerField::Alpha, "alpha");
    }
    {
        PowerRequest r = deficit();
        r.controls = 2;
        add(r, PowerField::Controls, "controls");
    }
    {
        PowerRequest r = deficit();
        r.controls = 100001;
        add(r, PowerField::Controls, "controls");
    }
    {
        PowerRequest r = difference();
        r.controls = 3;
        add(r, PowerField::Controls, "controls");
    }
    {
        PowerRequest r = difference();
        r.r = 1;
        add(r, PowerField::Correlation, "r");
    }
    {
        PowerRequest r = difference();
        r.r = -1;
        add(r, PowerField::Correlation, "r");
    }
    {
        PowerRequest r = difference();
        r.sdY = 0;
        add(r, PowerField::SdY, "sd-y");
    }
    {
        PowerRequest r = deficit();
        r.controls.reset();
        r.target = 0;
        add(r, PowerField::Target, "target");
    }
    {
        PowerRequest r = deficit();
        r.controls.reset();
        r.target = 1;
        add(r, PowerField::Target, "target");
    }
    {
        PowerRequest r = deficit();
        r.controls.reset();
        add(r, PowerField::Controls, "controls");
    }
    {
        PowerRequest r = deficit();
        r.delta = std::nan("");
        add(r, PowerField::Delta, "delta");
    }
    {
        PowerRequest r = deficit();
        r.tails = 3;
        add(r, PowerField::Tails, "tails");
    }
    for (const Case& c : cases) {
        const auto error = ValidatePowerRequest(c.request);
        ASSERT_TRUE(error.has_value()) << c.word;
        EXPECT_EQ(error->field, c.field) << c.word;
        EXPECT_EQ(error->message.rfind(c.word, 0), 0u) << error->message;
    }
}

}  // namespace
}  // namespace peltaro
