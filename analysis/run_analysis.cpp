#include "analysis/run_analysis.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/bayesian_report.h"
#include "analysis/bayesian_tests.h"
#include "analysis/implausible_input.h"
#include "analysis/input_validation.h"
#include "analysis/report.h"
#include "analysis/single_case_tests.h"
#include "stats/arg_error.h"

namespace peltaro {

void RunAnalysis(const ComputeRequest& request, RunHost& host, SearchThreads threads)
{
    // 1. Validate; the first refused input is reported and takes the focus.
    const CaseReading reading = ReadCaseRecord(request);
    if (reading.FailedInput != 0) {
        host.ShowWarning(reading.Refusal);
        host.FocusInput(reading.FailedInput);
        return;
    }

    // 2. Correlation-matrix entry would run here when MatrixMode is 1; it is never enabled.

    // 3. Save the control data; a failure ends the run here.
    std::array<std::string, kInputSlots> texts;
    for (std::size_t i = 0; i < kInputSlots; ++i) {
        texts[i] = request.inputs[i].text;
    }
    host.SaveCurrentData(texts);

    // 4. Test choice, and the focus back on the first input.
    const TestChoice choice = request.testChoice;
    host.FocusInput(1);

    // 5. Compute. A case whose interval estimates the distributions cannot evaluate is told as
    // the input that makes it so, found before the searches start where the limit is known,
    // otherwise once the library has refused; any other argument error of the distributions is
    // told with the report's decimal separator.
    const auto implausible = [&request](const ImplausibleInput& blamed) {
        return ImplausibleInputError(
            ImplausibleInputMessage(blamed,
                                    request.inputs[static_cast<std::size_t>(blamed.input - 1)].text,
                                    request.language, request.decimalSeparator),
            blamed.input);
    };
    AnalysisResult result;
    std::optional<BayesianAnalysis> bayes;
    try {
        std::optional<ImplausibleInput> blamed;
        try {
            blamed = FindImplausibleInput(reading.Record, choice);
            if (!blamed) {
                result = ComputeAnalysis(reading.Record, choice, host, threads);
            }
        } catch (const distrib::EArgumentError&) {
            blamed = BlameInput(reading.Record, choice);
        }
        if (blamed) {
            throw implausible(*blamed);
        }
        if (request.method == AnalysisMethod::Bayesian) {
            montecarlo::RunControl control;
            control.threads = request.bayesThreads;
            control.cancel = request.bayesCancel;
            control.done = request.bayesProgress;
            try {
                bayes = ComputeBayesianAnalysis(reading.Record, choice, request.covariates,
                                                request.bayes, control);
            } catch (const BayesianRefusal& refusal) {
                host.ShowWarning(refusal.Text(request.language));
                return;
            }
        }
    } catch (const ImplausibleInputError&) {
        throw;
    } catch (const distrib::EArgumentError& error) {
        throw distrib::EArgumentError(error.Message(request.decimalSeparator));
    }

    // 6. Switch windows.
    host.ShowResults(std::string(ResultsCaptionPrefix) + request.programTitle);

    // 7. Append the report.
    const bool resultsTextEmpty = host.ResultsLineCount() == 0;
    std::vector<std::string> lines = BuildReportLines(request, result, resultsTextEmpty);
    if (bayes) {
        const std::vector<std::string> block = BayesianReportLines(*bayes, request.decimalSeparator, request.language);
        lines.insert(lines.end(), block.begin(), block.end());
    }
    host.AppendResultLines(lines);
    ComputedCase computed{reading.Record, result, choice, CaseCaption(request), std::nullopt};
    if (bayes && bayes->CovariateCount > 0) {
        computed.Expected = CovariateExpectation{bayes->PredictedX, bayes->PredictedY};
    }
    host.CaseComputed(computed);
}

}  // namespace peltaro
