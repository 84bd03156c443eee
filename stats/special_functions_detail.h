// Internal forms that return a non-finite value instead of raising, for IncompleteBeta, which
// turns an arithmetic failure into the result 1.
#pragma once

#include "stats/real.h"

namespace distrib::detail {

Real UncheckedLnGamma(Real x);
Real UncheckedBetaContinuedFraction(Real x, Real a, Real b);

}  // namespace distrib::detail
