// The limit searches of an analysis, one after the other or side by side on several threads,
// with the results and errors of the searches one after the other.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "analysis/extended.h"
#include "analysis/interval_estimates.h"

namespace peltaro {

// How many threads the limit searches of one analysis may use: 1 runs them one after the other
// on the calling thread, 0 means the machine's cores. The analysis takes it from its caller: a
// program that already runs analyses on every core (the command line's jobs) keeps to one.
struct SearchThreads {
    unsigned count = 1;
};
inline constexpr SearchThreads kSequentialSearches{1};
inline constexpr SearchThreads kSearchesOnAllCores{0};

// The limit searches of several observed values with df degrees of freedom. Those of values
// large enough to repay a thread (|c| >= 100) start at construction on up to `threads` threads
// (the thread that takes the results works too); the others run when taken. Take(i) gives value
// i's pair as its two searches one after the other would, waiting for it or computing it on the
// calling thread. Take the values in order and stop at the first error: it is then the one the
// searches one after the other would meet first. Once a search has failed, every later one is
// given up; the destructor gives up and joins whatever still runs.
class NoncentralitySearches {
public:
    NoncentralitySearches(Real df, const std::vector<Real>& observed,
                          SearchThreads threads = kSequentialSearches);
    ~NoncentralitySearches();
    NoncentralitySearches(const NoncentralitySearches&) = delete;
    NoncentralitySearches& operator=(const NoncentralitySearches&) = delete;

    NoncentralityPair Take(std::size_t i);

private:
    struct Search {
        Real c = 0;
        Real p = 0;
        bool heavy = false;
        bool refusesPair = false;  // certainly ends in the refusal that ends its pair
        bool claimed = false;
        bool done = false;
        bool abandoned = false;
        Real delta = 0;
        std::exception_ptr error;
    };

    // The search `index`, its result or error recorded; an error gives up every later search.
    void Run(std::size_t index);
    // The lowest heavy search nobody has claimed (claimed now), or false; under the lock.
    bool ClaimHeavy(std::size_t& index);
    void Work();
    // The search's result once done, running it here if nobody has claimed it and helping with
    // other heavy searches while it runs elsewhere.
    const Search& Await(std::size_t index);

    Real df_;
    std::vector<Search> searches_;
    std::unique_ptr<std::atomic<bool>[]> abandon_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::vector<std::thread> workers_;
};

// The pair of one observed value (NoncentralitySearches of that one value).
NoncentralityPair FindNoncentralityPair(Real df, Real c,
                                        SearchThreads threads = kSequentialSearches);

}  // namespace peltaro
