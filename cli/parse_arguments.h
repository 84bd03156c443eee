// The command line read by CLI11, as every command of peltaro-cli reads it: the program's name
// first, help printed on request, a parse error reported with the short usage.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "analysis/records.h"

namespace peltaro::cli {

// Adds --language it|en, the language of the report's lines (Italian by default), kept in name;
// any other value is a parse error that names the option.
void AddLanguageOption(CLI::App& app, std::string& name);

// The language that AddLanguageOption's name selects.
ReportLanguage LanguageNamed(const std::string& name);

// Parses args (without the program's name) into app. Returns the exit status when the command
// ends here: kExitOk after printing the help on out, kExitUsage after printing
// "PROGRAM: error" and shortUsage on err; nothing when the command goes on.
std::optional<int> ParseArguments(CLI::App& app, const char* program,
                                  const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err, const char* shortUsage);

}  // namespace peltaro::cli
