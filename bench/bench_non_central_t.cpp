// Cost of one non-central t evaluation as the interval search uses it: Cdf, Density and
// Quantile(0.975) at the parameters of a small (nu = 19, delta = 1) and a larger control sample
// with a strong effect (nu = 49, delta = -6). Targets on the reference machine: Cdf and Density
// at most 1 us each, Quantile at most 40 us. Also Quantile(0.975) for a small sample and a
// non-centrality in the thousands (nu = 19, delta = 6000), where the upward run of Cdf needs
// its tail cut-off to end in reasonable time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "stats/distrib.h"

// Every heap allocation of the program is counted, so that each benchmark can report how many
// its loop made (the evaluations are to make none).
namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// The replaced operator new takes its memory from malloc, so free is the matching release;
// GCC cannot see that through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// Reports the allocations made inside the timed loop, per iteration.
class AllocationCounter {
public:
    AllocationCounter() : start_(gAllocations.load()) {}
    void Report(benchmark::State& state) const
    {
        state.counters["allocs_per_iter"] = benchmark::Counter(
            static_cast<double>(gAllocations.load() - start_), benchmark::Counter::kAvgIterations);
    }

private:
    long start_;
};

using distrib::Real;

struct Case {
    Real nu;
    Real delta;
    Real x;  // point of Cdf and Density: near the 97.5th percentile
};

constexpr Case kCases[] = {
    {19.0L, 1.0L, 2.0L},
    {49.0L, -6.0L, -4.0L},
};

void SetLabel(benchmark::State& state, const Case& c)
{
    state.SetLabel("nu=" + std::to_string(static_cast<double>(c.nu))
                   + " delta=" + std::to_string(static_cast<double>(c.delta)));
}

// One evaluation of `operation` on the case's distribution: Cdf(x), Density(x) or
// Quantile(0.975).
template <typename Operation>
void PointEvaluation(benchmark::State& state, Real argument, Operation operation)
{
    const Case& c = kCases[state.range(0)];
    distrib::tNon_central_t_distribution d(c.nu, c.delta);
    const AllocationCounter allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(argument);
        benchmark::DoNotOptimize(operation(d, argument));
    }
    allocations.Report(state);
    SetLabel(state, c);
}

using Distribution = distrib::tNon_central_t_distribution;

// Two points in turn: the object keeps the central terms of the last point, which an interval
// search reuses but a point evaluation is not to be credited with.
void BM_NonCentralTCdf(benchmark::State& state)
{
    PointEvaluation(state, kCases[state.range(0)].x, [](const Distribution& d, Real& x) {
        static bool second = false;
        second = !second;
        return d.Cdf(second ? x + 0.001L : x);
    });
}

void BM_NonCentralTDensity(benchmark::State& state)
{
    PointEvaluation(state, kCases[state.range(0)].x,
                    [](const Distribution& d, Real& x) { return d.Density(x); });
}

void BM_NonCentralTQuantile975(benchmark::State& state)
{
    PointEvaluation(state, 0.975L, [](const Distribution& d, Real& p) { return d.Quantile(p); });
}

// One step of the interval search: re-parameterize, then the quantile.
void BM_NonCentralTSetParametersQuantile(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    distrib::tNon_central_t_distribution d(c.nu, 1.0L);
    const AllocationCounter allocations;
    for (auto _ : state) {
        d.SetParameters(c.nu, c.delta, 0.0L);
        benchmark::DoNotOptimize(d.Quantile(0.975L));
    }
    allocations.Report(state);
    SetLabel(state, c);
}

void BM_NonCentralTQuantile975LargeNonCentrality(benchmark::State& state)
{
    distrib::tNon_central_t_distribution d(19.0L, 6000.0L);
    Real p = 0.975L;
    benchmark::DoNotOptimize(d.Quantile(p));
    const AllocationCounter allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(d.Quantile(p));
    }
    allocations.Report(state);
    state.SetLabel("nu=19 delta=6000");
}

}  // namespace

BENCHMARK(BM_NonCentralTCdf)->DenseRange(0, 1);
BENCHMARK(BM_NonCentralTDensity)->DenseRange(0, 1);
BENCHMARK(BM_NonCentralTQuantile975)->DenseRange(0, 1);
BENCHMARK(BM_NonCentralTSetParametersQuantile)->DenseRange(0, 1);
BENCHMARK(BM_NonCentralTQuantile975LargeNonCentrality)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
