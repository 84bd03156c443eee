#include "montecarlo/sample_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>


namespace peltaro::montecarlo {

namespace {

// Order statistics this close together are selected as one cluster.
constexpr std::int64_t kClusterGap = 4096;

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
    // The indices of one quantile lie within a few standard deviations of M q of each other:
    // each such cluster [a, b] is isolated by one selection over what is left of the sample and
    // one over the short side of it, and then sorted. A selection leaves everything before its
    // index no larger and everything after it no smaller, so the next cluster is searched only
    // in what follows. The order statistics found are those of a full sort.
    auto from = sample.begin();
    for (std::size_t first = 0; first < wanted.size();) {
        std::size_t last = first;
        while (last + 1 < wanted.size() && wanted[last + 1] - wanted[last] <= kClusterGap) {
            ++last;
        }
        const auto a = sample.begin() + wanted[first];
        const auto b = sample.begin() + wanted[last];
        if (a == b) {
            std::nth_element(from, a, sample.end());
        } else if (a - from < sample.end() - b) {
            std::nth_element(from, b, sample.end());
            std::nth_element(from, a, b);
            std::sort(a + 1, b);
        } else {
            std::nth_element(from, a, sample.end());
            std::nth_element(a + 1, b, sample.end());
            std::sort(a + 1, b);
        }
        from = b + 1;
        first = last + 1;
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

MeanEstimate MeanOfBlocks(std::span<const BlockSums> blocks, std::int64_t iterations)
{
    double sum = 0;
    double sumSquares = 0;
    for (const BlockSums& block : blocks) {
        sum += block.sum;
        sumSquares += block.sumSquares;
    }
    const auto m = static_cast<double>(iterations);
    MeanEstimate estimate;
    estimate.mean = sum / m;
    const double variance = (sumSquares - sum * estimate.mean) / (m - 1);
    estimate.sd = std::sqrt(std::max(0.0, variance));
    estimate.mcse = estimate.sd / std::sqrt(m);
    return estimate;
}

}  // namespace peltaro::montecarlo
