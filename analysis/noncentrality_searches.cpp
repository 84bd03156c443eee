#include "analysis/noncentrality_searches.h"

#include <cmath>
#include <system_error>

#include "analysis/quantile_comparison.h"


namespace peltaro {

namespace {

// From this size of the observed value on, a search costs a millisecond or more (the series of
// the non-central t grow with |delta|), far more than starting a thread.
constexpr Real kConcurrentSearchSize = 100;

}  // namespace

// The searches share nothing (each has its own distribution object), so they run side by side
// and give what they give one after the other.
//
// A pair whose limit search certainly doubles up to the refused non-centrality +-65536
// (CertainlyBeyond at +-32768, with the refusal then raised by the search itself at its next
// step) ends in that refusal. For c < 0 it is the lower search's, met first: the upper search is
// never taken and no thread starts it. For c > 0 it is the upper search's, raised after the lower
// limit is stored; the lower search, certainly Above at 1, makes every step at a non-centrality
// between 1 and 65536: those up to 32768 are quiet and raise nothing, and one at 65536 raises the
// same refusal. So the pair's outcome is the upper search's error: the upper search runs first
// and the lower one only if, against the bound, the upper one gives a result.
NoncentralitySearches::NoncentralitySearches(Real df, const std::vector<Real>& observed,
                                             SearchThreads searchThreads)
    : df_(df), abandon_(new std::atomic<bool>[2 * observed.size()])
{
    searches_.reserve(2 * observed.size());
    std::size_t heavy = 0;
    for (const Real c : observed) {
        const bool large = std::fabs(c) >= kConcurrentSearchSize;
        const bool refusedBelow = c < 0 && CertainlyBeyond(df, c, 0.975L, -32768.0L);
        const bool refusedAbove = c > 0 && CertainlyBeyond(df, c, 0.025L, 32768.0L)
            && CertainlyBeyond(df, c, 0.975L, 1.0L);
        for (const Real p : {0.975L, 0.025L}) {
            Search search;
            search.c = c;
            search.p = p;
            search.refusesPair = p > 0.5L ? refusedBelow : refusedAbove;
            // the search not needed by a refused pair is left to Take
            search.heavy = large && !(p > 0.5L ? refusedAbove : refusedBelow);
            searches_.push_back(search);
            abandon_[searches_.size() - 1].store(false);
            heavy += search.heavy ? 1 : 0;
        }
    }
    unsigned threads = searchThreads.count;
    if (threads == 0) {
        threads = std::max(1U, std::thread::hardware_concurrency());
    }
    // The thread that takes the results works as well.
    const std::size_t workers = std::min<std::size_t>(threads - 1, heavy);
    workers_.reserve(workers);
    for (std::size_t k = 0; k < workers; ++k) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads; Take computes what nobody else does
        }
    }
}

NoncentralitySearches::~NoncentralitySearches()
{
    for (std::size_t k = 0; k < searches_.size(); ++k) {
        abandon_[k].store(true, std::memory_order_relaxed);
    }
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void NoncentralitySearches::Run(std::size_t index)
{
    Search& search = searches_[index];
    Real delta = 0;
    std::exception_ptr error;
    bool abandoned = false;
    try {
        delta = FindNoncentralityUnless(df_, search.c, search.p, abandon_[index]);
    } catch (const SearchAbandoned&) {
        abandoned = true;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        for (std::size_t k = index + 1; k < searches_.size(); ++k) {
            abandon_[k].store(true, std::memory_order_relaxed);
        }
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        search.delta = delta;
        search.error = error;
        search.abandoned = abandoned;
        search.done = true;
    }
    finished_.notify_all();
}

bool NoncentralitySearches::ClaimHeavy(std::size_t& index)
{
    for (std::size_t k = 0; k < searches_.size(); ++k) {
        if (searches_[k].heavy && !searches_[k].claimed
            && !abandon_[k].load(std::memory_order_relaxed)) {
            searches_[k].claimed = true;
            index = k;
            return true;
        }
    }
    return false;
}

void NoncentralitySearches::Work()
{
    for (;;) {
        std::size_t index = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!ClaimHeavy(index)) {
                return;
            }
        }
        Run(index);
    }
}

const NoncentralitySearches::Search& NoncentralitySearches::Await(std::size_t index)
{
    Search& search = searches_[index];
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (search.done && !search.abandoned) {
            return search;
        }
        if (search.done) {
            // Given up after a failure before it, yet asked for: compute it after all.
            search.done = false;
            search.abandoned = false;
            abandon_[index].store(false, std::memory_order_relaxed);
            lock.unlock();
            Run(index);
            continue;
        }
        if (!search.claimed) {
            search.claimed = true;
            lock.unlock();
            Run(index);
            continue;
        }
        std::size_t other = 0;
        if (ClaimHeavy(other)) {
            lock.unlock();
            Run(other);
            continue;
        }
        finished_.wait(lock, [&search] { return search.done; });
    }
}

NoncentralityPair NoncentralitySearches::Take(std::size_t i)
{
    NoncentralityPair pair;
    if (searches_[2 * i + 1].refusesPair) {
        const Search& refusing = Await(2 * i + 1);
        if (refusing.error) {
            std::rethrow_exception(refusing.error);
        }
    }
    const Search& lower = Await(2 * i);
    if (lower.error) {
        std::rethrow_exception(lower.error);
    }
    pair.Lower = lower.delta;
    const Search& upper = Await(2 * i + 1);
    pair.Upper = upper.delta;
    pair.UpperError = upper.error;
    return pair;
}

NoncentralityPair FindNoncentralityPair(Real df, Real c, SearchThreads threads)
{
    NoncentralitySearches searches(df, {c}, threads);
    return searches.Take(0);
}

}  // namespace peltaro
