// The command-line companion: runs the worksheet's analysis on one case given as arguments, or
// on every row of a CSV file, and prints the results window's report (or every statistic as CSV
// or JSON). Kept apart from main() so that the tests drive it in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace peltaro::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadRow = 1;  // at least one case was refused or could not be computed
inline constexpr int kExitUsage = 2;   // bad options, unreadable input, unwritable output,
                                       // malformed CSV header

// Runs the tool. `args` are the command-line arguments without the program name; `in` serves
// "--csv -". `defaultDecimalSeparator` applies when --decimal-separator is not given (main()
// passes the user's locale). Gives the exit status.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, char defaultDecimalSeparator);

}  // namespace peltaro::cli
