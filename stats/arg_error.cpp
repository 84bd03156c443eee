#include "stats/arg_error.h"

#include <cmath>
#include <cstdio>

namespace distrib {

namespace {

// What the four numbers 4i+1297 .. 4i+1300 of parameter i say (i = 0 names a plain argument).
const char* const kRelationTexts[4] = {
    " must be greater than ",
    " must not be less than ",
    " must be less than ",
    " must be a whole number",
};

}  // namespace

void RaiseArithmeticFailure(Real value)
{
    RaiseArithmeticFailure(std::isnan(value) ? kInvalidOperationText : kOverflowText);
}

void RaiseArithmeticFailure(const char* text)
{
    throw EArithmeticError(text);
}

EArgumentError::EArgumentError(const std::string& message)
    : std::runtime_error(message), text_(message)
{
}

EArgumentError::EArgumentError(const std::string& text, Real bound)
    : std::runtime_error(text + FormatArgument(bound)), text_(text), hasBound_(true), bound_(bound)
{
}

std::string EArgumentError::Message(char decimalSeparator) const
{
    return hasBound_ ? text_ + FormatArgument(bound_, decimalSeparator) : text_;
}

// Rounds at the twelfth decimal with the C library's correctly rounded conversion of the
// extended value, then drops trailing zeros and a bare separator. A value that rounds to zero
// prints "0", without a sign.
std::string FormatArgument(Real x, char decimalSeparator)
{
    char buffer[5000];
    std::snprintf(buffer, sizeof buffer, "%.12Lf", x);
    std::string text(buffer);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        std::size_t end = text.size();
        while (end > point + 1 && text[end - 1] == '0') {
            --end;
        }
        if (end == point + 1) {
            --end;  // no decimals remain: no separator
        }
        text.resize(end);
        if (end > point) {
            text[point] = decimalSeparator;
        }
    }
    if (text == "-0") {
        text = "0";
    }
    return text;
}

std::string MessageText(std::int32_t n)
{
    switch (n) {
    case 1302:  // also the lower limit of a probability and of IncompleteGamma's point
        return "Argument must not be less than ";
    case 1303:  // raised for the upper bound of every real-valued parameter
        return "Parameter must be less than ";
    case 1315:  // the upper limit of a probability
        return "Argument must not be greater than ";
    case 1361:
        return "Argument of the incomplete gamma function exceeds 2147483647";
    case 1362:
        return "The mean does not exist for these degrees of freedom";
    case 1363:
        return "The variance does not exist for these degrees of freedom";
    default:
        break;
    }
    if (n >= 1297 && n <= 1360) {
        const int i = (n - 1297) / 4;
        const std::string subject = i == 0 ? "Value" : "Parameter " + std::to_string(i);
        return subject + kRelationTexts[(n - 1297) % 4];
    }
    return "Argument error " + std::to_string(n);
}

bool RaiseIf(bool condition, std::int32_t n)
{
    if (condition) {
        throw EArgumentError(MessageText(n));
    }
    return true;
}

bool CheckBound(std::int32_t n, Real value, Real bound)
{
    bool passes = true;
    switch (n) {
    case 1301:
    case 1305:
    case 1309:
        passes = value > bound;
        break;
    case 1302:
    case 1306:
    case 1310:
        passes = value >= bound;
        break;
    case 1303:
    case 1307:
    case 1311:
        passes = value < bound;
        break;
    case 1315:
        passes = value <= bound;
        break;
    default:  // no relation is tested
        break;
    }
    if (!passes) {
        throw EArgumentError(MessageText(n), bound);
    }
    return true;
}

}  // namespace distrib
