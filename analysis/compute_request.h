// Building the request of one run from the eight input texts, as the worksheet hands it over:
// the worksheet's captions, every input shown (InputCount 8), the note caption, the configuration
// of this program and its title.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/program_texts.h"
#include "analysis/records.h"

namespace peltaro {

// `texts` are inputs 1..8 in worksheet order; `noteLines` the note as displayed (maybe none).
ComputeRequest MakeComputeRequest(const std::array<std::string, kInputSlots>& texts,
                                  std::vector<std::string> noteLines, TestChoice choice,
                                  char decimalSeparator,
                                  std::string_view programTitle = ProgramTitle);

}  // namespace peltaro
