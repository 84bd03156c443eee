// "peltaro-cli power ...": the power of a single-case test for a planned number of controls, or
// the controls needed for a target power, for one scenario given as options or for every row of
// a CSV file of scenarios.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace peltaro::cli {

// `args` are the arguments after "power". Exit statuses as RunCli's.
int RunPowerCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err, char defaultDecimalSeparator);

}  // namespace peltaro::cli
