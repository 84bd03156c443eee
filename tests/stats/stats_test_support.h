// Helpers shared by the distributions library's tests.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "stats/distrib.h"

namespace stats_test {

using distrib::Real;

// Tolerance ladder.
// Half a unit in the last quoted place of a reference value quoted to n decimals.
inline Real HalfUnit(int decimals)
{
    Real unit = 1.0L;
    for (int i = 0; i < decimals; ++i) {
        unit /= 10.0L;
    }
    return unit / 2.0L;
}
// Values that rest on the six-term Lanczos log-gamma, good to about 1e-10 in ln Gamma.
inline constexpr Real kLanczos = 1e-10L;

// The text of the EArgumentError raised by call, or "" when none is raised.
inline std::string ArgumentErrorText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const distrib::EArgumentError& error) {
        return error.what();
    }
    return "";
}

// MessageText(n) followed by the appended text.
inline std::string Message(std::int32_t n, const std::string& appended = "")
{
    return distrib::MessageText(n) + appended;
}

}  // namespace stats_test
