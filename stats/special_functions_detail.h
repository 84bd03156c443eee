// Internal forms that return a non-finite value instead of raising, for IncompleteBeta, which
// turns an arithmetic failure into the result 1.
#pragma once

#include "stats/real.h"

namespace distrib::detail {

Real UncheckedLnGamma(Real x);
Real UncheckedBetaContinuedFraction(Real x, Real a, Real b);

// IncompleteBeta for 0 < x < 1 with ln x, ln(1 - x), LnGamma(a + b), LnGamma(a) and LnGamma(b)
// supplied by a caller that evaluates many points with the same shapes: the same operations in
// the same order as IncompleteBeta, hence the same bits.
Real IncompleteBetaFromLogs(Real x, Real a, Real b, Real lnX, Real lnOneMinusX, Real lnGammaAB,
                            Real lnGammaA, Real lnGammaB);

}  // namespace distrib::detail
