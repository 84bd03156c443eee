// The program's two global texts, fixed for the whole run.
#pragma once

#include <string_view>

namespace peltaro {

inline constexpr std::string_view ProgramTitle =
    "PELTARO_it.EXE: Verificare le dissociazioni negli studi su casi singoli";
inline constexpr std::string_view DataFileName = "peltaro_it.txt";

}  // namespace peltaro
