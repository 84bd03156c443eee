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
// only to about 2e-10. The loop runs about df/2 times, with no cut-off for large df. The result
// is kept within [0, 1] (the series can overshoot 1 by an ulp for even df at large t).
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
// tolerance 1e-6, at most 20 refinements. A refinement whose Simpson estimate agrees with the
// previous one within the tolerance stops the integration only when the next refinement agrees
// as well (that one may be the 20th); the estimate of the agreeing refinement is given. So the
// first possible stop is after refinement 3 (confirmed by the 4th), and two coarse estimates
// that agree by accident (near |b - a| = 1.52, or 6.5986 and its doublings, where the third
// estimate alone would be off by 1.4e-5 and 0.054) no longer stop it. When no stop is
// confirmed within 20 refinements (an integral of exactly 0 never meets the tolerance), the
// warning "Too many steps" is shown and the 20th estimate is given.
double SimpsonIntegrate(double a, double b, UserFeedback& feedback);

// 0.5 + the integral of NormalDensity from 0 to x, kept within [0, 1]. Tends to about
// 0.9999999995, not 1, for large x because of the density's truncated constant.
double NormalCdf(double x, UserFeedback& feedback);

}  // namespace peltaro
