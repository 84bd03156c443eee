// The records of the Bayesian method: the results of the Bayesian deficit and discrepancy tests.
// They live for one run, like the frequentist ones.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/records.h"

namespace peltaro {

// AnalysisMethod, BayesPrior and BayesSettings travel with the request (records.h).

// kMaxCovariates, Covariate and CovariateData travel with the request (covariate_data.h).

// The Bayesian deficit test on one task.
struct BayesDeficitResult {
    std::int32_t Df = 0;          // nu = N - k - 1
    double Z = 0;                 // point effect size (y - predicted) / conditional SD
    double ZLower = 0;            // 2.5% and 97.5% posterior quantiles of the effect size
    double ZUpper = 0;
    double ZLowerMcse = 0;        // their Monte Carlo standard errors
    double ZUpperMcse = 0;
    double T = 0;                 // the modified t behind the exact percentage
    double POneTailed = 0;        // Percent / 100 below the controls' mean, else 1 - Percent / 100
    double Percent = 0;           // exact posterior mean of 100 Phi(z_i): 100 T_nu(t)
    double PercentLower = 0;      // 100 Phi(ZLower) and 100 Phi(ZUpper)
    double PercentUpper = 0;
    double SimulatedPercent = 0;  // the Monte Carlo mean of 100 Phi(z_i), a self-check
    double SimulatedPercentMcse = 0;
};

// The Bayesian discrepancy test between X and Y.
struct BayesDiscrepancyResult {
    double Z = 0;             // point effect size of the discrepancy (negative: lower on X)
    double ZLower = 0;        // 2.5% and 97.5% posterior quantiles
    double ZUpper = 0;
    double ZLowerMcse = 0;
    double ZUpperMcse = 0;
    double MeanQ = 0;         // posterior probability of a more extreme discrepancy
    double PTwoTailed = 0;    // min(1, 2 MeanQ); 1 for a patient without discrepancy
    double PMcse = 0;         // 2 sd(Q) / sqrt(M)
    double Percent = 0;       // 100 MeanQ
    double PercentLower = 0;  // from Phi of the effect-size limits on the patient's side
    double PercentUpper = 0;
    std::int64_t Draws = 0;   // covariance draws made, accepted or not
    double Acceptance = 1;    // M / Draws (1 with the standard prior)
};

// Everything the Bayesian method adds to a case.
struct BayesianAnalysis {
    BayesSettings Settings;
    TestChoice Choice = TestChoice::RevisedStandardized;
    int CovariateCount = 0;
    // The squared distance of the patient's covariates from the controls' means in the metric of
    // their covariance, (c - c_bar)' S_CC^-1 (c - c_bar), and whether it lies beyond the 99.9%
    // point of chi-square with k degrees of freedom.
    double CovariateDistance = 0;
    bool CovariatesUnusual = false;
    // The scores predicted for the patient from the covariates (the control means for k = 0).
    double PredictedX = 0;
    double PredictedY = 0;
    // The covariates as given (names included), for the report's list of them.
    CovariateData Covariates;
    // The SDs of the tasks among controls of the patient's covariate values (what the
    // covariates leave unexplained; the SDs themselves for k = 0), and the patient's z scores
    // against the conditional expectations, (score - predicted) / conditional SD.
    double ConditionalSdX = 0;
    double ConditionalSdY = 0;
    double ConditionalZX = 0;
    double ConditionalZY = 0;
    BayesDeficitResult DeficitX;
    BayesDeficitResult DeficitY;
    BayesDiscrepancyResult Discrepancy;
    DissociationVerdict Verdict = DissociationVerdict::Neither;
};

}  // namespace peltaro
