/*
 * Reads a typed whole number digit by digit, refusing overflow.
 */
#include "ui/whole_number.h"

#include <limits>

namespace peltaro {

std::optional<std::uint64_t> WholeNumber(const QString& text)
{
    std::uint64_t value = 0;
    bool digits = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char(' '))
            continue;
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(ch.unicode() - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap silently: after
        // 1844674407370955161 a 5 still fits (the 64-bit maximum), a 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
        digits = true;
    }
    return digits ? std::optional(value) : std::nullopt;
}

}  // namespace peltaro
