// Real type and the two library-wide constants of the distributions library.
#pragma once

#include <cstdint>

namespace distrib {

// All arithmetic of the library is carried out in the 80-bit x87 extended type (g++ on x86-64).
using Real = long double;

// Convergence threshold of every iterative routine and width of NearlyEqual. Relative to the
// current value in the series and continued fractions, absolute in the inverse-distribution search.
inline constexpr Real kTolerance = 5e-12L;

// The largest 32-bit signed integer: magnitudes beyond it are treated as unbounded (the default
// support is -kRangeLimit .. kRangeLimit).
inline constexpr Real kRangeLimit = 2147483647.0L;

}  // namespace distrib
