// The records of one analysis run: what the worksheet hands over, the validated case, and every
// statistic computed for it. They live for one run.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/covariate_data.h"

namespace peltaro {

// Number of labelled inputs on the worksheet.
inline constexpr int kInputSlots = 8;

// One worksheet input as the run sees it. Texts are UTF-8.
struct InputField {
    std::string text;     // as typed in the edit box
    std::string caption;  // the caption of the input's label
    bool shown = true;    // whether the edit box is visible (k <= InputCount)
};

// Which discrepancy test is run.
enum class TestChoice : int {
    Unstandardized = 1,
    RevisedStandardized = 2,
};

// The language of the report's words (report_texts.h). Numbers, their digits, the decimal
// separator and the layout are the same in both; Italian is the program's own.
enum class ReportLanguage { Italian, English };

// Which method the report answers with: the frequentist tests alone, or those followed by the
// Bayesian tests.
enum class AnalysisMethod { Frequentist, Bayesian };

// The prior of the Bayesian discrepancy test. Calibrated: its error rates are the nominal ones
// (inverse Wishart with nu = N - k - 2 and a scale shrunk by (N - k - 2) / (N - k - 1), each
// draw kept with probability sqrt(1 - rho^2)). Standard: the non-informative prior, nu = N - k.
enum class BayesPrior { Calibrated, Standard };

struct BayesSettings {
    BayesPrior Prior = BayesPrior::Calibrated;
    std::int64_t Iterations = 1'000'000;  // 10 000 ... 10 000 000
    std::uint64_t Seed = 1;
};

// Everything the run is given.
struct ComputeRequest {
    std::array<InputField, kInputSlots> inputs;  // inputs 1..8 in worksheet order
    std::string noteCaption;                     // caption of the note label ("Note:")
    std::vector<std::string> noteLines;          // note lines as displayed (wrapped), maybe none
    TestChoice testChoice = TestChoice::RevisedStandardized;
    // Configuration, fixed when the worksheet is created.
    int InputCount = 8;
    int MatrixMode = 0;
    int GridMode = 0;
    // Presentation, fixed at start-up: the program's title (report heading) and the decimal
    // separator of the user's regional settings (reals in the report and in range messages).
    std::string programTitle;
    char decimalSeparator = '.';
    // The language of the report, of the message that names an input the computation cannot
    // serve and of the Bayesian method's refusals.
    ReportLanguage language = ReportLanguage::Italian;
    // The method; with the Bayesian one its settings and how its Monte Carlo runs (none of which
    // changes a digit): threads, a flag that cancels the run, a count of finished iterations.
    AnalysisMethod method = AnalysisMethod::Frequentist;
    BayesSettings bayes;
    // The case's covariates, used by the Bayesian method only (none: the plain comparison).
    CovariateData covariates;
    int bayesThreads = 1;
    const std::atomic<bool>* bayesCancel = nullptr;
    std::atomic<std::int64_t>* bayesProgress = nullptr;
};

// The validated numeric inputs of one analysis.
struct CaseRecord {
    double MeanX = 0;
    double SdX = 0;
    double MeanY = 0;
    double SdY = 0;
    double CorrXY = 0;
    std::int32_t SampleSize = 0;
    double PatientX = 0;
    double PatientY = 0;
};

// The deficit test on one task, with its interval estimate (percentages).
struct DeficitResult {
    double T = 0;
    std::int32_t Df = 0;
    double POneTailed = 0;
    double Percent = 0;
    double Lower = 0;
    double Upper = 0;
    // The non-centralities behind Lower and Upper (delta_L at 0.975, delta_U at 0.025), as
    // stored before their conversion to percentages.
    double NoncentralityLower = 0;
    double NoncentralityUpper = 0;
};

enum class DissociationVerdict { Strong, Classical, Neither };

// All computed statistics of one run.
struct AnalysisResult {
    double ZX = 0;
    double ZY = 0;
    double DiffT = 0;
    std::int32_t DiffDf = 0;
    double DiffPTwoTailed = 0;
    double DiffPOneTailed = 0;
    double DiffPercent = 0;
    bool HasDiffInterval = false;
    double DiffLower = 0;
    double DiffUpper = 0;
    DeficitResult DeficitX;
    DeficitResult DeficitY;
    DissociationVerdict Verdict = DissociationVerdict::Neither;
};

}  // namespace peltaro
