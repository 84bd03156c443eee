#include "montecarlo/sample_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "montecarlo/blocks.h"

namespace peltaro::montecarlo {

namespace {

struct QuantileIndices {
    std::int64_t j = 0;      // floor(h)
    double fraction = 0;     // h - j
    std::int64_t lower = 0;  // j-
    std::int64_t upper = 0;  // j+
};

QuantileIndices IndicesOf(std::int64_t size, double q)
{
    QuantileIndices indices;
    const double h = static_cast<double>(size - 1) * q;
    const double floorH = std::floor(h);
    indices.j = static_cast<std::int64_t>(floorH);
    indices.fraction = h - floorH;
    const double centre = static_cast<double>(size) * q;
    const double spread = std::sqrt(static_cast<double>(size) * q * (1 - q));
    const auto clamped = [size](double position) {
        return std::clamp<std::int64_t>(std::llround(position), 0, size - 1);
    };
    indices.lower = clamped(centre - spread);
    indices.upper = clamped(centre + spread);
    return indices;
}

}  // namespace

std::vector<QuantileEstimate> SampleQuantiles(std::vector<double>& sample,
                                              std::span<const double> probabilities)
{
    const auto size = static_cast<std::int64_t>(sample.size());
    std::vector<QuantileIndices> all;
    std::vector<std::int64_t> wanted;
    for (const double q : probabilities) {
        const QuantileIndices indices = IndicesOf(size, q);
        all.push_back(indices);
        wanted.push_back(indices.j);
        wanted.push_back(std::min(indices.j + 1, size - 1));
        wanted.push_back(indices.lower);
        wanted.push_back(indices.upper);
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // Each selection leaves everything before its index no larger and everything after it no
    // smaller, so the next (larger) index is searched only in what follows.
    auto from = sample.begin();
    for (const std::int64_t k : wanted) {
        const auto at = sample.begin() + k;
        std::nth_element(from, at, sample.end());
        from = at + 1;
    }
    const auto x = [&sample](std::int64_t k) { return sample[static_cast<std::size_t>(k)]; };
    std::vector<QuantileEstimate> estimates;
    for (const QuantileIndices& indices : all) {
        QuantileEstimate estimate;
        const double low = x(indices.j);
        const double high = x(std::min(indices.j + 1, size - 1));
        estimate.value = low + indices.fraction * (high - low);
        estimate.mcse = (x(indices.upper) - x(indices.lower)) / 2;
        estimates.push_back(estimate);
    }
    return estimates;
}

MeanEstimate SampleMean(const std::vector<double>& values)
{
    const auto size = static_cast<double>(values.size());
    MeanEstimate estimate;
    estimate.mean = BlockOrderedSum(values) / size;
    std::vector<double> squares(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double deviation = values[i] - estimate.mean;
        squares[i] = deviation * deviation;
    }
    estimate.sd = std::sqrt(BlockOrderedSum(squares) / (size - 1));
    estimate.mcse = estimate.sd / std::sqrt(size);
    return estimate;
}

}  // namespace peltaro::montecarlo
