// The statistics of one patient against a control sample: z scores, the discrepancy test
// (unstandardized or revised standardized difference test), the deficit test on each task,
// point and interval estimates of abnormality, and the dissociation verdict.
#pragma once

#include "analysis/records.h"
#include "analysis/user_feedback.h"

namespace peltaro {

// Computes, in this order: z scores; discrepancy test; its interval estimate (Unstandardized
// only); deficit test on X; deficit test on Y; interval estimates for X and for Y; verdict.
// All arithmetic is extended; every named result and the intermediates D, a, b, c are stored as
// doubles. On a validated record nothing divides by zero; the non-centrality searches may raise
// distrib::EArgumentError for inputs far outside any clinical range, and NormalCdf may show
// "Too many steps" through the feedback and carry on.
AnalysisResult ComputeAnalysis(const CaseRecord& record, TestChoice choice,
                               UserFeedback& feedback);

}  // namespace peltaro
