// The decimal separator of the user's regional settings. Only the programs' entry points read it;
// everything below them takes the separator as a parameter, so no result depends on the process's
// locale.
#pragma once

#include <string_view>

namespace peltaro {

// The C library's numeric locale named by the environment (LC_ALL, then LC_NUMERIC, then LANG),
// through UsableDecimalSeparator. A locale that is not installed gives '.', as it gives the
// C library's own formatting. The process's global locale is neither read nor changed.
char LocaleDecimalSeparator();

// The one rule for a decimal separator the program can use: a printable ASCII character other
// than a digit or a space.
bool IsUsableDecimalSeparator(char c);

// A locale's decimal point text as the program can use it: a single usable character; anything
// else (empty, several bytes, not usable) gives '.'.
char UsableDecimalSeparator(std::string_view localeText);

}  // namespace peltaro
