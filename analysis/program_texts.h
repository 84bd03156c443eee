// The program's fixed texts: its title (worksheet caption, report heading, part of the results
// caption), the name of the control-sample data file, and the name on the error box. They sit
// below the windows so that the analysis, the windows and the command-line tool share them.
#pragma once

#include <string_view>

namespace peltaro {

inline constexpr std::string_view ProgramTitle =
    "PELTARO_it.EXE: Verificare le dissociazioni negli studi su casi singoli";
inline constexpr std::string_view DataFileName = "peltaro_it.txt";
// Title of the application's error box.
inline constexpr std::string_view ProgramName = "PELTARO_it";

}  // namespace peltaro
