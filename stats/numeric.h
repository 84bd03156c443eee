// Elementary numeric routines of the distributions library.
#pragma once

#include <cstdint>

#include "stats/real.h"

namespace distrib {

// True exactly when |a - b| < kTolerance (absolute, no relative form).
bool NearlyEqual(Real a, Real b);

// False when |x| >= kRangeLimit; otherwise x rounded to the nearest integer (ties to even) is
// compared with x by NearlyEqual.
bool IsWholeNumber(Real x);

// base^n by binary exponentiation on |n|; n = 0 gives 1; n < 0 gives 1 / base^|n|.
// Failures: a result that overflows, or 1/0 for a negative n, raises EArithmeticError.
Real IntegerPower(Real base, std::int32_t n);

// base^exponent: exponent 0 -> 1; base 0 with exponent > 0 -> 0; a whole exponent within the
// 32-bit range -> IntegerPower; otherwise exp(exponent * ln(base)).
// Failures: ln of a negative base or of 0, and overflow, raise EArithmeticError.
Real RealPower(Real base, Real exponent);

// Greatest integer not above x. Failures: x outside the 32-bit range or not finite raises
// EArithmeticError.
std::int32_t FloorInt(Real x);

}  // namespace distrib
