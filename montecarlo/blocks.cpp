/*
 * Helper threads and the caller claim block numbers from one shared counter, run the task on each,
 * and keep exceptions per block until all have joined.
 */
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
            // Claims ascend, so if block 5 fails, blocks 0 to 4 are already claimed and still run
            // out; the lowest failure is never skipped.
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
    // A count of 0 becomes 1 (no helpers); 40 becomes 16.
    const int threads = std::clamp(control.threads, 1, kBlockCount);
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) {
        helpers.emplace_back(work);
    }
    work();
    // The joins make the helpers' unlocked writes to `failures` visible below.
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

}  // namespace peltaro::montecarlo
