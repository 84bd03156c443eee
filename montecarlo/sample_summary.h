// Summaries of a Monte Carlo sample: the type-7 sample quantile with its Monte Carlo standard
// error, and the mean of per-draw values with its standard error.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace peltaro::montecarlo {

struct QuantileEstimate {
    double value = 0;  // type 7: x(j) + (h - j)(x(j+1) - x(j)), h = (M - 1) q, j = floor(h)
    double mcse = 0;   // (x(j+) - x(j-)) / 2, j+- = round(M q +- sqrt(M q (1 - q))), clamped
};

// The q-quantiles of the sample, for each q in [0, 1] of `probabilities`; x(k) is the k-th
// smallest value (from 0). The sample is reordered (partial selection, no full sort); its
// values are unchanged. The sample must not be empty.
std::vector<QuantileEstimate> SampleQuantiles(std::vector<double>& sample,
                                              std::span<const double> probabilities);

struct MeanEstimate {
    double mean = 0;  // the block-ordered sum over M
    double sd = 0;    // sample standard deviation (divisor M - 1)
    double mcse = 0;  // sd / sqrt(M)
};

// Running sums of the per-draw values of one block, added in iteration order; one cache line
// each, so that blocks on different threads do not share one.
struct alignas(64) BlockSums {
    double sum = 0;
    double sumSquares = 0;
    void Add(double x)
    {
        sum += x;
        sumSquares += x * x;
    }
};

// Mean, standard deviation and Monte Carlo error of the M per-draw values whose block sums are
// given: the block sums are added in block order. The variance is formed from the sums of
// squares, which loses nothing that matters for the values of a probability (in [0, 1]) over
// at least 10 000 draws. Needs M >= 2.
MeanEstimate MeanOfBlocks(std::span<const BlockSums> blocks, std::int64_t iterations);

}  // namespace peltaro::montecarlo
