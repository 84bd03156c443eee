/*
 * Hands indices to a pool of threads through an atomic counter, while the calling thread waits for
 * them in order and emits. The vectors done and failures, guarded by one mutex, carry each outcome
 * from worker to caller.
 */
#include "cli/ordered_jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace peltaro::cli {

void RunInOrder(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& emit)
{
    // Three items with jobs = 8 start three threads; no items, or one thread, take the plain loop.
    const std::size_t threads = std::min<std::size_t>(std::max(jobs, 1U), count);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            work(i);
            emit(i);
        }
        return;
    }

    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<char> done(count, 0);
    std::vector<std::exception_ptr> failures(count);

    const auto worker = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            // After stop nobody waits for the index just claimed, so it can be dropped.
            if (i >= count || stop.load()) {
                return;
            }
            std::exception_ptr failure;
            try {
                work(i);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                done[i] = 1;
                failures[i] = failure;
            }
            finished.notify_one();
        }
    };
    // Declared after the state the workers use, so that its destructor joins them first.
    std::vector<std::jthread> pool;
    pool.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) {
        pool.emplace_back(worker);
    }

    const auto stopAll = [&] {
        stop.store(true);
        pool.clear();  // joins
    };
    try {
        for (std::size_t i = 0; i < count; ++i) {
            std::exception_ptr failure;
            {
                std::unique_lock<std::mutex> lock(mutex);
                finished.wait(lock, [&] { return done[i] != 0; });
                failure = failures[i];
            }
            if (failure) {
                std::rethrow_exception(failure);
            }
            // Emitting outside the lock lets workers record results meanwhile.
            emit(i);
        }
    } catch (...) {
        stopAll();
        throw;
    }
    stopAll();
}

}  // namespace peltaro::cli
