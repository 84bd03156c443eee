// Planning a study: one exact power at a small, a middle and the largest sample, and the search
// for the controls needed where its answer is near, far out, just short of the largest sample
// searched, and beyond it. Target on the reference machine: each at most 50 ms. Last, the
// simulated power of the revised standardized test.
#include <benchmark/benchmark.h>

#include "analysis/power.h"
#include "analysis/power_simulation.h"

namespace {

void BM_ExactPower(benchmark::State& state)
{
    const auto controls = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(peltaro::ExactPower(-2.0, controls, 0.05, 1));
    }
}
BENCHMARK(BM_ExactPower)->Arg(20)->Arg(1000)->Arg(5000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ExactPowerTwoTailed(benchmark::State& state)
{
    const auto controls = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(peltaro::ExactPower(-1.5, controls, 0.05, 2));
    }
}
BENCHMARK(BM_ExactPowerTwoTailed)->Arg(20)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Arguments: delta x 1000, target x 10^6. Answers: 218; 12536; 87851; none within 100 000
// (target below the limit); none (target above the limit 0.639).
void BM_ControlsNeeded(benchmark::State& state)
{
    const double delta = static_cast<double>(state.range(0)) / 1000.0;
    const double target = static_cast<double>(state.range(1)) / 1e6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(peltaro::FindControlsNeeded(delta, target, 0.05, 1, 3));
    }
}
BENCHMARK(BM_ControlsNeeded)
    ->Args({-2500, 800000})
    ->Args({-2500, 803700})
    ->Args({-2000, 638750})
    ->Args({-2000, 638758})
    ->Args({-2000, 800000})
    ->Unit(benchmark::kMillisecond);

// The revised standardized test's simulated power with R = 100 000 replicates on two threads
// (target: at most 2 s wall-clock).
void BM_SimulatedRevisedPower(benchmark::State& state)
{
    peltaro::PowerRequest request;
    request.test = peltaro::PowerTest::RevisedStandardized;
    request.delta = -2.0;
    request.deltaY = 0.0;
    request.r = 0.6;
    request.controls = static_cast<std::int32_t>(state.range(0));
    peltaro::montecarlo::RunControl control;
    control.threads = 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            peltaro::SimulateDifferencePower(request, 100000, 1, control).rejections);
    }
}
BENCHMARK(BM_SimulatedRevisedPower)->Arg(20)->Arg(1000)->UseRealTime()->Unit(
    benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
