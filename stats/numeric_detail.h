// Internal forms of the power routines that return a non-finite value instead of raising, for
// callers that test the result themselves (IncompleteBeta, the large-argument mends).
#pragma once

#include <cstdint>

#include "stats/real.h"

namespace distrib::detail {

Real UncheckedIntegerPower(Real base, std::int32_t n);
Real UncheckedRealPower(Real base, Real exponent);

// UncheckedRealPower with ln(base) supplied by the caller (the same branches and operations).
Real UncheckedRealPowerFromLog(Real base, Real exponent, Real lnBase);

}  // namespace distrib::detail
