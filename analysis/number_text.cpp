/*
 * Formats into a stack buffer, then swaps the separator and pads; trimming works on its own.
 */
#include "analysis/number_text.h"

#include <array>
#include <charconv>

namespace peltaro {

std::string FormatFixed(double value, int minWidth, int decimals, char decimalSeparator)
{
    // 309 integer digits, a sign, a point and the decimals fit comfortably.
    std::array<char, 400> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, decimals);
    // Digits that do not fit the buffer give an empty text, which the padding turns into minWidth
    // spaces.
    std::string text = error == std::errc{} ? std::string(buffer.data(), end) : std::string();
    for (char& ch : text) {
        if (ch == '.') {
            ch = decimalSeparator;
        }
    }
    // 2.5 with minWidth 6, 3 decimals and ',' is "2,500" here, so one space goes in front.
    if (static_cast<int>(text.size()) < minWidth) {
        text.insert(0, static_cast<std::size_t>(minWidth) - text.size(), ' ');
    }
    return text;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // Cannot be npos, since first has found a character to keep.
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace peltaro
