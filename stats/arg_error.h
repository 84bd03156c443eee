// The library's exception types and its single error funnel: numbered messages, bound checks.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "stats/real.h"

namespace distrib {

// Raised for a bad argument or parameter. The text is MessageText(n), followed for bound checks
// by FormatArgument(bound): what() writes the bound with a point, Message(separator) with the
// decimal separator of the caller's report. It is never caught inside the library.
class EArgumentError : public std::runtime_error {
public:
    explicit EArgumentError(const std::string& message);
    EArgumentError(const std::string& text, Real bound);
    std::string Message(char decimalSeparator) const;

private:
    std::string text_;
    bool hasBound_ = false;
    Real bound_ = 0;
};

// Raised when an intermediate value that must be finite is not: an overflow, a division by zero or
// an invalid operation (for example the logarithm of a negative number). Failures are detected by
// value (std::isfinite), never through the floating-point exception flags, which GCC does not
// preserve under optimisation. IncompleteBeta turns such a failure into the result 1 instead.
class EArithmeticError : public std::runtime_error {
public:
    explicit EArithmeticError(const std::string& message) : std::runtime_error(message) {}
};

// Texts of EArithmeticError.
inline constexpr const char* kOverflowText = "Floating point overflow";
inline constexpr const char* kZeroDivideText = "Floating point division by zero";
inline constexpr const char* kInvalidOperationText = "Invalid floating point operation";

// Raises EArithmeticError for a non-finite value: overflow for an infinity, invalid operation for
// a NaN.
[[noreturn]] void RaiseArithmeticFailure(Real value);
// Raises EArithmeticError with the given text.
[[noreturn]] void RaiseArithmeticFailure(const char* text);

// Text of x for messages, pattern "0.############" with the given decimal separator: at least one
// integer digit, at most twelve decimals (rounded at the twelfth), trailing zeros dropped, no
// separator without decimals.
std::string FormatArgument(Real x, char decimalSeparator = '.');

// Text of message number n (1297 to 1363); a bound check appends FormatArgument(bound) to it.
std::string MessageText(std::int32_t n);

// Raises EArgumentError(MessageText(n)) when condition holds; otherwise returns true.
bool RaiseIf(bool condition, std::int32_t n);

// Checks value against bound with the relation that n selects (1301/1305/1309: value > bound;
// 1302/1306/1310: value >= bound; 1303/1307/1311: value < bound; 1315: value <= bound; any other
// number: no relation). On failure raises EArgumentError(MessageText(n) + FormatArgument(bound)).
bool CheckBound(std::int32_t n, Real value, Real bound);

}  // namespace distrib
