// One case of the command line and what its analysis gave: ReadCaseRecord, then ComputeAnalysis,
// as the worksheet's run does them, with every message kept for the output. RunCase touches no
// shared state, so cases run on several threads at once.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/bayesian_records.h"
#include "analysis/noncentrality_searches.h"
#include "analysis/records.h"

namespace peltaro::cli {

// One case to analyse.
struct CaseInput {
    long long row = 1;  // line of the CSV file where the case begins; 1 for arguments
    bool fromCsv = false;
    std::string id;
    std::array<std::string, kInputSlots> given;  // the eight texts as the file or arguments hold them
    std::array<std::string, kInputSlots> read;   // the texts handed to the worksheet's grammar
    std::string note;
    CovariateData covariates;  // read only for the Bayesian method
    std::string problem;  // why the row is no case at all (wrong field count, malformed CSV)
};

enum class CaseStatus { Ok, Refused, Error };

struct CaseOutcome {
    CaseStatus status = CaseStatus::Ok;
    std::vector<std::string> warnings;  // shown while computing ("Too many steps")
    int failedInput = 0;                // the refused input (1..8), 0 when none
    // Refused: the refusal's text or the row's problem; Error: the failure's text with the full
    // stop that the window's error box adds.
    std::string reason;
    AnalysisResult result;  // Ok only
    std::optional<BayesianAnalysis> bayes;  // Ok with the Bayesian method only
};

// The method of every case of one invocation.
struct MethodOptions {
    AnalysisMethod method = AnalysisMethod::Frequentist;
    BayesSettings settings;
    int threads = 1;  // Monte Carlo threads of one case; the output does not depend on them
    // Threads of the limit searches of one case; the output does not depend on them either.
    SearchThreads searchThreads = kSequentialSearches;
};

// The frequentist analysis, then with the Bayesian method the Bayesian tests. A case that the
// Bayesian method cannot serve is refused (its field when the refusal names one).
CaseOutcome RunCase(const CaseInput& input, TestChoice choice, char decimalSeparator,
                    const MethodOptions& method = {});

}  // namespace peltaro::cli
