// Work on several threads, results taken in order.
#pragma once

#include <cstddef>
#include <functional>

namespace peltaro::cli {

// Calls work(i) for every i in [0, count) on `jobs` threads (the calling thread alone when jobs
// is 1), and emit(i) on the calling thread in increasing i, each as soon as work(i) has finished.
// work must not touch what another work call touches; emit may. An exception from work is
// thrown again by RunInOrder at its emit turn, after the other threads have stopped.
void RunInOrder(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& emit);

}  // namespace peltaro::cli
