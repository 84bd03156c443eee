// Helpers shared by the distributions library's tests.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "stats/distrib.h"
#include "tests/support/tolerances.h"

namespace stats_test {

using distrib::Real;

// The rungs of the tolerance ladder that these tests use.
using peltaro::testing::HalfUnit;
using peltaro::testing::kLanczos;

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
