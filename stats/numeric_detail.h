// Internal forms of the power routines that return a non-finite value instead of raising, for
// callers that test the result themselves (IncompleteBeta, the large-argument mends).
#pragma once

#include <cmath>
#include <cstdint>

#include "stats/real.h"

namespace distrib::detail {

Real UncheckedIntegerPower(Real base, std::int32_t n);
Real UncheckedRealPower(Real base, Real exponent);

// An exponent used at many bases, with the branches of UncheckedRealPower that depend on it
// alone decided once (the whole-number test converts to an integer, which on the x87 costs
// two control-word loads).
struct FixedExponent {
    FixedExponent() = default;
    explicit FixedExponent(Real exponent);
    Real value = 0;
    bool isZero = true;
    bool isWhole = false;
    std::int32_t whole = 0;
};

// UncheckedRealPower(base, exponent.value) with ln(base) supplied by the caller: the same
// branches in the same order, and the same operations.
inline Real UncheckedRealPowerFromLog(Real base, const FixedExponent& exponent, Real lnBase)
{
    if (exponent.isZero) {
        return 1.0L;
    }
    if (base == 0.0L && exponent.value > 0.0L) {
        return 0.0L;
    }
    if (exponent.isWhole) {
        return UncheckedIntegerPower(base, exponent.whole);
    }
    return std::exp(exponent.value * lnBase);
}

}  // namespace distrib::detail
