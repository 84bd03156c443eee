// Log-gamma and the regularized incomplete gamma and beta functions. The point x comes first,
// the shape parameters follow.
#pragma once

#include "stats/real.h"

namespace distrib {

// ln Gamma(x) for x > 0: Lanczos approximation with the six coefficients of Numerical Recipes'
// gammln (2nd ed.), shifted by one as in the 1st ed., series started at exactly 1. Accurate to
// about 1e-10 (LnGamma(1) = -4.6e-12, LnGamma(2) = -1.2e-11). No argument check; a non-finite
// result raises EArithmeticError.
Real LnGamma(Real x);

// P(a, x) by its series (NR gser): at most 100 terms after the first; reaching the limit is not
// an error. NearlyEqual(x, 0) gives 0.
Real GammaSeries(Real x, Real a);

// Q(a, x) = 1 - P(a, x) by NR's first-edition continued fraction gcf (two-term recurrence,
// renormalized every step); stops on a relative change below kTolerance, no iteration cap.
Real GammaContinuedFraction(Real x, Real a);

// P(a, x), the regularized lower incomplete gamma function. Checks: x >= 0 (1302, "0"),
// x <= kRangeLimit (1361), a > 0 (1301, "0"), a <= kRangeLimit (1361).
Real IncompleteGamma(Real x, Real a);

// Continued-fraction factor of I_x(a, b) (NR first-edition betacf); stops on a relative change
// below kTolerance, no iteration cap.
Real BetaContinuedFraction(Real x, Real a, Real b);

// I_x(a, b), the regularized incomplete beta function (NR betai): 0 for x <= 0, 1 for x >= 1,
// and 1 on any arithmetic failure of its own computation. Never throws.
Real IncompleteBeta(Real x, Real a, Real b);

}  // namespace distrib
