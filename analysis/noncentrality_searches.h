// The two non-centrality searches of an interval, and those of several intervals, run side by
// side on the machine's cores with the results and errors of the searches one after the other.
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

namespace peltaro {

// The non-centralities of the two 95% limits for c: Lower = FindNoncentrality(df, c, 0.975) and
// Upper = FindNoncentrality(df, c, 0.025), bit for bit. An error of the first search is raised as
// it would be raised alone; an error of the second is kept in UpperError (nothing else of the
// pair is then meaningful but Lower), so that the caller raises it where the second search would
// have run.
struct NoncentralityPair {
    Real Lower = 0;
    Real Upper = 0;
    std::exception_ptr UpperError;
};

// The limit searches of several observed values with df degrees of freedom. Those of values
// large enough to repay a thread (|c| >= 100) start at construction on up to `threads` threads
// (0: the machine's cores; the thread that takes the results works too); the others run when
// taken. Take(i) gives value i's pair as its two searches one after the other would, waiting for
// it or computing it on the calling thread. Take the values in order and stop at the first error:
// it is then the one the searches one after the other would meet first. Once a search has failed,
// every later one is given up; the destructor gives up and joins whatever still runs.
class NoncentralitySearches {
public:
    NoncentralitySearches(Real df, const std::vector<Real>& observed, unsigned threads = 0);
    ~NoncentralitySearches();
    NoncentralitySearches(const NoncentralitySearches&) = delete;
    NoncentralitySearches& operator=(const NoncentralitySearches&) = delete;

    NoncentralityPair Take(std::size_t i);

private:
    struct Search {
        Real c = 0;
        Real p = 0;
        bool heavy = false;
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
NoncentralityPair FindNoncentralityPair(Real df, Real c);

}  // namespace peltaro
