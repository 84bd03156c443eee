// The Bayesian deficit test and the Bayesian discrepancy test, with or without covariates, by
// reproducible Monte Carlo (montecarlo/): the same inputs, iterations and seed give the same
// digits on every machine and with any number of threads.
#pragma once

#include "analysis/bayesian_records.h"
#include "analysis/covariates.h"
#include "montecarlo/blocks.h"

namespace peltaro {

// Refuses (BayesianRefusal) an iteration count outside 10 000 ... 10 000 000.
void CheckBayesSettings(const BayesSettings& settings);

// The deficit test on one task of `model` (one task, nu = N - k - 1 degrees of freedom), prior
// proportional to 1/sigma^2. Each iteration draws sigma^2 = (N - 1) s_c^2 / chi^2_nu, then
// mu = predicted + sqrt(h sigma^2) Z, and gives z_i = (y - mu) / sigma and P_i = Phi(z_i).
// The percentage is the exact posterior mean of P_i, 100 T_nu(t) with
// t = (y - predicted) / (s_c sqrt((N - 1)(1 + h) / nu)); without covariates this is the
// deficit test's own t and percentage, digit for digit. Needs N >= k + 3.
BayesDeficitResult BayesianDeficit(double patient, const ConditionalModel& model,
                                   const BayesSettings& settings,
                                   const montecarlo::RunControl& control);

// The discrepancy test between the two tasks of `model`, with A = (N - 1) S_c. Each iteration
// draws the covariance Sigma from an inverse Wishart by the Bartlett decomposition (the
// calibrated prior keeps a draw with probability sqrt(1 - rho^2) and refuses the case when more
// than 50 M draws are needed), then the means, and gives the standardized (revised standardized
// test) or raw (unstandardized test) discrepancy z*_i and Q_i = Phi(-s z*_i) on the patient's
// side s. Needs N >= k + 4 (calibrated) or N >= k + 2 (standard).
BayesDiscrepancyResult BayesianDiscrepancy(double patientX, double patientY,
                                           const ConditionalModel& model, TestChoice choice,
                                           const BayesSettings& settings,
                                           const montecarlo::RunControl& control);

// The whole Bayesian method for a validated case: checks, then the deficit on X, the deficit on
// Y and the discrepancy (each run starting its generators afresh from the seed), and the
// dissociation verdict by the frequentist rule with the Bayesian p values. Throws
// BayesianRefusal for inputs it cannot serve and montecarlo::Cancelled when cancelled.
BayesianAnalysis ComputeBayesianAnalysis(const CaseRecord& record, TestChoice choice,
                                         const CovariateData& covariates,
                                         const BayesSettings& settings,
                                         const montecarlo::RunControl& control);

}  // namespace peltaro
