// ComputeAnalysis for both discrepancy tests on a typical clinical case, on large samples with
// the patient far out (999999 controls and the patient 3 or 20 standard deviations below the
// control mean on X, which drives the interval searches to non-centralities in the thousands;
// 20 controls and a patient 2000 standard deviations out), and on valid but extreme worksheets
// (tiny or huge standard deviations, correlations near +-1). Warnings and refusals (an error
// raised by the computation) are counted, never shown.
#include <benchmark/benchmark.h>

#include <exception>

#include "analysis/single_case_tests.h"

namespace {

class CountingFeedback final : public peltaro::UserFeedback {
public:
    void ShowWarning(const std::string&) override { ++warnings; }
    void Beep() override {}
    long long warnings = 0;
};

const peltaro::CaseRecord kTypical{100, 15, 98, 12, 0.6, 20, 80, 95};
const peltaro::CaseRecord kExtreme{100, 15, 98, 12, 0.6, 999999, 55, 95};
const peltaro::CaseRecord kLargeSample20Sd{100, 15, 98, 12, 0.6, 999999, -200, 95};
const peltaro::CaseRecord kSmallSample2000Sd{100, 15, 98, 12, 0.6, 20, -29900, 95};
const peltaro::CaseRecord kExtremeWorksheets[] = {
    {0, 0.00001, 50, 1, 0.999999, 5299, 0.003, -250},
    {0, 99999, 50, 0.00001, -0.999999, 5299, -29999700, 50.003},
    {0, 0.00001, 50, 1, -0.9, 10000, -0.003, 50},
    {0, 1, 0, 1, 0.9, 1000, 300, -300},
    {0, 1, 50, 1, -0.99999, 6400, 400, -350},
    {-10395, 0.5, 599, 341, 0.00001, 8, 6, 78},  // refused: the interval of X needs delta > 65536
};

// The limit searches on every core, as the window program runs them.
void Run(benchmark::State& state, const peltaro::CaseRecord& record, peltaro::TestChoice choice)
{
    CountingFeedback feedback;
    long long errors = 0;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(peltaro::ComputeAnalysis(record, choice, feedback,
                                                              peltaro::kSearchesOnAllCores));
        } catch (const std::exception&) {  // refused, as the window reports it
            ++errors;
        }
    }
    state.counters["warnings"] = static_cast<double>(feedback.warnings);
    state.counters["errors"] = static_cast<double>(errors);
}

void BM_TypicalUnstandardized(benchmark::State& state)
{
    Run(state, kTypical, peltaro::TestChoice::Unstandardized);
}
void BM_TypicalRevisedStandardized(benchmark::State& state)
{
    Run(state, kTypical, peltaro::TestChoice::RevisedStandardized);
}
void BM_ExtremeUnstandardized(benchmark::State& state)
{
    Run(state, kExtreme, peltaro::TestChoice::Unstandardized);
}
void BM_ExtremeRevisedStandardized(benchmark::State& state)
{
    Run(state, kExtreme, peltaro::TestChoice::RevisedStandardized);
}

void BM_LargeSample20SdUnstandardized(benchmark::State& state)
{
    Run(state, kLargeSample20Sd, peltaro::TestChoice::Unstandardized);
}
void BM_SmallSample2000SdUnstandardized(benchmark::State& state)
{
    Run(state, kSmallSample2000Sd, peltaro::TestChoice::Unstandardized);
}
// Worksheet i of kExtremeWorksheets; odd arguments the revised standardized test.
void BM_ExtremeWorksheet(benchmark::State& state)
{
    Run(state, kExtremeWorksheets[state.range(0) / 2],
        state.range(0) % 2 == 0 ? peltaro::TestChoice::Unstandardized
                                : peltaro::TestChoice::RevisedStandardized);
}

BENCHMARK(BM_TypicalUnstandardized)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypicalRevisedStandardized)->Unit(benchmark::kMillisecond);
// The heavy cases run their two interval searches per limit pair on two threads: Time is the
// wall-clock time of one analysis, CPU the whole process's.
BENCHMARK(BM_ExtremeUnstandardized)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ExtremeRevisedStandardized)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_LargeSample20SdUnstandardized)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SmallSample2000SdUnstandardized)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ExtremeWorksheet)->Unit(benchmark::kMillisecond)->Iterations(1)->Args({0})->Args({1})
    ->Args({2})->Args({4})->Args({6})->Args({7})->Args({8})->Args({11})->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
