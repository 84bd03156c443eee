// The decimal separator of the user's regional settings, read through the C library's locale.
#pragma once

namespace peltaro::cli {

// The LC_NUMERIC radix character of the environment's locale (LC_ALL, LC_NUMERIC, LANG, as the C
// library resolves them); '.' when that locale is not available on the system or its radix is not
// one printable ASCII character. The process's global locale is left as it is, so the C library's
// own number formatting keeps the point.
char LocaleDecimalSeparator();

}  // namespace peltaro::cli
