// peltaro-cli --csv --format csv over 10,000 typical rows, in-process, with one job and with one
// job per core. The rows/s counter is the batch throughput; the output is the same for both.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_app.h"

namespace {

// Typical clinical rows: the control sample of the worked example, patients scattered around
// and below its means.
std::string TypicalRows(int count)
{
    std::string csv = "id,meanX,sdX,meanY,sdY,r,N,patientX,patientY\n";
    for (int i = 0; i < count; ++i) {
        const int patientX = 60 + (i * 7) % 50;
        const int patientY = 70 + (i * 11) % 40;
        csv.append("P").append(std::to_string(i)).append(",100,15,98,12,0.6,");
        csv.append(std::to_string(20 + i % 30)).append(",").append(std::to_string(patientX));
        csv.append(",").append(std::to_string(patientY)).append("\n");
    }
    return csv;
}

void BM_CsvBatch(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const unsigned jobs = state.range(1) == 0 ? std::max(1U, std::thread::hardware_concurrency())
                                              : static_cast<unsigned>(state.range(1));
    const std::string csv = TypicalRows(rows);
    const std::vector<std::string> args = {"--csv", "-", "--format", "csv", "--jobs",
                                           std::to_string(jobs)};
    for (auto _ : state) {
        std::istringstream in(csv);
        std::ostringstream out;
        std::ostringstream err;
        const int status = peltaro::cli::RunCli(args, in, out, err, '.');
        if (status != 0) {
            state.SkipWithError("a row was not computed");
        }
        benchmark::DoNotOptimize(out.str().size());
    }
    state.counters["jobs"] = jobs;
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}
// Arguments: rows, jobs (0: one per core).
BENCHMARK(BM_CsvBatch)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
