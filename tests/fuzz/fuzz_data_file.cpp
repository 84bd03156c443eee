// Fuzzes the control-sample data file's reader against a model of its format written here: tokens
// split at the bytes 0 to 32, each [+|-] digits [. digits] [(E|e) [+|-] digits] with the digits
// of the mantissa optional (no digits reads as 0) but those of an exponent required, converted
// as the C library converts a decimal number, a value beyond the double range (also one that
// underflows to zero) a read error, and a missing value 0. Each value read shows as "%1.6G"
// shows it without the exponent's "+" and leading zeros, and that text reads back within the
// rounding to six significant digits.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/worksheet/control_data_file.h"
#include "fuzz_check.h"

namespace {

using peltaro::fuzz::Fail;
using peltaro::fuzz::Require;

struct Token {
    bool ok = false;
    double value = 0;
};

// Skips the run of characters in `set` from `i`; gives how many were skipped.
std::size_t Span(const std::string& s, std::size_t& i, const char* set)
{
    const std::size_t start = i;
    const std::size_t end = s.find_first_not_of(set, i);
    i = end == std::string::npos ? s.size() : end;
    return i - start;
}

Token Convert(const std::string& token)
{
    static const char* const digits = "0123456789";
    std::size_t i = 0;
    const bool signed_ = Span(token, i, "+-") > 0;
    if (i > 1 || (signed_ && i == token.size())) {
        return {};  // two signs, or a sign alone
    }
    std::size_t mantissaDigits = Span(token, i, digits);
    if (i < token.size() && token[i] == '.') {
        ++i;
        mantissaDigits += Span(token, i, digits);
    }
    if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
            ++i;
        }
        if (Span(token, i, digits) == 0) {
            return {};
        }
    }
    if (i != token.size()) {
        return {};
    }
    if (mantissaDigits == 0) {
        return {true, 0.0};
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    Require(end == token.c_str() + token.size(), "the model's own conversion stopped early");
    if (std::isinf(value) || (errno == ERANGE && value == 0)) {
        return {};
    }
    return {true, value};
}

std::string Expected(double value)
{
    if (value == 0) {
        return "0";  // a zero read as "-0" or "-." is no negative value: no sign
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6G", value);
    std::string text = buffer;
    const std::size_t e = text.find('E');
    if (e != std::string::npos) {
        std::size_t i = e + 1;
        if (text[i] == '+') {
            text.erase(i, 1);
        } else if (text[i] == '-') {
            ++i;
        }
        while (i + 1 < text.size() && text[i] == '0') {
            text.erase(i, 1);
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int count = data[0] % 12;
    const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);

    // The model.
    std::vector<double> expected;
    bool expectedFailure = false;
    std::size_t pos = 0;
    const auto separator = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    for (int k = 0; k < count; ++k) {
        while (pos < content.size() && separator(content[pos])) {
            ++pos;
        }
        std::string token;
        while (pos < content.size() && !separator(content[pos])) {
            token += content[pos++];
        }
        if (token.empty()) {
            expected.push_back(0);
            continue;
        }
        const Token converted = Convert(token);
        if (!converted.ok) {
            expectedFailure = true;
            break;
        }
        expected.push_back(converted.value);
    }

    const peltaro::ControlValues read = peltaro::ReadControlValues(
        QByteArray(content.data(), static_cast<qsizetype>(content.size())), count);
    Require(read.failed == expectedFailure, "a read error where the model has none, or none where it has one");
    Require(read.values == expected, "values differ from the model's");

    for (const double value : read.values) {
        const QString shown = peltaro::FormatSavedValue(value);
        Require(shown.toStdString() == Expected(value), "display differs from %1.6G");
        const peltaro::ControlValues again = peltaro::ReadControlValues(shown.toLatin1(), 1);
        Require(!again.failed && again.values.size() == 1, "a displayed value does not read back");
        Require(std::fabs(again.values[0] - value) <= 5.000001e-6 * std::fabs(value),
                "a displayed value reads back beyond six significant digits");
    }
    return 0;
}
