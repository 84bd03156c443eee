/*
 * Forwards to the outer namespace's function; without the qualifier it would call itself.
 */
#include "cli/locale_separator.h"

#include "analysis/locale_separator.h"

namespace peltaro::cli {

char LocaleDecimalSeparator()
{
    return peltaro::LocaleDecimalSeparator();
}

}  // namespace peltaro::cli
