#include "stats/numeric.h"

#include <cmath>
#include <cstdlib>

#include "stats/arg_error.h"
#include "stats/numeric_detail.h"

namespace distrib {

bool NearlyEqual(Real a, Real b)
{
    return std::fabs(a - b) < kTolerance;
}

bool IsWholeNumber(Real x)
{
    if (std::fabs(x) >= kRangeLimit) {
        return false;
    }
    const long long rounded = std::llrint(x);  // nearest, ties to even
    return NearlyEqual(x, static_cast<Real>(rounded));
}

namespace {

// An exponent with no fractional part and |exponent| <= kRangeLimit. Within that range the
// conversion to a 64-bit integer truncates exactly, so this is trunc(exponent) == exponent
// without a library call; NaN and infinities fail the range test first.
inline bool IsWholeWithinRange(Real exponent)
{
    return std::fabs(exponent) <= kRangeLimit
        && static_cast<Real>(static_cast<long long>(exponent)) == exponent;
}

}  // namespace

namespace detail {

// Binary exponentiation on |n|. The square is formed only while bits of |n| remain, so no unused
// square can overflow on its own (the result is the same as with a final square).
Real UncheckedIntegerPower(Real base, std::int32_t n)
{
    Real result = 1.0L;
    Real square = base;
    // |n| as an unsigned value, also for the most negative 32-bit integer.
    std::uint32_t bits = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    while (bits != 0) {
        if ((bits & 1u) != 0) {
            result *= square;
        }
        bits >>= 1;
        if (bits != 0) {
            square *= square;
        }
    }
    if (n < 0) {
        return 1.0L / result;
    }
    return result;
}

Real UncheckedRealPower(Real base, Real exponent)
{
    if (exponent == 0.0L) {
        return 1.0L;
    }
    if (base == 0.0L && exponent > 0.0L) {
        return 0.0L;
    }
    if (IsWholeWithinRange(exponent)) {
        return UncheckedIntegerPower(base, static_cast<std::int32_t>(exponent));
    }
    return std::exp(exponent * std::log(base));
}

FixedExponent::FixedExponent(Real exponent)
    : value(exponent), isZero(exponent == 0.0L), isWhole(IsWholeWithinRange(exponent)),
      whole(isWhole ? static_cast<std::int32_t>(exponent) : 0)
{
}

}  // namespace detail

Real IntegerPower(Real base, std::int32_t n)
{
    const Real result = detail::UncheckedIntegerPower(base, n);
    if (std::isnan(result)) {
        RaiseArithmeticFailure(kInvalidOperationText);
    }
    if (std::isinf(result)) {
        // 1/0 for a negative n after base^|n| underflowed (or for base 0); otherwise overflow
        RaiseArithmeticFailure(n < 0 && std::fabs(base) < 1.0L ? kZeroDivideText : kOverflowText);
    }
    return result;
}

Real RealPower(Real base, Real exponent)
{
    if (exponent == 0.0L) {
        return 1.0L;
    }
    if (base == 0.0L && exponent > 0.0L) {
        return 0.0L;
    }
    if (IsWholeWithinRange(exponent)) {
        return IntegerPower(base, static_cast<std::int32_t>(exponent));
    }
    const Real logBase = std::log(base);
    if (std::isnan(logBase)) {
        RaiseArithmeticFailure(kInvalidOperationText);  // negative base, non-whole exponent
    }
    if (std::isinf(logBase) && logBase < 0.0L) {
        RaiseArithmeticFailure(kZeroDivideText);  // ln(0), reached with an exponent below 0
    }
    const Real result = std::exp(exponent * logBase);
    if (!std::isfinite(result)) {
        RaiseArithmeticFailure(result);
    }
    return result;
}

std::int32_t FloorInt(Real x)
{
    if (!(std::fabs(x) < 2147483649.0L)) {
        RaiseArithmeticFailure(kInvalidOperationText);  // NaN, infinite or beyond 32 bits
    }
    long long whole = static_cast<long long>(std::trunc(x));
    if (x - static_cast<Real>(whole) < 0.0L) {
        --whole;
    }
    if (whole < INT32_MIN || whole > INT32_MAX) {
        RaiseArithmeticFailure(kInvalidOperationText);
    }
    return static_cast<std::int32_t>(whole);
}

}  // namespace distrib
