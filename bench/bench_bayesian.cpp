// The Bayesian method on the example worksheet: a full Bayesian analysis (the deficit on X and
// on Y, then the discrepancy with the calibrated prior; a million iterations each) on two
// threads and on one, and each of its three Monte Carlo runs alone. Time is the wall-clock time
// of one analysis, CPU the whole process's.
#include <benchmark/benchmark.h>

#include "analysis/bayesian_tests.h"

namespace {

// The values are positional, so they must keep step with the order in which CaseRecord takes them.
const peltaro::CaseRecord kExample{100, 15, 98, 12, 0.6, 20, 80, 95};

// Iterations and seed are fixed here so that every benchmark asks for the same work and timings
// can be compared between runs.
peltaro::BayesSettings Settings(peltaro::BayesPrior prior)
{
    peltaro::BayesSettings settings;
    settings.Prior = prior;
    settings.Iterations = 1'000'000;
    settings.Seed = 1;
    return settings;
}

// The thread count is the benchmark's Arg, so Arg(2) and Arg(1) below run the same body with two
// threads and with one.
peltaro::montecarlo::RunControl Threads(benchmark::State& state)
{
    peltaro::montecarlo::RunControl control;
    control.threads = static_cast<int>(state.range(0));
    return control;
}

void BM_FullBayesianAnalysis(benchmark::State& state)
{
    const peltaro::BayesSettings settings = Settings(peltaro::BayesPrior::Calibrated);
    const peltaro::montecarlo::RunControl control = Threads(state);
    // Settings and control are built before the loop, so only the analysis is timed. DoNotOptimize
    // keeps the compiler from dropping a result that nothing reads.
    for (auto _ : state) {
        benchmark::DoNotOptimize(peltaro::ComputeBayesianAnalysis(
            kExample, peltaro::TestChoice::RevisedStandardized, {}, settings, control));
    }
}

void BM_StandardPriorAnalysis(benchmark::State& state)
{
    const peltaro::BayesSettings settings = Settings(peltaro::BayesPrior::Standard);
    const peltaro::montecarlo::RunControl control = Threads(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(peltaro::ComputeBayesianAnalysis(
            kExample, peltaro::TestChoice::RevisedStandardized, {}, settings, control));
    }
}

// Derives the model from the example case: variances 15 * 15 = 225 and 12 * 12 = 144, covariance
// 15 * 0.6 * 12 = 108. Both tasks' entries are filled whatever the task count is.
peltaro::ConditionalModel ExampleModel(int tasks)
{
    peltaro::ConditionalModel model;
    model.TaskCount = tasks;
    model.SampleSize = kExample.SampleSize;
    model.Predicted = {kExample.MeanX, kExample.MeanY};
    model.Variance = {kExample.SdX * kExample.SdX, kExample.SdY * kExample.SdY};
    model.Sd = {kExample.SdX, kExample.SdY};
    model.Covariance = kExample.SdX * kExample.CorrXY * kExample.SdY;
    // 1.0 forces a floating-point division, giving 1 / 20 = 0.05; an integer division would give
    // 0.
    model.Leverage = 1.0 / kExample.SampleSize;
    return model;
}

// Times one deficit alone, on X, with a model of one task.
void BM_DeficitRun(benchmark::State& state)
{
    const peltaro::BayesSettings settings = Settings(peltaro::BayesPrior::Calibrated);
    const peltaro::montecarlo::RunControl control = Threads(state);
    const peltaro::ConditionalModel model = ExampleModel(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            peltaro::BayesianDeficit(kExample.PatientX, model, settings, control));
    }
}

// The model has two tasks here, since the discrepancy takes both patient scores.
void BM_CalibratedDiscrepancyRun(benchmark::State& state)
{
    const peltaro::BayesSettings settings = Settings(peltaro::BayesPrior::Calibrated);
    const peltaro::montecarlo::RunControl control = Threads(state);
    const peltaro::ConditionalModel model = ExampleModel(2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(peltaro::BayesianDiscrepancy(
            kExample.PatientX, kExample.PatientY, model, peltaro::TestChoice::RevisedStandardized,
            settings, control));
    }
}

// Process CPU time is needed because the default counts the main thread alone and would miss
// worker threads. Real time then decides how many iterations are run, so a two-thread run is
// judged by its elapsed time.
BENCHMARK(BM_FullBayesianAnalysis)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime();
// Registered with two threads only, so it compares with the Arg(2) row of the full analysis, which
// differs just in the prior.
BENCHMARK(BM_StandardPriorAnalysis)->Arg(2)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DeficitRun)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CalibratedDiscrepancyRun)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
