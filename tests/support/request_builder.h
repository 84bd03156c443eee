// A request as the worksheet gives it, from up to eight input texts (missing ones are empty).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/compute_request.h"

namespace peltaro::testing {

inline ComputeRequest MakeRequest(const std::vector<std::string>& texts,
                                  TestChoice choice = TestChoice::RevisedStandardized,
                                  char decimalSeparator = '.')
{
    std::array<std::string, kInputSlots> eight;
    for (std::size_t k = 0; k < kInputSlots && k < texts.size(); ++k) {
        eight[k] = texts[k];
    }
    return MakeComputeRequest(eight, {}, choice, decimalSeparator);
}

}  // namespace peltaro::testing
