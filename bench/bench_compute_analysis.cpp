// ComputeAnalysis for both discrepancy tests on a typical clinical case and on an extreme one
// (999999 controls, the patient 3 standard deviations below the control mean on X, which drives
// the interval searches to non-centralities in the thousands). Warnings are counted, never shown.
#include <benchmark/benchmark.h>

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

void Run(benchmark::State& state, const peltaro::CaseRecord& record, peltaro::TestChoice choice)
{
    CountingFeedback feedback;
    for (auto _ : state) {
        benchmark::DoNotOptimize(peltaro::ComputeAnalysis(record, choice, feedback));
    }
    state.counters["warnings"] = static_cast<double>(feedback.warnings);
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

BENCHMARK(BM_TypicalUnstandardized)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypicalRevisedStandardized)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtremeUnstandardized)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExtremeRevisedStandardized)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
