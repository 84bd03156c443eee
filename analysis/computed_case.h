// One case as computed by a run, kept for pictures and exports after its report is appended:
// the validated record, its statistics, the test chosen, a one-line caption and, with
// covariates, the controls' expected scores for the patient.
#pragma once

#include <optional>
#include <string>

#include "analysis/records.h"

namespace peltaro {

// The controls' expected scores for the patient's covariate values (raw scores), for a case
// computed with covariates by the Bayesian method.
struct CovariateExpectation {
    double X = 0;
    double Y = 0;
};

struct ComputedCase {
    CaseRecord Record;
    AnalysisResult Result;
    TestChoice Choice = TestChoice::RevisedStandardized;
    std::string Caption;  // UTF-8
    std::optional<CovariateExpectation> Expected;
};

// The case's caption: its note lines joined by single spaces when there is a note, otherwise
// the inputs as typed, in a short form ("N = 20, r = 0.6; X: media 100, DS 15; ...").
std::string CaseCaption(const ComputeRequest& request);

}  // namespace peltaro
