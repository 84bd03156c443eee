// Runs peltaro-cli in-process, as its main() would, and keeps what it printed and its status.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace peltaro::testing {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// args without the program's name; input is the standard input; separator is the decimal
// separator the user's locale would give.
inline CliRun RunTool(const std::vector<std::string>& args, const std::string& input = "",
                      char separator = '.')
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = cli::RunCli(args, in, out, err, separator);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The example worksheet as the eight positional arguments.
inline const std::vector<std::string> kTypical = {"100", "15", "98", "12", "0.6", "20", "80", "95"};

}  // namespace peltaro::testing
