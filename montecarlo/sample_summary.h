// Summaries of a Monte Carlo sample: the type-7 sample quantile with its Monte Carlo standard
// error, and the mean of per-draw values with its standard error.
#pragma once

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
    double sd = 0;    // sample standard deviation (divisor M - 1), from the deviations
    double mcse = 0;  // sd / sqrt(M)
};

// Mean, standard deviation and Monte Carlo error of per-draw values; both sums are formed block
// by block in iteration order, so they do not depend on how the draws were computed. Needs at
// least two values.
MeanEstimate SampleMean(const std::vector<double>& values);

}  // namespace peltaro::montecarlo
