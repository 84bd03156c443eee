#include "montecarlo/blocks.h"

#include <algorithm>
#include <array>
#include <thread>

namespace peltaro::montecarlo {

void RunBlockTasks(const RunControl& control, const std::function<void(int block)>& task)
{
    std::array<std::exception_ptr, kBlockCount> failures{};
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        for (;;) {
            if (failed.load(std::memory_order_relaxed)) {
                return;
            }
            const int block = next.fetch_add(1, std::memory_order_relaxed);
            if (block >= kBlockCount) {
                return;
            }
            try {
                task(block);
            } catch (...) {
                failures[static_cast<std::size_t>(block)] = std::current_exception();
                failed.store(true, std::memory_order_relaxed);
            }
        }
    };
    const int threads = std::clamp(control.threads, 1, kBlockCount);
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) {
        helpers.emplace_back(work);
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

double BlockOrderedSum(const std::vector<double>& values)
{
    const auto iterations = static_cast<std::int64_t>(values.size());
    double total = 0;
    for (int block = 0; block < kBlockCount; ++block) {
        double blockSum = 0;
        for (std::int64_t i = BlockBegin(iterations, block); i < BlockBegin(iterations, block + 1);
             ++i) {
            blockSum += values[static_cast<std::size_t>(i)];
        }
        total += blockSum;
    }
    return total;
}

}  // namespace peltaro::montecarlo
