// The two distribution functions that the single-case tests use directly: the exact Student t
// distribution function for whole degrees of freedom, and the standard normal distribution
// function by Simpson integration of the normal density. Arguments and results are doubles;
// every named intermediate is stored as a double, the arithmetic producing it is extended.
#pragma once

#include <cstdint>

#include "analysis/user_feedback.h"

namespace peltaro {

// P(T <= t) for Student's t with df >= 1 degrees of freedom, by the classical finite series in
// theta = arctan(t / sqrt(df)) (Abramowitz & Stegun 26.7.3/26.7.4). The odd-df factor is the
// eight-decimal constant 0.636619772, not 2/pi to full precision, so StudentTCdf(1, 1) is 0.75
// only to about 2e-10. The loop runs about df/2 times, with no cut-off for large df.
double StudentTCdf(std::int32_t df, double t);

// 0.39894228 * exp(-0.5 * x * x): the normal density with an eight-digit constant.
double NormalDensity(double x);

// State of one trapezoid integration: the current estimate and the number of new points of the
// next refinement. One per SimpsonIntegrate call; nothing survives between calls.
struct TrapezoidState {
    double s = 0;
    std::int32_t m = 0;
};

// Extended trapezoid rule (Numerical Recipes trapzd): refinement n = 1, 2, ... of the integral of
// NormalDensity from a to b. Refinements must be requested in the order 1, 2, 3, ... with the
// same state; after refinement n the estimate uses 2^(n-1) intervals.
double TrapezoidRefine(int n, double a, double b, TrapezoidState& state);

// Simpson's rule from successive trapezoid refinements (Numerical Recipes qsimp): relative
// tolerance 1e-6, at most 20 refinements. The first possible stop is after refinement 3, and
// two estimates that happen to agree early stop it there (an error of about 1e-5 near
// |b - a| = 1.52); that behaviour is kept, as it shows in printed digits. When 20 refinements
// pass without meeting the tolerance (an integral of exactly 0 never meets it), the warning
// "Too many steps" is shown and the 20th estimate is given.
double SimpsonIntegrate(double a, double b, UserFeedback& feedback);

// 0.5 + the integral of NormalDensity from 0 to x. Tends to about 0.9999999995, not 1, for
// large x because of the density's truncated constant.
double NormalCdf(double x, UserFeedback& feedback);

}  // namespace peltaro
