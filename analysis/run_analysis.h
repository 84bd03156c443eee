// The analysis run behind "Calcola": validate, save the control data, compute, switch to the
// results window and append the report.
#pragma once

#include <string_view>

#include "analysis/noncentrality_searches.h"
#include "analysis/run_host.h"

namespace peltaro {

// Prefix of the results window's caption; the program title follows it.
inline constexpr std::string_view ResultsCaptionPrefix = "Visualizzatore dei risultati: ";

// The seven steps, in order, over the request and the host:
//  1. ReadCaseRecord; on a bad input move the focus there and stop (nothing saved or shown);
//  2. (correlation-matrix entry: switched off in this configuration);
//  3. SaveCurrentData with the request's input texts;
//  4. take the test choice and move the focus to input 1;
//  5. ComputeAnalysis, its limit searches on up to `threads` threads, and with the Bayesian
//     method ComputeBayesianAnalysis with the request's covariates (a refusal is shown as a warning, in
//     request.language, and ends the run; a cancelled run throws montecarlo::Cancelled);
//  6. show the results window, hide the worksheet, set the results caption (ShowResults);
//  7. append the report lines, with the separator when the results text is not empty, and with
//     the Bayesian method the Bayesian block after them.
// Exceptions from SaveCurrentData and distrib::EArithmeticError for an out-of-range value
// propagate to the caller; a case whose interval estimates the distributions cannot evaluate
// ends in ImplausibleInputError, which names the input responsible in request.language
// (implausible_input.h); nothing is appended then.
void RunAnalysis(const ComputeRequest& request, RunHost& host,
                 SearchThreads threads = kSequentialSearches);

}  // namespace peltaro
