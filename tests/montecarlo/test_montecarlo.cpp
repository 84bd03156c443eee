// The Monte Carlo engine: the block scheme, the variates, and the sample summaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "montecarlo/blocks.h"
#include "montecarlo/sample_summary.h"
#include "montecarlo/variates.h"

namespace peltaro::montecarlo {
namespace {

TEST(Blocks, SixteenContiguousBlocksCoverEveryIteration)
{
    // 10'000 splits evenly into 625 per block, while 10'007 leaves 7 over, so seven of the sixteen
    // blocks hold 626 iterations.
    for (const std::int64_t m : {std::int64_t{10'000}, std::int64_t{10'007}, kMaxIterations}) {
        EXPECT_EQ(BlockBegin(m, 0), 0);
        EXPECT_EQ(BlockBegin(m, kBlockCount), m);
        for (int b = 0; b < kBlockCount; ++b) {
            // A block ends where the next begins, so gaps and overlaps cannot occur; only the
            // balance of the sizes needs checking.
            const std::int64_t size = BlockBegin(m, b + 1) - BlockBegin(m, b);
            EXPECT_GE(size, m / kBlockCount);
            EXPECT_LE(size, m / kBlockCount + 1);
        }
    }
    // floor(10007 b / 16): block 1 is 0 ... 624, block 2 starts at 1250.
    EXPECT_EQ(BlockBegin(10'007, 1), 625);
    EXPECT_EQ(BlockBegin(10'007, 2), 1250);
}

// The state is seed + (block + 1) * constant in unsigned 64-bit arithmetic, where overflow is well
// defined. The largest seed acts as -1, so block 0 gets the constant minus 1, ending in 14 instead
// of 15.
TEST(Blocks, GeneratorStateWrapsModulo2To64)
{
    EXPECT_EQ(BlockState(1, 0), 0x9E3779B97F4A7C16ULL);
    EXPECT_EQ(BlockState(1, 15), 1 + 16 * 0x9E3779B97F4A7C15ULL);
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(BlockState(top, 0), 0x9E3779B97F4A7C14ULL);
}

// Each iteration's value from its block's generator: the same with 1, 2 and 8 threads.
std::vector<double> Draws(int threads)
{
    // 20'011 is no multiple of 16, so the blocks differ in size here too.
    const std::int64_t m = 20'011;
    std::vector<double> values(static_cast<std::size_t>(m));
    RunControl control;
    control.threads = threads;
    // Each iteration writes only its own element, so the threads need no lock. Normal keeps the
    // second value of a pair for its next call, so a value depends on the earlier draws of its
    // block, and a generator shared between blocks would change the results.
    RunBlocks(m, 42, control, [&](BlockVariates& variates, int, std::int64_t i) {
        values[static_cast<std::size_t>(i)] = variates.Gamma(0.7) + variates.Normal();
    });
    return values;
}

TEST(Blocks, ResultsDoNotDependOnTheThreadCount)
{
    // The vectors are compared exactly, so a difference in the last bit of one value fails the
    // test.
    const std::vector<double> one = Draws(1);
    EXPECT_EQ(Draws(2), one);
    EXPECT_EQ(Draws(8), one);
}

TEST(Blocks, FirstDrawOfABlockComesFromItsOwnGenerator)
{
    std::vector<double> first(kBlockCount);
    RunControl control;
    control.threads = 3;
    RunBlocks(kBlockCount * 10, 7, control, [&](BlockVariates& variates, int block, std::int64_t i) {
        // Every iteration draws, but only the first of each block is stored: with 160 iterations,
        // block b begins at 10 b.
        const double u = variates.Uniform();
        if (i == BlockBegin(kBlockCount * 10, block)) {
            first[static_cast<std::size_t>(block)] = u;
        }
    });
    for (int b = 0; b < kBlockCount; ++b) {
        // The seeding rule is written out again here instead of calling BlockState, so a change to
        // the engine or to its seeding shows up.
        std::mt19937_64 engine(7 + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(b + 1));
        // The top 53 bits plus one half, divided by 2 to the 53rd; the half keeps the result from
        // being 0, the smallest being 2 to the -54th.
        const double expected = (static_cast<double>(engine() >> 11) + 0.5) / 9007199254740992.0;
        EXPECT_EQ(first[static_cast<std::size_t>(b)], expected) << "block " << b;
    }
}

TEST(Blocks, TheLowestFailedBlockIsReportedWhateverTheThreads)
{
    for (const int threads : {1, 2, 8}) {
        RunControl control;
        control.threads = threads;
        try {
            RunBlockTasks(control, [](int block) {
                // With several threads block 9 may fail before block 5, so the first failure in
                // time is not necessarily the one to report.
                if (block == 5 || block == 9) {
                    throw std::runtime_error("block " + std::to_string(block));
                }
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "block 5");
        }
    }
}

TEST(Blocks, ACancelledRunStopsAndProgressCountsIterations)
{
    std::atomic<bool> cancel{false};
    std::atomic<std::int64_t> done{0};
    RunControl control;
    control.threads = 2;
    control.cancel = &cancel;
    control.done = &done;
    RunBlocks(50'000, 1, control, [](BlockVariates&, int, std::int64_t) {});
    EXPECT_EQ(done.load(), 50'000);
    // The flag is set before the second run starts, so that run must notice it by itself and throw
    // instead of returning normally.
    cancel = true;
    EXPECT_THROW(RunBlocks(50'000, 1, control, [](BlockVariates&, int, std::int64_t) {}),
                 Cancelled);
}

TEST(Variates, NormalPairsShareOnePolarDraw)
{
    BlockVariates pair(3);
    const double first = pair.Normal();
    // The second call must return the stored partner, v * f, without drawing new uniforms.
    const double second = pair.Normal();
    // The same two uniforms, redone by hand.
    BlockVariates uniforms(3);
    double u = 0;
    double v = 0;
    double s = 0;
    // Points outside the unit circle are rejected, and so is the origin, where log(s) / s has no
    // finite value. The order u, then v, matters because the results are compared exactly.
    do {
        u = 2 * uniforms.Uniform() - 1;
        v = 2 * uniforms.Uniform() - 1;
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    const double f = std::sqrt(-2 * std::log(s) / s);
    EXPECT_EQ(first, u * f);
    EXPECT_EQ(second, v * f);
}

// Mean and variance of 400 000 draws against the distribution's, within 5 standard errors (the
// draws are fixed by the seed, so this either always passes or always fails).
struct MomentCase {
    // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
    // underscores: hence gamma_0_3 for 0.3.
    const char* name;
    double shape;  // Gamma(shape); 0 for the standard normal
    double mean;
    double variance;
};

class VariateMoments : public ::testing::TestWithParam<MomentCase> {};

TEST_P(VariateMoments, MatchTheDistribution)
{
    const MomentCase c = GetParam();
    BlockVariates variates(2026);
    const int n = 400'000;
    double sum = 0;
    double sumSquares = 0;
    double fourth = 0;
    for (int i = 0; i < n; ++i) {
        const double x = c.shape == 0 ? variates.Normal() : variates.Gamma(c.shape);
        EXPECT_TRUE(c.shape == 0 || x > 0);
        sum += x;
        sumSquares += x * x;
        // Fourth power of the distance from the distribution's own mean, needed below for the
        // standard error of the variance.
        fourth += (x - c.mean) * (x - c.mean) * (x - c.mean) * (x - c.mean);
    }
    const double mean = sum / n;
    const double variance = sumSquares / n - mean * mean;
    EXPECT_NEAR(mean, c.mean, 5 * std::sqrt(c.variance / n));
    // The variance of a sample variance is about (fourth central moment - variance squared) / n.
    // For the normal that is (3 - 1) / 400 000, a standard error of about 0.0022 and a tolerance
    // of about 0.011.
    const double varianceSe = std::sqrt((fourth / n - c.variance * c.variance) / n);
    EXPECT_NEAR(variance, c.variance, 5 * varianceSe);
}

// A gamma variable of unit scale has mean and variance both equal to its shape. The shapes lie
// below, at and above 1, where the density goes from unbounded at 0 to having a peak.
INSTANTIATE_TEST_SUITE_P(
    Variates, VariateMoments,
    ::testing::Values(MomentCase{"normal", 0, 0, 1}, MomentCase{"gamma_0_3", 0.3, 0.3, 0.3},
                      MomentCase{"gamma_half", 0.5, 0.5, 0.5}, MomentCase{"gamma_1", 1, 1, 1},
                      MomentCase{"gamma_9_5", 9.5, 9.5, 9.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Variates, PhiIsAccurateInBothTails)
{
    EXPECT_EQ(Phi(0), 0.5);
    EXPECT_NEAR(Phi(1.959963984540054), 0.975, 1e-16);
    // The tolerance is tighter than for the upper tail because doubles are denser near 0.025; a
    // result formed as 1 - 0.975 could lose these digits.
    EXPECT_NEAR(Phi(-1.959963984540054), 0.025, 1e-17);
    // Far in the lower tail: no cancellation (Phi(-10) = 7.6198530241605e-24).
    EXPECT_NEAR(Phi(-10) / 7.6198530241604696e-24, 1, 1e-13);
}

// Type-7 quantiles against a full sort, and the quantile's Monte Carlo error from the same
// order statistics.
TEST(SampleSummary, QuantilesMatchAFullSort)
{
    BlockVariates variates(11);
    std::vector<double> sample(10'001);
    for (double& x : sample) {
        x = variates.Normal();
    }
    // Sorting a copy leaves the draws unsorted for SampleQuantiles.
    std::vector<double> sorted = sample;
    std::sort(sorted.begin(), sorted.end());
    // The probabilities are out of order on purpose of the check: estimates[i] must belong to
    // qs[i]. 0 and 1 reach the ends of the sample.
    const std::vector<double> qs = {0.025, 0.5, 0.975, 0.0, 1.0, 0.3};
    const std::vector<QuantileEstimate> estimates = SampleQuantiles(sample, qs);
    const auto size = static_cast<double>(sorted.size());
    for (std::size_t i = 0; i < qs.size(); ++i) {
        const double q = qs[i];
        // With 10 001 values, h is a whole index for these q, such as 3000 for 0.3; the
        // interpolation between neighbours is exercised by the five values further down.
        const double h = (size - 1) * q;
        const auto j = static_cast<std::size_t>(std::floor(h));
        // At q = 1, j is already the last index, so j + 1 must be held back.
        const double upperValue = sorted[std::min(j + 1, sorted.size() - 1)];
        EXPECT_DOUBLE_EQ(estimates[i].value, sorted[j] + (h - std::floor(h)) * (upperValue - sorted[j]))
            << "q = " << q;
        // Binomial standard deviation of the number of values below the quantile. For q = 0.5 it
        // is about 50, so the error is half the distance between the sorted values at indices 4950
        // and 5051.
        const double spread = std::sqrt(size * q * (1 - q));
        const auto clampIndex = [&](double x) {
            // At q = 1 the index 10 001 is clamped to 10 000; both ends then coincide and the
            // error is 0, as it is at q = 0.
            return static_cast<std::size_t>(std::clamp<long long>(std::llround(x), 0, 10'000));
        };
        EXPECT_EQ(estimates[i].mcse,
                  (sorted[clampIndex(size * q + spread)] - sorted[clampIndex(size * q - spread)]) / 2)
            << "q = " << q;
    }
    // A small sample by hand: h = 4 * 0.1 = 0.4 between 1 and 2.
    std::vector<double> five = {5, 3, 1, 4, 2};
    const std::vector<double> tenth = {0.1};
    EXPECT_DOUBLE_EQ(SampleQuantiles(five, tenth)[0].value, 1.4);
}

TEST(SampleSummary, MeanAndItsStandardErrorFromBlockSums)
{
    // 32 values 0, 1, 0, 1, ... spread over the 16 blocks, two each.
    std::array<BlockSums, kBlockCount> blocks{};
    for (int i = 0; i < 32; ++i) {
        // Every block gets one 0 and one 1, so all block means equal 0.5; the spread must come
        // from the single values, not from the block means.
        blocks[static_cast<std::size_t>(i / 2)].Add(static_cast<double>(i % 2));
    }
    const MeanEstimate estimate = MeanOfBlocks(blocks, 32);
    EXPECT_EQ(estimate.mean, 0.5);
    // Each value is 0.5 from the mean, so the squares sum to 32 * 0.25 = 8, divided by n - 1 = 31.
    EXPECT_DOUBLE_EQ(estimate.sd, std::sqrt(8.0 / 31.0));
    EXPECT_DOUBLE_EQ(estimate.mcse, std::sqrt(8.0 / 31.0) / std::sqrt(32.0));
}

}  // namespace
}  // namespace peltaro::montecarlo
