// Extended-precision arithmetic with explicit narrowing. Every statistic of the analysis is
// computed in the 80-bit x87 type and stored as a double at the points where a named quantity is
// assigned; those stores decide the printed digits, so they are written out, never implicit.
#pragma once

#include <cmath>

#include "stats/arg_error.h"
#include "stats/real.h"

namespace peltaro {

// The distributions library's extended type, the one real type of all the arithmetic.
using distrib::Real;

// Stores an extended value as a double. A finite value beyond the double range cannot be stored:
// this raises the library's arithmetic error ("Floating point overflow") instead of carrying an
// infinity into later steps and into the report. A NaN cannot arise from validated inputs (every
// divisor is positive, every root is of a non-negative number, and the extended range cannot
// overflow from double operands); should one appear, it is refused in the same way ("Invalid
// floating point operation") rather than printed.
inline double StoreDouble(Real value)
{
    const double stored = static_cast<double>(value);
    if (std::isnan(value)) {
        distrib::RaiseArithmeticFailure(distrib::kInvalidOperationText);
    }
    if (std::isinf(stored) && !std::isinf(value)) {
        distrib::RaiseArithmeticFailure(distrib::kOverflowText);
    }
    return stored;
}

}  // namespace peltaro
