// The statistics of one patient against a control sample: z scores, the discrepancy test
// (unstandardized or revised standardized difference test), the deficit test on each task,
// point and interval estimates of abnormality, and the dissociation verdict.
#pragma once

#include <cstdint>

#include "analysis/extended.h"
#include "analysis/noncentrality_searches.h"
#include "analysis/records.h"
#include "analysis/user_feedback.h"

namespace peltaro {

// Computes, in this order: z scores; discrepancy test; its interval estimate (Unstandardized
// only); deficit test on X; deficit test on Y; interval estimates for X and for Y; verdict.
// All arithmetic is extended; every named result and the intermediates D, a, b, c are stored as
// doubles. On a validated record nothing divides by zero; the non-centrality searches may raise
// distrib::EArgumentError for inputs far outside any clinical range, and NormalCdf may show
// "Too many steps" through the feedback and carry on. The limit searches of the intervals use
// up to `threads` threads (one after the other on the calling thread by default).
AnalysisResult ComputeAnalysis(const CaseRecord& record, TestChoice choice,
                               UserFeedback& feedback, SearchThreads threads = kSequentialSearches);

// The deficit test on one task without its interval estimate: T = (patient - mean) /
// (sd sqrt((N + 1) / N)) with N - 1 degrees of freedom, then DeficitProbabilities.
DeficitResult DeficitTest(double patient, double mean, double sd, std::int32_t sampleSize);

// The p and percentage of a deficit statistic t with df degrees of freedom: POneTailed =
// 1 - StudentTCdf(df, |t|), the tail beyond |t|; Percent = 100 POneTailed when t < 0, otherwise
// 100 (1 - POneTailed), the percentage of controls expected below the patient.
DeficitResult DeficitProbabilities(double t, std::int32_t df);

// What the dissociation verdict is decided on: the one-tailed p of each deficit test, whether
// the patient is below the controls on that task (a statistic below 0), and the two-tailed p of
// the discrepancy test.
struct DissociationEvidence {
    double PX = 0;
    bool XImpaired = false;
    double PY = 0;
    bool YImpaired = false;
    double PDiscrepancy = 0;
};

// Strong: both deficits and the discrepancy significant, the patient below on both tasks.
// Classical: the discrepancy and one deficit significant (the patient below on that task), the
// other task not. Neither otherwise. Significant is p < 0.05 held in extended precision.
DissociationVerdict DissociationRule(const DissociationEvidence& evidence);

// The revised standardized difference test's t is the positive root t^2 of
// a t^4 + b t^2 + c = 0, with a = (1 - r^2)(1 + r), b = (1 - r)(4(1 + r)(N - 1) + 4(N - 1)^2 +
// (1 + r)(5 + r)) and c = -2 (zX - zY)^2 N (N - 1)^2 / (N + 1), each stored as a double.
struct RevisedQuadratic {
    double a = 0;
    double b = 0;
    double c = 0;
};
RevisedQuadratic RevisedStandardizedQuadratic(double r, std::int32_t sampleSize, double zX,
                                              double zY);

// sqrt of the positive root, stored as a double: the revised standardized t (never negative).
// The root is formed as -2c / (b + sqrt(b^2 - 4ac)): with b > 0 and c <= 0 every operation adds
// or multiplies quantities of one sign, so it is good to a few units of the extended type at
// every input. (The textbook form (sqrt(b^2 - 4ac) - b) / (2a) subtracts nearly equal numbers
// wherever 4|ac| is small next to b^2, and keeps only about log10(4|ac| / b^2) + 19 digits.)
double RevisedStandardizedT(const RevisedQuadratic& q);

}  // namespace peltaro
