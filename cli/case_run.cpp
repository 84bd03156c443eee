/*
 * Takes one case from its input texts to an outcome with status, reason, warnings and results.
 * RunCase reads the texts into a record, runs the classical analysis, then the Bayesian one if
 * asked, and turns standard exceptions into a status, so one bad case need not stop the others.
 */
#include "cli/case_run.h"

#include <exception>

#include "analysis/bayesian_tests.h"
#include "analysis/input_validation.h"
#include "analysis/single_case_tests.h"
#include "analysis/user_feedback.h"
#include "cli/case_request.h"
#include "stats/arg_error.h"

namespace peltaro::cli {

namespace {

// Records the warnings of one case; the command-line tool has no beep.
class CollectingFeedback final : public UserFeedback {
public:
    explicit CollectingFeedback(std::vector<std::string>& messages) : messages_(messages) {}
    void ShowWarning(const std::string& text) override { messages_.push_back(text); }
    void Beep() override {}

private:
    std::vector<std::string>& messages_;
};

}  // namespace

CaseOutcome RunCase(const CaseInput& input, TestChoice choice, char decimalSeparator,
                    const MethodOptions& method)
{
    CaseOutcome outcome;
    // A problem already noted in the input refuses the case before its numbers are read.
    if (!input.problem.empty()) {
        outcome.status = CaseStatus::Refused;
        outcome.reason = input.problem;
        return outcome;
    }
    // Writes straight into outcome.warnings, so warnings raised before an exception are kept.
    CollectingFeedback feedback(outcome.warnings);
    try {
        const CaseReading reading =
            ReadCaseRecord(CaseRequest(input.read, {}, choice, decimalSeparator));
        if (reading.FailedInput != 0) {
            outcome.status = CaseStatus::Refused;
            outcome.failedInput = reading.FailedInput;
            outcome.reason = reading.Refusal;
            return outcome;
        }
        outcome.result = ComputeAnalysis(reading.Record, choice, feedback, method.searchThreads);
        if (method.method == AnalysisMethod::Bayesian) {
            montecarlo::RunControl control;
            control.threads = method.threads;
            outcome.bayes = ComputeBayesianAnalysis(reading.Record, choice, input.covariates,
                                                    method.settings, control);
            // Only a warning: the status is left alone and the results stand.
            if (outcome.bayes->CovariatesUnusual) {
                outcome.warnings.emplace_back(
                    "I valori del paziente nelle covariate cadono oltre il 99,9% della "
                    "distribuzione dei controlli.");
            }
        }
    } catch (const BayesianRefusal& refusal) {
        // The classical result is already filled in here, but CaseWriter prints numbers only for
        // Ok, so this refusal withholds both analyses.
        outcome.status = CaseStatus::Refused;
        outcome.failedInput = refusal.Field();
        outcome.reason = refusal.what();
        outcome.bayes.reset();
    } catch (const distrib::EArgumentError& failure) {
        outcome.status = CaseStatus::Error;
        outcome.reason = failure.Message(decimalSeparator) + ".";
        outcome.bayes.reset();
    } catch (const std::exception& failure) {
        // This handler must stay last: placed earlier, it would take any exception derived from
        // std::exception and lose the refused field.
        outcome.status = CaseStatus::Error;
        outcome.reason = std::string(failure.what()) + ".";
    }
    return outcome;
}

}  // namespace peltaro::cli
