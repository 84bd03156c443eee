// The request that the worksheet would hand to the run for one case of the command line.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/records.h"

namespace peltaro::cli {

// The eight input texts with the worksheet's captions, the note lines under the worksheet's note
// caption, the program's title as the report heading, the test, the decimal separator and the
// report's language.
ComputeRequest CaseRequest(const std::array<std::string, kInputSlots>& texts,
                           std::vector<std::string> noteLines, TestChoice choice,
                           char decimalSeparator,
                           ReportLanguage language = ReportLanguage::Italian);

}  // namespace peltaro::cli
