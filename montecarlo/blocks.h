// The block scheme of a reproducible Monte Carlo run. The M iterations are cut into 16 fixed
// blocks; block b holds iterations floor(M b / 16) ... floor(M (b + 1) / 16) - 1 and draws from a
// generator of its own, constructed from S + 0x9E3779B97F4A7C15 (b + 1) (mod 2^64) for the seed
// S. What a block draws depends on S and b alone, so the blocks may run on any number of threads
// and the run gives the same numbers with one thread or many. Sums are formed block by block in
// iteration order and then over the 16 block sums in block order, never in the order the threads
// finish.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "montecarlo/variates.h"

namespace peltaro::montecarlo {

inline constexpr int kBlockCount = 16;
// 2^64 divided by the golden ratio: consecutive blocks' generator states lie far apart.
inline constexpr std::uint64_t kBlockStateStep = 0x9E3779B97F4A7C15ULL;

// Bounds of the iteration count accepted by a run, and the defaults.
inline constexpr std::int64_t kMinIterations = 10'000;
inline constexpr std::int64_t kMaxIterations = 10'000'000;
inline constexpr std::int64_t kDefaultIterations = 1'000'000;
inline constexpr std::uint64_t kDefaultSeed = 1;

// The state that constructs block b's generator (unsigned arithmetic wraps mod 2^64).
constexpr std::uint64_t BlockState(std::uint64_t seed, int block)
{
    return seed + kBlockStateStep * static_cast<std::uint64_t>(block + 1);
}

// First iteration of block b (b = 0 ... 16; block 16 gives M).
constexpr std::int64_t BlockBegin(std::int64_t iterations, int block)
{
    return iterations * block / kBlockCount;
}

// Raised by a run whose cancel flag was set.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Monte Carlo run cancelled"; }
};

// How a run is carried out; none of it changes a result.
struct RunControl {
    int threads = 1;                             // threads working on the blocks (1 ... 16 used)
    const std::atomic<bool>* cancel = nullptr;   // when set, the run stops with Cancelled
    std::atomic<std::int64_t>* done = nullptr;   // iterations finished so far (progress display)
};

// How often a block looks at the cancel flag and reports progress.
inline constexpr std::int64_t kCheckInterval = 4096;

// Runs task(b) for b = 0 ... 15 on min(control.threads, 16) threads (the calling thread among
// them). An exception of a task stops the blocks not yet started; after every thread has ended,
// the exception of the lowest-numbered failed block is rethrown, so the outcome does not depend
// on the number of threads either.
void RunBlockTasks(const RunControl& control, const std::function<void(int block)>& task);

// Runs iterate(variates, block, i) for every iteration i = 0 ... M - 1, each block with its own
// freshly constructed generator, in iteration order within a block.
template <typename Iterate>
void RunBlocks(std::int64_t iterations, std::uint64_t seed, const RunControl& control,
               Iterate&& iterate)
{
    RunBlockTasks(control, [&](int block) {
        BlockVariates variates(BlockState(seed, block));
        const std::int64_t end = BlockBegin(iterations, block + 1);
        std::int64_t i = BlockBegin(iterations, block);
        while (i < end) {
            if (control.cancel != nullptr && control.cancel->load(std::memory_order_relaxed)) {
                throw Cancelled();
            }
            const std::int64_t stop = i + kCheckInterval < end ? i + kCheckInterval : end;
            const std::int64_t count = stop - i;
            for (; i < stop; ++i) {
                iterate(variates, block, i);
            }
            if (control.done != nullptr) {
                control.done->fetch_add(count, std::memory_order_relaxed);
            }
        }
    });
}

}  // namespace peltaro::montecarlo
