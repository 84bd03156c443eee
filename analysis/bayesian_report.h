// The report block of the Bayesian method, appended after the frequentist report's lines: the
// case's covariates, the Bayesian deficit test on each task, the Bayesian discrepancy test and
// the verdict they give, in the report's own wording (report_texts), Italian or English. Lines
// carry no terminator.
#pragma once

#include <string>
#include <vector>

#include "analysis/bayesian_records.h"

namespace peltaro {

// "%1.3f" of p, or "< 0,001" (with the decimal separator) below 0.001.
std::string FormatDiscrepancyP(double p, char decimalSeparator);

// The list of the case's covariates, each named with the controls' mean and SD and the
// patient's value, followed by the controls' expected X and Y for the patient's covariate values
// with the conditional SDs, and the patient's conditional z scores: "COVARIATE:" and its lines,
// none for a case without covariates. The Bayesian block holds it.
std::vector<std::string> CovariateReportLines(const BayesianAnalysis& bayes,
                                              char decimalSeparator,
                                              ReportLanguage language = ReportLanguage::Italian);

// A covariate's value as the report lists it: at most four decimals, without trailing zeros
// ("71", "11,5", "0,1235").
std::string FormatCovariateValue(double value, char decimalSeparator);

// The block's lines, starting with an empty line. p and the percentage of a deficit as in the
// frequentist report (5 and 6 decimals); effect sizes, their 95% credible intervals ("95% ICr")
// and the credible intervals of the percentages to 2 decimals; the discrepancy's p to 3 decimals
// with its Monte Carlo error to 4.
std::vector<std::string> BayesianReportLines(const BayesianAnalysis& bayes,
                                             char decimalSeparator,
                                             ReportLanguage language = ReportLanguage::Italian);

}  // namespace peltaro
