#include "cli/value_text.h"

#include <algorithm>

namespace peltaro::cli {

namespace {

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Exponents are clamped here: beyond it a non-zero mantissa already overflows the double range
// (positive) or reads as zero (negative, the place value runs past the extended range), and the
// clamped text gives the same outcome without a text of unbounded length.
constexpr long kExponentLimit = 5000;

// The plain form of an exponent text, or "" when `text` is not one.
std::string ExpandExponent(const std::string& text)
{
    std::string compact;
    for (const char ch : text) {
        if (ch != ' ') {
            compact += ch;
        }
    }
    std::size_t i = 0;
    const bool negative = i < compact.size() && compact[i] == '-';
    if (negative) {
        ++i;
    }
    std::string whole;
    std::string fraction;
    while (i < compact.size() && IsDigit(compact[i])) {
        whole += compact[i++];
    }
    if (i < compact.size() && compact[i] == '.') {
        ++i;
        while (i < compact.size() && IsDigit(compact[i])) {
            fraction += compact[i++];
        }
    }
    if ((whole.empty() && fraction.empty()) || i >= compact.size() ||
        (compact[i] != 'e' && compact[i] != 'E')) {
        return "";
    }
    ++i;
    bool negativeExponent = false;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) {
        negativeExponent = compact[i] == '-';
        ++i;
    }
    if (i >= compact.size()) {
        return "";
    }
    long exponent = 0;
    for (; i < compact.size(); ++i) {
        if (!IsDigit(compact[i])) {
            return "";
        }
        exponent = std::min(kExponentLimit, exponent * 10 + (compact[i] - '0'));
    }
    if (negativeExponent) {
        exponent = -exponent;
    }

    // The digits with the point after `point` of them.
    const std::string digits = whole + fraction;
    const long point = static_cast<long>(whole.size()) + exponent;
    std::string plain = negative ? "-" : "";
    if (point <= 0) {
        plain += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= static_cast<long>(digits.size())) {
        plain += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        plain += digits.substr(0, static_cast<std::size_t>(point)) + "." +
                 digits.substr(static_cast<std::size_t>(point));
    }
    return plain;
}

}  // namespace

std::string ReadableValue(const std::string& text, ValueForms forms)
{
    std::string value = text;
    if (forms.naIsMissing) {
        const auto first = value.find_first_not_of(' ');
        const auto last = value.find_last_not_of(' ');
        if (first != std::string::npos && value.compare(first, last - first + 1, "NA") == 0) {
            return "";
        }
    }
    if (forms.decimalComma) {
        std::replace(value.begin(), value.end(), ',', '.');
    }
    const std::string expanded = ExpandExponent(value);
    return expanded.empty() ? value : expanded;
}

}  // namespace peltaro::cli
